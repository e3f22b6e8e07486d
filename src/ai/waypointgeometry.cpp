// The racing line and lanes of one waypoint: blend, directions, rooms,
// turn radii and how far ahead each lane stays available.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "ai/waypoint.h"

namespace {

// Kept free between the line and each edge or wall when UpdatePathShape works out the rooms.
constexpr float kEdgeMargin = 1.5f;
constexpr float kMinTurnAngle = 0.02411f;
constexpr float kParallel = 0.00001f;
constexpr float kStraightLineRadius = 999999.0f;

struct Flat {
  float x = 0.0f;
  float z = 0.0f;
};

Flat FlatOf(const Vector3& v) { return {v.x, v.z}; }
Flat Minus(Flat a, Flat b) { return {a.x - b.x, a.z - b.z}; }
// For unit vectors this is the sine of the angle between them, so a magnitude below kParallel
// means nearly the same or opposite directions.
float Cross(Flat a, Flat b) { return a.x * b.z - a.z * b.x; }
float LengthOf(Flat a) { return std::sqrt(a.x * a.x + a.z * a.z); }
// The normal of a direction in the ground plane, unit length (zero stays zero).
Flat NormalOf(Flat d) {
  const float length = LengthOf(d);
  return length > 0.0f ? Flat{-d.z / length, d.x / length} : Flat{};
}

// Intersects the line through A along nA with the line through B along nB
// and answers the smaller of the two distances from A and from B to that
// point; near-parallel directions set `parallel` instead.
float TurnRadius(Flat a, Flat nA, Flat b, Flat nB, float parallel) {
  if (nB.x == 0.0f) nB.x = kParallel;
  const float denominator = Cross(nA, nB);
  if (std::fabs(denominator) < kParallel) return parallel;
  // With A (0, 0), nA (0, 1), B (10, 10) and nB (-1, 0), the denominator is 1 and s is 10: the
  // lines meet at (0, 10), 10 from both points.
  const float s = Cross(Minus(b, a), nB) / denominator;
  const Flat o{a.x + s * nA.x, a.z + s * nA.z};
  return std::min(LengthOf(Minus(o, a)), LengthOf(Minus(o, b)));
}

}  // namespace

// x = 1 gives the dry line, x = 0 the wet one. Blend the following waypoints too before
// UpdatePathShape, which reads their line points.
void Waypoint::SetLineBlend(float x) {
  lineLat = (1.0f - x) * lineLatWet + x * lineLatDry;
  linePoint = position + perp * lineLat;
}

// Laterals count from the racing line, not from position. A set bit in lockedLats keeps that
// lane's stored value. Lane 1 builds on the stored lane0Lat, which this call does not refresh.
float Waypoint::LaneLateral(std::int32_t lane, float laneSpacing) {
  if (lane == 1) {
    if ((lockedLats & 2) == 0) lane1Lat = std::min(lane0Lat + laneSpacing, lane1Room);
    return lane1Lat;
  }
  if (lane == 0) {
    if ((lockedLats & 1) == 0) {
      // Lane 0 stays on the line unless lane 1 lacks room beside it. With spacing 3 and lane1Room
      // 2 it moves to -1, leaving lane 1 at 2; lane0Room limits the shift.
      const float v = laneSpacing < lane1Room ? 0.0f : lane1Room - laneSpacing;
      lane0Lat = std::max(v, -lane0Room);
    }
    return lane0Lat;
  }
  return 0.0f;
}

Vector3 Waypoint::LanePoint(std::int32_t lane, float laneSpacing) {
  return linePoint + perp * LaneLateral(lane, laneSpacing);
}

float Waypoint::LaneClearance(std::int32_t lane) const {
  // Lane -1 is entry 0, and lanes beyond 7 on either side share the last entry.
  if (lane < 0) return laneClearNeg[static_cast<std::size_t>(std::min(-lane - 1, 6))];
  if (lane > 0) return laneClearPos[static_cast<std::size_t>(std::min(lane - 1, 6))];
  return kClearAhead;
}

void Waypoint::UpdatePathShape(float laneSpacing) {
  if (next != nullptr && next != this) {
    lineDir = next->linePoint - linePoint;
    // LanePoint works with the rooms of both waypoints as they stand now; this waypoint's own are
    // renewed only further down.
    lane0Dir = next->LanePoint(0, laneSpacing) - LanePoint(0, laneSpacing);
  } else if (prev != nullptr) {
    lineDir = prev->lineDir;
    lane0Dir = prev->lane0Dir;
  }

  wallRoomNeg = width[2] - kEdgeMargin + lineLat;
  wallRoomPos = width[3] - kEdgeMargin - lineLat;
  // Half widths of 6 and a lineLat of 2 leave 6.5 on the negative side and 2.5 on the positive. A
  // room can go negative where the line runs close to an edge.
  lane0Room = width[0] - kEdgeMargin + lineLat;
  lane1Room = width[1] - kEdgeMargin - lineLat;
  outerExtentNeg = dwidth[2] + width[0];
  outerExtentPos = dwidth[3] + width[1];

  // Must come before the normalising, which loses the length.
  segmentLength = lineDir.Length();
  lineDir.NormaliseSafe();
  lane0Dir.NormaliseSafe();

  if (branchNext != nullptr) branchDistance = (branchNext->linePoint - linePoint).Length();

  if (lineDir.z == 0.0f) {
    heading = std::numbers::pi_v<float> / 2.0f;
  } else {
    // atan covers half a turn, so directions with positive z get the other half added: 0 faces -z
    // and pi faces +z.
    heading = std::atan(lineDir.x / lineDir.z);
    if (lineDir.z > 0.0f) heading += std::numbers::pi_v<float>;
  }

  const Flat dir = FlatOf(lineDir);
  const Waypoint* target = next;
  // Two steps ahead first; then one further for each angle.
  if (target != nullptr) target = target->next;
  for (std::size_t k = 0; k < turnAngle.size() && target != nullptr; ++k, target = target->next) {
    const Flat c = FlatOf(target->linePoint - linePoint);
    const float w = LengthOf(dir) * LengthOf(c);
    const float f = w != 0.0f ? (c.x * dir.x + c.z * dir.z) / w : 1.0f;
    // Rounding can push the cosine past 1 or -1, where acos has no result. Entries beyond the end
    // of the chain keep their former values.
    turnAngle[k] = f >= 1.0f ? kMinTurnAngle : std::max(std::acos(std::max(f, -1.0f)), kMinTurnAngle);
  }
}

void Waypoint::UpdateRadii(float laneSpacing) {
  // Too short a chain leaves all radii as they were. The line radius needs next's lineDir, so
  // UpdatePathShape has to have run there first.
  if (prev == nullptr || next == nullptr || next == this || next->next == nullptr) return;
  Waypoint& n1 = *next;
  Waypoint& n2 = *next->next;
  for (const std::int32_t lane : {1, 0}) {
    const Flat p0 = FlatOf(LanePoint(lane, laneSpacing));
    const Flat p1 = FlatOf(n1.LanePoint(lane, laneSpacing));
    const Flat p2 = FlatOf(n2.LanePoint(lane, laneSpacing));
    const float radius = TurnRadius(p0, NormalOf(Minus(p1, p0)), p1, NormalOf(Minus(p2, p1)), FLT_MAX);
    (lane == 1 ? lane1Radius : lane0Radius) = radius;
  }
  lineRadius = TurnRadius(FlatOf(linePoint), NormalOf(FlatOf(lineDir)), FlatOf(n1.linePoint),
                          NormalOf(FlatOf(n1.lineDir)), kStraightLineRadius);

  if (branchNext == nullptr) return;
  if (branchNext == this) {
    branchRadius = 0.0f;
    return;
  }
  const Flat a = FlatOf(linePoint);
  if (std::fabs(Cross(FlatOf(lineDir), FlatOf(prev->lineDir))) < kParallel) {
    branchRadius = FLT_MAX;
    return;
  }
  branchRadius = TurnRadius(a, NormalOf(Minus(FlatOf(branchNext->position), a)), FlatOf(prev->linePoint),
                            NormalOf(FlatOf(prev->lineDir)), FLT_MAX);
}

// Entry k holds the distance ahead at which an offset of k + 1 stops fitting the room; -1 stays
// where the chain ends first. Wider offsets close no later than narrower ones, so one falling
// index per side is enough. If the next waypoint is 20 ahead with a room of 4.5, offsets 7, 6 and
// 5 get 20 and offset 4 is carried on.
void Waypoint::ComputeLaneClearances(std::int32_t stepLimit) {
  if (next == nullptr) return;
  laneClearNeg.fill(-1.0f);
  laneClearPos.fill(-1.0f);
  float d = segmentLength;
  const Waypoint* q = next;
  int i = 6;
  int j = 6;
  // A loop of zero-length segments never adds up to the horizon: the walk
  // stops after stepLimit waypoints, leaving the rest unresolved.
  for (std::int32_t steps = 0; d < kClearAhead; ++steps) {
    while (i >= 0 && static_cast<float>(i + 1) >= q->lane0Room) laneClearNeg[static_cast<std::size_t>(i--)] = d;
    while (j >= 0 && static_cast<float>(j + 1) >= q->lane1Room) laneClearPos[static_cast<std::size_t>(j--)] = d;
    d += q->segmentLength;
    q = q->next;
    if (q == nullptr || q->next == q || steps >= stepLimit) return;
  }
  for (; i >= 0; --i) laneClearNeg[static_cast<std::size_t>(i)] = kClearAhead;
  for (; j >= 0; --j) laneClearPos[static_cast<std::size_t>(j)] = kClearAhead;
}
