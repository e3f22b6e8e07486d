#pragma once
// The car a car follows in the Steward's lines, as the caution conduct and
// the computer drivers measure it: that car's (or the safety car's) lap
// distance, laps in line and the time its state is from, and the gap along
// the lap corrected by the cars' true positions when they run close.
#include <cstdint>

#include "foundation/math/vector3.h"

class Slot;

struct FollowedCar {
  bool found = false;
  bool safetyCar = false;
  std::int32_t slotId = -1;  // -1 the safety car
  float lapDistance = 0.0f;  // F: corrected when the cars run close
  float stateTime = 0.0f;    // session time of its state
  std::int32_t lineLaps = 0;
  float speed = 0.0f;
  float pathDistance = 0.0f;
  Vector3 position;
  Vector3 velocity;
  // The slot id the followed car follows itself (LineOrderList::kNone: none).
  std::int32_t followsId = -2;
};

// Wraps a distance difference into -lap/2 .. lap/2 (a lap under 1 m: as is).
float WrapHalfLap(float d, float lapLength);
// The direction along the path at the waypoint.
struct TrackWaypoint;
Vector3 PathDirection(const TrackWaypoint& w);
// The car `car` follows: the slot id `followedId` (-1 or below: the safety
// car when it is out). Not found when neither exists.
FollowedCar FindFollowed(Slot& car, std::int32_t followedId, float lapLength);
