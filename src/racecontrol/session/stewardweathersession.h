#pragma once
// StewardWeatherSession: the weather's questions answered by the race
// steward: its race time scale and start time of day, and its parc-ferme
// rule as the setup-freeze rule between qualifying and race.
#include "world/weather/weathersession.h"

class Steward;

class StewardWeatherSession final : public WeatherSession {
 public:
  explicit StewardWeatherSession(Steward& steward) : steward_(steward) {}
  float RaceTimeScale() override;
  float StartTimeOfDay() override;
  void SetStartTimeOfDay(float seconds) override;
  std::int32_t SetupFreezeRule() override;
  // Rain between qualifying and race: the garage may change everything again.
  void ReleaseSetupLock() override;

 private:
  Steward& steward_;
};
