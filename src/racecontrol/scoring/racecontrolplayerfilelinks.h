#pragma once
// RaceControlPlayerFileLinks: the player file's links with race control's
// answers added to the profile subsystem's; the composition root registers
// this one.
#include "profile/links/profileplayerfilelinks.h"
#include "racecontrol/scoring/scoringsetting.h"
#include "racecontrol/steward.h"

class RaceControlPlayerFileLinks : public ProfilePlayerFileLinks {
 public:
  RaceControlPlayerFileLinks(Career& career, const Steward& steward)
      : ProfilePlayerFileLinks(career), steward_(steward) {}

  // The mod's "FreeSettings" bits, read where the scoring keys are read.
  std::int32_t ScoringFreeSettings() override { return GetFreeSettings(); }
  // The session's results are final once the Steward has ended it.
  bool SessionResultReady() override { return steward_.ResultsFinal(); }

 private:
  const Steward& steward_;
};
