#pragma once
// What a car asks of the weather: the sun's brightness (0 night .. 1 full
// day) and the wetness on and off the racing line (0 dry .. 1 soaked). The
// weather registers its implementation; the plain form is a dry day.
class VehicleWeather {
 public:
  virtual ~VehicleWeather() = default;
  virtual float SunBrightness() { return 1.0f; }
  virtual float PathWetness() { return 0.0f; }
  virtual float OffPathWetness() { return 0.0f; }
};
