#pragma once
// SessionAIWorld: the AI database's questions answered by the session's own
// modules: the Steward's start location and pit-lane speed limit, the
// weather's track wetness (the waypoint file's fog and sky values go to the
// weather), the player's slot from the dynamics manager, and the field's
// computer drivers, which find their garage waypoints on a new path.
#include "ai/aiworld.h"

struct DriverField;
class DynMan;
class Steward;
class Weather;

class SessionAIWorld : public AIWorld {
 public:
  SessionAIWorld(Steward& steward, DynMan& dynMan, Weather& weather, DriverField& drivers)
      : steward_(steward), dynMan_(dynMan), weather_(weather), drivers_(drivers) {}

  void TrackWetness(float& first, float& second) override;
  void SetWeatherValue(const char* key, std::span<const float> values) override;

  std::int32_t StartLocation() override;
  const float* PitLaneSpeedLimit() override;
  bool PlayerPitSpot(std::int32_t& controlKind, std::int32_t& pitSpot) override;
  // Every active car's computer driver.
  void FindGarageWaypoints() override;

 private:
  Steward& steward_;
  DynMan& dynMan_;
  Weather& weather_;
  DriverField& drivers_;
};
