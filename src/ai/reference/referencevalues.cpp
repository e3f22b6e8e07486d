// The reference speeds and times of the path for one car: the corner
// speed at every waypoint, then a braking pass backwards and an
// acceleration pass forwards, then the times from the start line.
#include <algorithm>
#include <cmath>

#include "ai/aidatabase.h"
#include "ai/groundlookup.h"
#include "ai/groundmemo.h"
#include "ai/reference/lineframe.h"
#include "foundation/base/trace.h"

namespace {

constexpr float kNoMinimum = 99999.9f;
// No car laps slower than this on average (m/s): a longer reference lap
// comes from values no track has.
constexpr float kSlowestLapSpeed = 5.0f;

// One step of a speed profile over a segment of length s from speed v,
// with the rate taken at v and then at the segment's mean speed; the
// second half-step can fail (h <= 0) when the rate is strongly negative.
bool StepSpeed(float v, float s, const auto& rate, float& out) {
  if (!(v > 0.0f)) return false;
  const float h = v + 0.5f * rate(v) * s / v;
  if (!(h > 0.0f)) return false;
  out = v + rate(h) * s / h;
  return std::isfinite(out);
}

}  // namespace

void AIDatabase::RefuseImplausibleLap() {
  float lapDistance = lap_length;
  for (const Waypoint& w : waypoints)
    if (w.branchId == 0) lapDistance = std::max(lapDistance, w.scoreDistance);
  if (std::isfinite(refLapTime) && refLapTime <= lapDistance / kSlowestLapSpeed) return;
  TRACE(1, "Waypoint file %s: a reference lap of %g s over %g m is slower than any car; the track has no reference lap",
        waypointFilePath.c_str(), static_cast<double>(refLapTime), static_cast<double>(lapDistance));
  refLapTime = 0.0f;
}

void AIDatabase::ComputeReferenceValues(const DriverCar& car) {
  {
    // The smoothing asks again and again for the ground under the line
    // points that did not move.
    GroundMemo memo(waypointCount, kLinePointSearch);
    ScopedGroundMemo useMemo(memo);
    OptimiseLine(car);
    // The speeds and times belong to the line the cars drive in today's
    // conditions.
    const float blend = TargetLineBlend();
    for (Waypoint& w : waypoints) w.SetLineBlend(blend);
    ComputeTerrainFrames(nullptr, false);
  }

  minRefSpeed = kNoMinimum;
  for (Waypoint& w : waypoints) {
    w.refBrakingSpeed = CornerSpeedOn(car, FrameOf(w, 0));
    if (w.branchId == 0) minRefSpeed = std::min(minRefSpeed, w.refBrakingSpeed);
  }

  // Each walk follows consistent links only and stops after every waypoint
  // was visited once, so a rate of 0 cannot circle a closed path for ever.
  // A braking walk also stops where it would leave a speed as it is: the
  // walk from that waypoint has carried the same value back already, so
  // the profile is the same, without going round a corner of constant
  // speed once per waypoint.
  const std::int32_t steps = waypointCount;
  for (Waypoint& start : waypoints) {
    Waypoint* q = &start;
    for (std::int32_t k = 0; k < steps; ++k) {
      Waypoint* r = q->prev;
      if (r == nullptr || r->next != q) break;
      const float s = (q->linePoint - r->linePoint).Length();
      const LineFrame frame = FrameOf(*r, 0);
      float l = 0.0f;
      if (!StepSpeed(q->refBrakingSpeed, s, [&](float v) { return BrakingRateOn(car, v, frame); }, l)) break;
      if (l >= r->refBrakingSpeed) break;
      r->refBrakingSpeed = std::max(l, 0.0f);
      q = r;
    }
  }

  for (Waypoint& w : waypoints) w.refSpeed = w.refBrakingSpeed;
  for (Waypoint& start : waypoints) {
    Waypoint* q = &start;
    for (std::int32_t k = 0; k < steps; ++k) {
      Waypoint* r = q->next;
      if (r == nullptr || r->prev != q) break;
      const float s = (r->linePoint - q->linePoint).Length();
      const LineFrame frame = FrameOf(*q, 0);
      float l = 0.0f;
      if (!StepSpeed(q->refSpeed, s, [&](float v) { return AccelerationRateOn(car, v, frame); }, l)) break;
      if (l >= r->refSpeed) break;
      r->refSpeed = std::max(l, 0.0f);
      q = r;
    }
  }

  // Times: a waypoint just after the start line (its predecessor's lap
  // distance is larger) starts the count; the rest follow from their
  // timed predecessors.
  for (Waypoint& w : waypoints) w.refTime = -1.0f;
  refLapTime = 0.0f;
  for (Waypoint& start : waypoints) {
    Waypoint* q = &start;
    for (std::int32_t k = 0; k < steps && q != nullptr && q->refTime < 0.0f; ++k) {
      const Waypoint* r = q->prev;
      if (r == nullptr) break;
      const float m = (r->refSpeed + q->refSpeed) * 0.5f;
      if (r->scoreDistance > q->scoreDistance) {
        q->refTime = m > 0.0f ? q->scoreDistance / m : 0.0f;
      } else {
        if (r->refTime < 0.0f) break;
        q->refTime = m > 0.0f ? r->refTime + (q->linePoint - r->linePoint).Length() / m : r->refTime;
      }
      if (q->branchId == 0) refLapTime = std::max(refLapTime, q->refTime);
      q = q->next;
    }
  }
  RefuseImplausibleLap();

  for (Waypoint& w : waypoints) w.UpdatePathShape(laneSpacing);
  ++geometryVersion;
}
