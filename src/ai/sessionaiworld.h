#pragma once
// SessionAIWorld: the AI database's questions answered by the session's own
// modules: the Steward's start location and pit-lane speed limit, the
// weather's track wetness (the waypoint file's fog and sky values go to the
// weather), and the player's slot from the dynamics manager. The drivers'
// garage waypoints keep their plain answer until the computer drivers exist.
#include "ai/aiworld.h"

class DynMan;
class Steward;
class Weather;

class SessionAIWorld : public AIWorld {
 public:
  SessionAIWorld(Steward& steward, DynMan& dynMan, Weather& weather)
      : steward_(steward), dynMan_(dynMan), weather_(weather) {}

  void TrackWetness(float& first, float& second) override;
  void SetWeatherValue(const char* key, std::span<const float> values) override;

  std::int32_t StartLocation() override;
  const float* PitLaneSpeedLimit() override;
  bool PlayerPitSpot(std::int32_t& controlKind, std::int32_t& pitSpot) override;

 private:
  Steward& steward_;
  DynMan& dynMan_;
  Weather& weather_;
};
