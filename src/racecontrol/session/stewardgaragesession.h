#pragma once
// StewardGarageSession: the garage's questions answered by race control:
// the race's scoring settings and the steward's parc-fermé mode. The setups
// a server imposes stay the plain form's (none) until the network session
// keeps them.
#include "racecontrol/steward.h"
#include "vehicle/links/garagesessionlink.h"

class StewardGarageSession final : public GarageSession {
 public:
  explicit StewardGarageSession(const Steward& steward) : steward_(steward) {}
  bool ScoringSetting(const char* key, std::int32_t& value) override;
  std::int32_t ParcFermeMode() override { return steward_.parcFerme; }

 private:
  const Steward& steward_;
};
