#pragma once
// AIWorld: what the AI database asks of the session's other modules (race
// control's session values, the weather, the vehicle slots and their
// computer drivers). The composition root registers SessionAIWorld. The
// plain form is a dry track, the main grid, a pit-lane limit of 80 km/h,
// weather keys dropped, no local player and no drivers to tell.
#include <cstdint>
#include <span>

class AIWorld {
 public:
  virtual ~AIWorld() = default;

  // The weather's two track-wetness values, each 0 (dry) to 1.
  virtual void TrackWetness(float& first, float& second) {
    first = 0.0f;
    second = 0.0f;
  }
  // The steward's start-location setting: non-zero for the alternate grid.
  virtual std::int32_t StartLocation() { return 0; }
  // The steward's pit-lane speed limit (m/s), valid for the whole program:
  // waypoints restricted by the file refer to it.
  virtual const float* PitLaneSpeedLimit() { return &plainPitLaneLimit_; }
  // A weather value of the waypoint file ("IntermediateFogLevel",
  // "IntermediateFogPlanes", "RainyFogPlanes", "IntermediateFogColor",
  // "RainyFogColor" (already 0..1), "FogDensity", "RainyDarkness").
  virtual void SetWeatherValue(const char* /*key*/, std::span<const float> /*values*/) {}
  // Every active slot's computer driver finds its garage waypoint again.
  virtual void FindGarageWaypoints() {}
  // The local player's vehicle: false when there is none; else its slot's
  // control kind and its pit spot (-1 for none).
  virtual bool PlayerPitSpot(std::int32_t& /*controlKind*/, std::int32_t& /*pitSpot*/) { return false; }

 private:
  float plainPitLaneLimit_ = 80.0f / 3.6f;
};
