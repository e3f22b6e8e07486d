#pragma once
// ConductSession: the Steward's values the conduct rules of the player's car
// read on every rules step. The Steward registers its form
// (StewardConductSession); the plain form is a session with the default pit
// speed limit and wall limits, no blue flags, no headlight rule and no lines.
#include <cstdint>

class ConductSession {
 public:
  virtual ~ConductSession() = default;

  // m/s.
  virtual float PitSpeedLimit() { return 22.222221f; }
  // The riding-the-wall limits: the continuous one (A) and the one that
  // builds up over a lap (B).
  virtual float WallLimitContinuous() { return 1.9f; }
  virtual float WallLimitCumulative() { return 2.9f; }
  // 0 none, 1 shown but never penalised, 2..6 penalised after a follow time
  // that grows with the setting.
  virtual std::int32_t BlueFlags() { return 0; }
  virtual bool PrivateQualifying() { return false; }
  virtual bool HeadlightsRequired() { return false; }
  // The car of that slot runs in the line order.
  virtual bool InLineOrder(std::int32_t /*slotId*/) { return false; }
};
