/*
 * Adapts a Weather object to the interface the cars query, so they need not know its type.
 */
#pragma once
// WorldWeather: the cars' questions answered by the session's weather.
#include "vehicle/links/weatherlink.h"

class Weather;

class WorldWeather final : public VehicleWeather {
 public:
  explicit WorldWeather(const Weather& weather) : weather_(weather) {}
  float SunBrightness() override;
  float PathWetness() override;
  float OffPathWetness() override;
  float WetnessAcross(float distance) override;
  float AirTemperature() override;
  float TrackTemperature() override;
  float ShownDarkness() override;
  float Rain() override;
  float TimeOfDay() override;

 private:
  // Not owned: the Weather must outlive this object, and the reference cannot be pointed at
  // another one later.
  const Weather& weather_;
};
