#pragma once
// The race's answers to the sound module: the weather's rain, race
// control's session values and the player's car.
#include "audio/module/soundgamelinks.h"

class DynMan;
class Steward;
class Weather;

class RaceSoundLinks final : public SoundGameLinks {
 public:
  RaceSoundLinks(const Weather& weather, const Steward& steward, DynMan& dynMan)
      : weather_(weather), steward_(steward), dynMan_(dynMan) {}
  float RainAmount() const override;
  CrowdSession CrowdValues() const override;
  bool PlayPlayerCarEvent(std::int32_t event, float gain) override;

 private:
  const Weather& weather_;
  const Steward& steward_;
  DynMan& dynMan_;
};
