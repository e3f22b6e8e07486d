#pragma once
// StewardConductSession: the Steward's settings and lines as the conduct
// rules read them.
#include "racecontrol/conduct/conductsession.h"

class Steward;

class StewardConductSession final : public ConductSession {
 public:
  explicit StewardConductSession(Steward& steward) : steward_(steward) {}

  float PitSpeedLimit() override;
  float WallLimitContinuous() override;
  float WallLimitCumulative() override;
  std::int32_t BlueFlags() override;
  bool PrivateQualifying() override;
  bool HeadlightsRequired() override;
  bool InLineOrder(std::int32_t slotId) override;

 private:
  Steward& steward_;
};
