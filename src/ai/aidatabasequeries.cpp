// Where things are on the waypoint network: the nearest waypoint to a point,
// the nearest one of a given path, the last one of a path.
#include <algorithm>
#include <cfloat>

#include "ai/aidatabase.h"

namespace {

// How far the forward walk of a branch search follows its path.
constexpr std::int32_t kBranchWalkSteps = 1001;

float FlatDistanceSquared(const Vector3& p, const Vector3& w) {
  const float dx = p.x - w.x;
  const float dz = p.z - w.z;
  return dx * dx + dz * dz;
}

// Height differences count four times.
float WeightedDistanceSquared(const Vector3& p, const Vector3& w) {
  const float dy = 4.0f * (p.y - w.y);
  return FlatDistanceSquared(p, w) + dy * dy;
}

// Whether the point lies beyond the waypoint's racing-line point, in the
// ground plane along the line's direction.
bool IsBeyond(const Waypoint& w, const Vector3& p) {
  return (w.linePoint.x - p.x) * w.lineDir.x + (w.linePoint.z - p.z) * w.lineDir.z < 0.0f;
}

}  // namespace

bool AIDatabase::IsNearestEligible(const Waypoint& w) const { return IsNearestBranch(w.branchId); }

bool AIDatabase::IsNearestBranch(std::int32_t branch) const {
  return branch == 0 || branch == 1 || (pitlanes >= 2 && branch == 2);
}

void AIDatabase::RefreshScan() {
  if (scanReady_ && scanVersion_ == geometryVersion && scanPoints_.size() == waypoints.size()) return;
  scanPoints_.resize(waypoints.size());
  scanCells_.resize(waypoints.size());
  for (std::size_t i = 0; i < waypoints.size(); ++i) {
    scanPoints_[i] = ScanPoint{waypoints[i].position, waypoints[i].branchId};
    scanCells_[i] = WaypointCell::Of(waypoints[i]);
  }
  scanVersion_ = geometryVersion;
  scanReady_ = true;
}

Waypoint* AIDatabase::FindNearestWaypoint(const Vector3& point, Waypoint* hint, bool edges) {
  Waypoint* best = nullptr;
  Waypoint* best2 = nullptr;
  float e = 1e9f;
  float f = FLT_MAX;
  float g = FLT_MAX;
  if (hint != nullptr) {
    // Walk from the hint while the waypoints get nearer in the ground plane;
    // each walk is bounded by the number of waypoints (a damaged file may
    // loop).
    best = hint;
    float bestDistance = FlatDistanceSquared(point, hint->position);
    for (const bool forward : {true, false}) {
      Waypoint* w = forward ? hint->next : hint->prev;
      for (std::int32_t steps = 0; w != nullptr && steps < waypointCount; ++steps) {
        if (forward ? w->next == w : w->prev == w) break;
        const float distance = FlatDistanceSquared(point, w->position);
        if (!(distance < bestDistance)) break;
        best = w;
        bestDistance = distance;
        w = forward ? w->next : w->prev;
      }
    }
    e = best->OutsideDistance(point, edges);
    if (e < 0.0f) return best;
    f = WeightedDistanceSquared(point, best->position);
    g = (e + 30.0f) * (e + 30.0f);
    best2 = best;
  }

  RefreshScan();
  for (std::size_t i = 0; i < scanPoints_.size(); ++i) {
    const float q = WeightedDistanceSquared(point, scanPoints_[i].position);
    if (q < f && IsNearestBranch(scanPoints_[i].branchId)) {
      f = q;
      best = &waypoints[i];
    }
    if (e > 0.0f && q < g) {
      const float o = scanCells_[i].Outside(point, edges);
      if (o <= e && IsNearestBranch(scanPoints_[i].branchId)) {
        best2 = &waypoints[i];
        e = o;
        g = (o + 30.0f) * (o + 30.0f);
      }
    }
  }
  if (best != nullptr && best->OutsideDistance(point, edges) < 0.0f) return best;
  return best2;
}

Waypoint* AIDatabase::ScanNearestWaypointOnPath(const Vector3& point, std::int32_t branch, std::int32_t first,
                                                std::int32_t end) {
  std::int32_t from = 0;
  std::int32_t to = waypointCount;
  if (first < end) {
    from = std::max(first, 0);
    to = std::min(end, waypointCount);
  }
  Waypoint* best = nullptr;
  float bestDistance = 1e37f;
  for (std::int32_t i = from; i < to; ++i) {
    Waypoint& w = waypoints[static_cast<std::size_t>(i)];
    if (w.branchId != branch) continue;
    const float distance = (w.linePoint - point).LengthSquared();
    if (distance < bestDistance) {
      bestDistance = distance;
      best = &w;
    }
  }
  if (best != nullptr && IsBeyond(*best, point)) return best->next;
  return best;
}

Waypoint* AIDatabase::FindWaypointOnBranch(const Vector3& point, Waypoint* hint, std::int32_t branch, bool ahead,
                                           Waypoint* secondHint) {
  const auto scan = [&] { return ScanNearestWaypointOnPath(point, branch, 1, -1); };
  while (hint != nullptr) {
    Waypoint* w = hint;
    if (w->branchId != branch && w->branchNext != nullptr && w->branchNext->branchId == branch) w = w->branchNext;
    float d = (point - w->linePoint).LengthSquared();
    Waypoint* best = w;

    // Backward from w while nearer on the same path.
    Waypoint* c = w->prev;
    for (std::int32_t steps = 0;; ++steps) {
      if (c == nullptr) return scan();
      const float distance = (point - c->linePoint).LengthSquared();
      if (!(distance < d) || c->branchId != branch || c->prev == c || steps >= waypointCount) break;
      best = c;
      d = distance;
      c = c->prev;
    }
    // Forward from w (not from best), against the best so far.
    c = w->next;
    for (std::int32_t steps = 0; steps < kBranchWalkSteps; ++steps) {
      if (c == nullptr) return scan();
      const float distance = (point - c->linePoint).LengthSquared();
      if (!(distance < d)) break;
      best = c;
      d = distance;
      if (c->next == c) break;
      c = c->next;
    }
    if (ahead && IsBeyond(*best, point) && best->next != nullptr) best = best->next;
    if (best->branchId == branch) return best;
    hint = secondHint;
    secondHint = nullptr;
    ahead = false;
  }
  return scan();
}

Waypoint* AIDatabase::FindLastWaypointOfBranch(std::int32_t branch) {
  for (auto w = waypoints.rbegin(); w != waypoints.rend(); ++w) {
    if (w->branchId == branch) return &*w;
  }
  return nullptr;
}
