// A driver's five nearest cars, found by walking the track order ring out
// from its own place, and the look-ahead waypoint nearest a point.
#include <algorithm>

#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/waypointsides.h"
#include "ai/ring/lookaheadpoints.h"

static_assert(AIDriver::kLookAhead == LookAheadPoints::kCount);

void AIDriver::UpdateNearCars() {
  for (NearCar& n : near) n = NearCar{};
  if (field_ == nullptr || vehicle == nullptr) return;
  TrackOrderRing& ring = field_->ring;
  if (IsSafetyCar()) ring.SeekNearest(lapDistance);
  else ring.SetCursors(slotId);

  const Vector3 own = vehicle->Position();
  // Enters the car when it is among the five nearest; true when entered.
  const auto examine = [&](std::int32_t id) {
    const AIDriver* other = field_->Driver(id);
    if (other == nullptr || other->vehicle == nullptr || !other->vehicle->Present()) return false;
    const Vector3 p = other->vehicle->Position();
    const float dx = p.x - own.x;
    const float dz = p.z - own.z;
    const float d2 = dx * dx + dz * dz;
    if (!(d2 < near[kNearCars - 1].distSq)) return false;
    std::size_t at = 0;
    while (near[at].distSq <= d2) ++at;
    for (std::size_t k = kNearCars - 1; k > at; --k) near[k] = near[k - 1];
    near[at] = NearCar{};
    near[at].other = id;
    near[at].distSq = d2;
    return true;
  };

  std::int32_t lastAhead = -2;
  std::int32_t lastBack = -2;
  std::int32_t aheadEntered = 0;
  float d = 0.0f;
  // Each step takes at least one entry off a ring of at most 104.
  for (std::int32_t guard = 0; near[kNearCars - 1].other < 0 && guard < 2 * TrackOrderRing::kEntries; ++guard) {
    if (aheadEntered < 2) {
      const std::int32_t id = ring.NextAhead(&d);
      if (id == -1 || id == lastBack) return;
      lastAhead = id;
      if (id == slotId) {
        ring.NextBack(&d);
      } else if (examine(id)) {
        ++aheadEntered;
      }
    }
    const std::int32_t id = ring.NextBack(&d);
    if (id == -1 || id == lastAhead) return;
    lastBack = id;
    examine(id);
  }
}

Waypoint* AIDriver::FindWaypointNear(const LookAheadPoints& points, const Vector3& p) const {
  const std::int32_t nearest = points.Nearest(p, 12000.0f);
  Waypoint* best = nearest >= 0 ? lookAhead[static_cast<std::size_t>(nearest)] : nullptr;
  if (best == nullptr) return nullptr;
  const float offset = (p - best->position).Dot(best->perp);
  if (offset > best->width[1] + 2.5f || -offset > best->width[0] + 2.5f) return nullptr;
  return best;
}
