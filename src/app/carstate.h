#pragma once
// CarState: where a car is when this machine does not simulate it (remote
// cars, replays, cars the commentary follows). It keeps the two timed state
// records that bracket the time asked for. Interpolate mixes them: Hermite
// curve for position, slerp for orientation, straight lerp for everything
// else. Correct extrapolates along the AI path while no newer record has
// come in; ClampCarStateToGround stops the result sinking into the terrain.
//
// Records are vehicle messages: full vehicle states (types 7-15) or motion
// records (the other types; see VehicleStateMessage). What the records need
// from the terrain, the slots, the path and the network comes through
// Linked<CarStateWorld>(). Main thread only.
#include <cstdint>

#include "foundation/messages/vehiclemessage.h"

struct PathWaypoint;
struct Vector3;

class CarState {
 public:
  static constexpr float kNoTime = 1e38f;
  // The session type of a reset state: no session has it.
  static constexpr std::int32_t kNoSession = 14;

  CarState();
  // lastTime -1e38, lastCounter 14, after cleared with time +1e38, before
  // cleared with time -1e38.
  void Reset();

  // Replays: a record at or before t newer than `before` replaces it;
  // otherwise a record after t older than `after` replaces that.
  void KeepLatest(float t, const VehicleMessage& record);
  // Accepts a received record for a network car into `after` (a compact one
  // expanded); false when it is ignored: not newer than the last one (and
  // within 5 s of it) with the same session type, or not readable.
  bool Decode(const VehicleMessage& record);
  // The state at t between `before` and `after`; full states are then
  // clamped to the ground with the clearance.
  void Interpolate(float t, VehicleMessage& out, float clearance) const;
  // The full-state blend of b (before) and a (after) at t.
  static void InterpolateFull(float t, const VehicleMessage& b, const VehicleMessage& a, VehicleMessage& out);
  // Predicts the full-state record forward (or back) to t, following the AI
  // path by the multiplayer option "Path Prediction". limit: the largest
  // prediction in seconds; 0 takes "Extrapolation Time" + 1 s. Beyond it the
  // prediction stops and the velocities are zero.
  static void Correct(float t, const VehicleMessage& record, VehicleMessage& out, bool gravityOn, float limit);

  static bool IsEmptyAfter(const VehicleMessage& record) { return record.time == kNoTime; }
  static bool IsEmptyBefore(const VehicleMessage& record) { return record.time == -kNoTime; }

  // Time of the last record Decode accepted.
  float lastTime = -kNoTime;
  // Its session type (header bits 23-26).
  std::int32_t lastCounter = kNoSession;
  // Replays: the oldest record after the wanted time; network cars: the
  // current full state. Empty while its time is +1e38.
  VehicleMessage after;
  // Latest record not after the wanted time; a time of -1e38 marks it unset.
  VehicleMessage before;
};

// Keeps a full-state record on or above the terrain (never lowers it) with
// the clearance and, for a remote car near its slot's time, inside the
// track's edges.
void ClampCarStateToGround(VehicleMessage& record, float clearance);

// Hermite cubic evaluated at t: passes p0 at t0 with slope d0 and p1 at t1
// with slope d1. Falls back to a linear mix if t0 == t1.
void HermitePoint(const Vector3& p0, const Vector3& d0, const Vector3& p1, const Vector3& d1, float t0, float t1,
                  float t, Vector3& out);

// The path's velocity and up vector at the point, walking from the waypoint
// along its links to the segment that holds the point.
void PathTangentAt(const PathWaypoint& waypoint, const Vector3& position, Vector3& velocity, Vector3& vector);
