#pragma once
// What the safety car's run asks of its computer driver and of the track's
// AI database. The AI registers its implementation at start-up; the plain
// form is a program without computer drivers: nothing to command, a track
// without waypoints, the default deployment window.
#include <cstdint>

#include "foundation/math/vector3.h"

class Slot;

// The waypoint a driver is at, as the safety car's run judges it.
struct SafetyCarWaypoint {
  Vector3 forward;  // unit, along the path
  // The waypoint after it on the driver's way, and whether that one leaves
  // the main path (the driver turns off there).
  bool hasNext = false;
  bool nextLeavesPath = false;
  float lapDistance = 0.0f;
};

class SafetyCarDriver {
 public:
  virtual ~SafetyCarDriver() = default;

  // The run begins: the driver forgets where it was, finds the track again
  // and waits to be released (AI state 12), its speed values at the field's
  // default.
  virtual void PrepareRun(Slot& /*car*/) {}
  // The driver gives up any pit visit and parks.
  virtual void CancelPitAndReset(Slot& /*car*/) {}
  // The driver heads back for the pit lane.
  virtual void ResetDrivingState(Slot& /*car*/) {}
  // The driver moves to driving line `mode` (9 or 12), slowly, unforced.
  virtual void RequestMode(Slot& /*car*/, std::int32_t /*mode*/) {}
  // The driver has been sent in and makes for the pit lane.
  virtual bool HeadingIn(const Slot& /*car*/) { return false; }
  // The driver's current waypoint; false when it has none.
  virtual bool CurrentWaypoint(const Slot& /*car*/, SafetyCarWaypoint& /*out*/) { return false; }
  // Signed distance along the track from car `from` to car `to` (positive
  // when `to` is ahead), wrapped by the lap.
  virtual float TrackDistanceBetween(const Slot& /*from*/, const Slot& /*to*/) { return 0.0f; }

  // The track: its lap length and the share of the lap between which the
  // leader must be for the safety car to come out.
  virtual float TrackLength() { return 0.0f; }
  virtual float DeployWindowStart() { return 0.85f; }
  virtual float DeployWindowEnd() { return 0.95f; }
};
