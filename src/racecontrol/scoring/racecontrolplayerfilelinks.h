#pragma once
// RaceControlPlayerFileLinks: the player file's links with race control's
// answers added to the profile subsystem's; the composition root registers
// this one.
#include "profile/links/profileplayerfilelinks.h"
#include "racecontrol/scoring/scoringsetting.h"
#include "racecontrol/steward.h"
#include "vehicle/dynamics/dynman.h"

class RaceControlPlayerFileLinks : public ProfilePlayerFileLinks {
 public:
  RaceControlPlayerFileLinks(Career& career, const Steward& steward, DynMan* dynMan = nullptr)
      : ProfilePlayerFileLinks(career), steward_(steward), dynMan_(dynMan) {}

  // The mod's "FreeSettings" bits, read where the scoring keys are read.
  std::int32_t ScoringFreeSettings() override { return GetFreeSettings(); }
  // The session's results are final once the Steward has ended it.
  bool SessionResultReady() override { return steward_.ResultsFinal(); }
  // "+gentelem": the vehicles write every car's telemetry header once the
  // session's cars are loaded.
  void SetTelemetryRequest(std::int32_t request) override {
    if (dynMan_ != nullptr) dynMan_->telemetrySpecState = request;
  }

 private:
  const Steward& steward_;
  DynMan* dynMan_;
};
