#pragma once
// SessionAIWorld: the AI database's questions answered by the session's own
// modules: the Steward's start location and pit-lane speed limit, and the
// player's slot from the dynamics manager. The weather's wetness and its
// fog values, and the drivers' garage waypoints, keep their plain answers
// until the weather module and the computer drivers exist.
#include "ai/aiworld.h"

class DynMan;
class Steward;

class SessionAIWorld : public AIWorld {
 public:
  SessionAIWorld(Steward& steward, DynMan& dynMan) : steward_(steward), dynMan_(dynMan) {}

  std::int32_t StartLocation() override;
  const float* PitLaneSpeedLimit() override;
  bool PlayerPitSpot(std::int32_t& controlKind, std::int32_t& pitSpot) override;

 private:
  Steward& steward_;
  DynMan& dynMan_;
};
