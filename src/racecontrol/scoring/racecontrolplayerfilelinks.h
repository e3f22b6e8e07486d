#pragma once
// RaceControlPlayerFileLinks: the player file's links with race control's
// answers added to the profile subsystem's; the composition root registers
// this one.
#include "profile/links/profileplayerfilelinks.h"
#include "racecontrol/scoring/scoringsetting.h"

class RaceControlPlayerFileLinks : public ProfilePlayerFileLinks {
 public:
  using ProfilePlayerFileLinks::ProfilePlayerFileLinks;

  // The mod's "FreeSettings" bits, read where the scoring keys are read.
  std::int32_t ScoringFreeSettings() override { return GetFreeSettings(); }
};
