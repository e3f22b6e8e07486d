#pragma once
// The race's answers to the commentary: plugins' commentary requests go to
// the commentary's events, and the spotter sees the cars around the player.
#include <vector>

#include "audio/commentary/spotterrace.h"
#include "vehicle/plugins/plugincommentary.h"

class CommMain;
class DynMan;
class Slot;
class Steward;

class PluginCommentaryLink final : public PluginCommentary {
 public:
  explicit PluginCommentaryLink(CommMain& commentary) : commentary_(commentary) {}
  // Flags other than 0 force the event past the detail and chance tests.
  void PlayEvent(const char* name, double value1, double value2, double value3, std::uint8_t flags) override;

 private:
  CommMain& commentary_;
};

class RaceSpotter final : public SpotterRace {
 public:
  RaceSpotter(const Steward& steward, DynMan& dynMan) : steward_(steward), dynMan_(dynMan) {}
  bool OvalTrack() const override;
  bool LocalPlayer() const override;
  bool PlayerCar(SpotterCarSamples& out) override;
  void OtherCars(std::vector<SpotterCarSamples>& out) override;

 private:
  // The car's state predicted 0.3 s and 1.8 s ahead, lifted off the ground.
  static SpotterCarSamples Predict(Slot& slot, float now);

  const Steward& steward_;
  DynMan& dynMan_;
};
