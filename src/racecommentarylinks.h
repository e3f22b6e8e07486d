#pragma once
// The race's answers to the spotter: the track's kind and the cars around
// the player's car, predicted ahead.
#include <vector>

#include "audio/commentary/spotterrace.h"

class DynMan;
class Slot;
class Steward;

class RaceSpotter final : public SpotterRace {
 public:
  RaceSpotter(const Steward& steward, DynMan& dynMan) : steward_(steward), dynMan_(dynMan) {}
  bool OvalTrack() const override;
  bool LocalPlayer() const override;
  bool PlayerCar(SpotterPlayer& out) override;
  void OtherCars(std::vector<SpotterCarSamples>& out) override;

 private:
  // The car's state predicted 0.3 s and 1.8 s ahead, lifted off the ground.
  static SpotterCarSamples Predict(Slot& slot, float now);

  const Steward& steward_;
  DynMan& dynMan_;
};
