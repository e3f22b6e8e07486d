#pragma once
// CarStateWorld: what the car-state interpolation asks of the track world
// (terrain heights), the vehicle slots, the AI path and the network session.
// Those subsystems lie above this one: reached by Linked<CarStateWorld>(),
// with the implementation the composition root registers at start-up. The
// plain form answers: no terrain, no slot; the path comes from the AI database's view (WaypointView).
#include <array>
#include <cstdint>

#include "app/heightquery.h"
#include "foundation/base/link.h"
#include "foundation/math/vector3.h"

struct VehicleMessage;

// One waypoint of the AI path as the car state reads it. Links point to the
// neighbours; the end of an open chain links to itself (or is null).
struct PathWaypoint {
  Vector3 position;
  Vector3 start;      // start of the segment
  Vector3 direction;  // unit direction of the segment
  float length = 0.0f;
  float speed = 0.0f;
  Vector3 vector;  // interpolated along the path: the path's up
  float lateralX = 0.0f;
  float lateralZ = 0.0f;
  float widthPlus = 0.0f;   // track width along the lateral vector
  float widthMinus = 0.0f;  // and against it
  const PathWaypoint* previous = nullptr;
  const PathWaypoint* next = nullptr;
};

// The AI path as the car state sees it: the AI database registers its view
// at start-up. The plain form has no path.
class WaypointView {
 public:
  virtual ~WaypointView() = default;
  // The waypoint nearest to the point, as the slot's vehicle finds it (it
  // asks again only when the point moved more than 0.25 m); null when no
  // path is loaded.
  virtual const PathWaypoint* NearestWaypointTo(int /*slotId*/, const Vector3& /*point*/) { return nullptr; }
};

// The slot values the car state reads.
struct CarStateSlot {
  // Who drives: -1 nobody (empty slot), 0 local player, 1 AI, 2 remote, 3 replay.
  std::int32_t controlKind = -1;
  // Set: a remote car is not held inside the track's edges.
  bool freeOfEdges = false;
  // The time of the state the slot's vehicle holds.
  float vehicleTime = 0.0f;
  // The vehicle's longitudinal speed m and the two coefficients whose
  // product with m^2 adds to the downward acceleration while m < 0.
  float longitudinalSpeed = 0.0f;
  float downforceK1 = 0.0f;
  float downforceK2 = 0.0f;
  // The radii of the vehicle's four wheels (0 for a wheel it lacks) and its
  // flag C (driver-word bit 17), which a state built from a summary takes.
  std::array<float, 4> wheelRadius{};
  bool flagC = false;
};

class CarStateWorld {
 public:
  virtual ~CarStateWorld() = default;

  // The terrain polygon under the query point: true with query.resultHeight
  // (and query.lastPolygon) set; false when there is none.
  virtual bool FindPolygon(HeightQuery& /*query*/) { return false; }
  // As FindPolygon, and also the polygon's surface normal.
  virtual bool GetHeight(HeightQuery& /*query*/, Vector3& /*normal*/) { return false; }
  // Starts fetching what a query from this hint polygon reads first; a
  // hint to the cache with no effect on any answer.
  virtual void PrefetchGround(const HatPolygon* /*hint*/) {}
  // The slot of that id; false when there is none.
  virtual bool GetSlot(int /*slotId*/, CarStateSlot& /*out*/) { return false; }
  // The AI waypoint nearest to the point, as the slot's vehicle finds it;
  // null when no path is loaded. The AI path's view answers.
  virtual const PathWaypoint* NearestWaypointTo(int slotId, const Vector3& point) {
    return Linked<WaypointView>().NearestWaypointTo(slotId, point);
  }
  // The slot's vehicle takes the point's height above the terrain.
  virtual void UpdateGroundHeight(int /*slotId*/, const Vector3& /*point*/) {}
  // Expands a compact state record into the full state `full`: the 38-byte
  // form carries every field, so the result is the same whether or not
  // `full` held a state before; a motion summary (types 16-48) builds on the
  // state `full` holds unless fromScratch. False when the record cannot be
  // expanded: not compact, or a field not finite (`full` then stays as it
  // was).
  virtual bool ExpandCompactState(const VehicleMessage& compact, VehicleMessage& full, bool fromScratch);
  // Stamps a record made on this machine with its source
  // (StampMessageSource).
  virtual void StampMessage(VehicleMessage& record);
};
