#pragma once
// What a car asks of the weather: the sun's brightness (0 night .. 1 full
// day), the wetness on and off the racing line (0 dry .. 1 soaked) and the
// air and track temperatures (deg C). The weather registers its
// implementation (WorldWeather); the plain form is a dry day at 20 deg C.
class VehicleWeather {
 public:
  virtual ~VehicleWeather() = default;
  virtual float SunBrightness() { return 1.0f; }
  virtual float PathWetness() { return 0.0f; }
  virtual float OffPathWetness() { return 0.0f; }
  // The wetness that far (m) from the racing line, between the two values
  // above; plain: the on-line wetness.
  virtual float WetnessAcross(float /*distance*/) { return PathWetness(); }
  virtual float AirTemperature() { return 20.0f; }
  virtual float TrackTemperature() { return 20.0f; }
  // The darkness the sky shows (0 day) and the rain (0 dry), for the plugins.
  virtual float ShownDarkness() { return 0.0f; }
  virtual float Rain() { return 0.0f; }
  // The session's time of day, seconds since midnight (plain: noon).
  virtual float TimeOfDay() { return 43200.0f; }
};
