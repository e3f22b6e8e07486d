// The line geometry of the whole network: the per-frame dry/wet blend,
// distances along pit lanes and branches, and the ground frame under each
// line (curvatures, gravity, grip).
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "ai/aidatabase.h"
#include "ai/groundlookup.h"
#include "ai/groundmemo.h"
#include "ai/aiground.h"
#include "foundation/base/link.h"

namespace {

// Waypoints each pass of the blend update handles per frame.
constexpr std::int32_t kBlendStep = 20;
// A new blend sweep starts only when the target has moved more than this from the blend last
// applied, so small changes in the target do not keep the network being rebuilt.
constexpr float kBlendThreshold = 0.05f;
constexpr float kGravity = -9.81f;
// Probed normals this far from the one under the point mean the ground
// bends there.
constexpr float kFlatEnough = 0.99f;
constexpr float kProbeSearch = 1.0f;

enum Line { kRacingLine = 0, kLane0 = 1, kLane1 = 2 };

// Points at one line's outputs inside a waypoint, so ComputeLineFrame has a single code path for
// all three lines. The pointers are valid only as long as the waypoint they were taken from.
struct LineFrameFields {
  float* latCurvature;
  float* vertCurvature;
  Vector3* gravity;
};

LineFrameFields FieldsOf(Waypoint& w, int line) {
  switch (line) {
    case kLane0:
      return {&w.lane0LatCurvature, &w.lane0VertCurvature, &w.lane0Gravity};
    case kLane1:
      return {&w.lane1LatCurvature, &w.lane1VertCurvature, &w.lane1Gravity};
    default:
      return {&w.lineLatCurvature, &w.lineVertCurvature, &w.lineGravity};
  }
}

// Tests: a recalled answer against a fresh look-up of the same question.
void CheckRecalledGround(const GroundQuery& recalled, bool found, std::int32_t hint) {
  GroundQuery fresh;
  fresh.point = recalled.point;
  fresh.searchOffset = recalled.searchOffset;
  fresh.limit = recalled.limit;
  fresh.hint = hint;
  fresh.nearWaypoint = recalled.nearWaypoint;
  const bool again = Linked<AIGround>().Find(fresh);
  // Compares bit patterns, not values: 0.0 and -0.0 count as different, and a NaN equals the same
  // NaN. The memo must reproduce an answer exactly, not nearly.
  const auto same = [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); };
  bool equal = again == found;
  // Two misses count as equal without a look at the answer fields.
  if (equal && found) {
    equal = same(fresh.height, recalled.height) && same(fresh.normal.x, recalled.normal.x) &&
            same(fresh.normal.y, recalled.normal.y) && same(fresh.normal.z, recalled.normal.z) &&
            same(fresh.grip, recalled.grip) && fresh.hint == recalled.hint;
  }
  GroundMemo::check.Count(equal);
}

Vector3 Cross(const Vector3& a, const Vector3& b) {
  Vector3 out;
  CrossProduct(a, b, out);
  return out;
}

}  // namespace

// Asks for the ground at a point, first from the active memo, if there is one, then from AIGround.
// The waypoint's groundCache supplies the starting hint and takes the new one on success; a miss
// leaves it as it was. The query is reset first, so nothing from an earlier use survives.
bool FindGround(Waypoint& w, const Vector3& point, float searchOffset, GroundQuery& query) {
  query = GroundQuery{};
  query.point = point;
  query.searchOffset = searchOffset;
  query.hint = w.groundCache;
  query.nearWaypoint = w.index;
  GroundMemo* memo = ScopedGroundMemo::Active();
  bool found = false;
  if (memo == nullptr || !memo->Recall(query, found)) {
    // Find writes its answer, the hint included, into the query it is given, so the question is
    // copied first for the memo to keep beside the answer.
    const GroundQuery asked = query;
    found = Linked<AIGround>().Find(query);
    if (memo != nullptr) memo->Keep(asked, query, found);
  } else if (GroundMemo::check.on) {
    // groundCache still holds the hint the question started with, because it is updated only
    // further down.
    CheckRecalledGround(query, found, w.groundCache);
  }
  if (!found) return false;
  w.groundCache = query.hint;
  return true;
}

void AIDatabase::UpdateRadiiAll() {
  ForEachWaypoint([&](Waypoint& w) { w.UpdateRadii(laneSpacing); });
}

void AIDatabase::ComputeLaneClearancesAll() {
  ForEachWaypoint([&](Waypoint& w) { w.ComputeLaneClearances(waypointCount); });
}

void AIDatabase::ComputeBranchDistances() {
  ForEachWaypoint([&](Waypoint& w) {
    Waypoint* b = w.branchNext;
    if (b == nullptr) return;
    // A pit spot's branch gets the mean of the two lane waypoints around it: 120 and 130 give 125.
    // The scan steps on to the next waypoint when the spot lies beyond the nearest one. The lane's
    // own distances are read here, so they must be set before those of its spots.
    if (b->branchId >= firstPitSpotBranch) {
      const Waypoint* m = ScanNearestWaypointOnPath(b->position, b->pitLane, 0, PitExtensionsStart);
      if (m != nullptr && m->prev != nullptr) b->pathDistance = (m->prev->pathDistance + m->pathDistance) * 0.5f;
      return;
    }
    if (b->branchId >= firstGridBranch || w.branchId != 0) return;
    // A pit lane leaving the main path: distances from its first waypoint.
    // A looping lane would never end: at most waypointCount steps.
    b->pathDistance = 0.0f;
    Waypoint* x = b->next;
    for (std::int32_t steps = 0; steps < waypointCount; ++steps) {
      // Where the lane joins another path, the next waypoint's prev does not lead back here, and
      // that ends the walk.
      if (x == nullptr || x == b || x->next == nullptr || x->next->prev != x || x->prev == nullptr) break;
      x->pathDistance = x->prev->pathDistance + x->prev->segmentLength;
      x = x->next;
    }
  });
}

// Spreads a change of blend over many calls. A blendCursor of -1 means idle; otherwise three
// passes run in turn, each over the whole network before the next begins, so a later pass sees the
// earlier one finished everywhere. With 1000 waypoints a pass takes 50 calls and the sweep 150.
void AIDatabase::UpdateLineBlend() {
  const float x = TargetLineBlend();
  if (blendCursor == -1) {
    if (std::fabs(lineBlend - x) <= kBlendThreshold) return;
    lineBlend = x;
    blendCursor = 0;
    blendPass = 0;
  }
  const std::int32_t end = std::min(blendCursor + kBlendStep, waypointCount);
  for (std::int32_t i = blendCursor; i < end; ++i) {
    Waypoint& w = waypoints[static_cast<std::size_t>(i)];
    if (blendPass == 0) {
      w.SetLineBlend(x);
    } else if (blendPass == 1) {
      w.UpdatePathShape(laneSpacing);
    } else {
      w.UpdateRadii(laneSpacing);
    }
  }
  blendCursor = end;
  if (blendCursor < waypointCount) return;
  if (blendPass < 2) {
    ++blendPass;
    blendCursor = 0;
  } else {
    blendPass = 0;
    blendCursor = -1;
    // Raised only once the last pass is complete; RefreshScan compares it to decide when its
    // copied positions are stale.
    ++geometryVersion;
  }
}

void AIDatabase::ComputeTerrainFrames(Waypoint* one, bool lanes) {
  if (one != nullptr) {
    Waypoint& w = *one;
    w.grip = 1.0f;
    if (w.prev == nullptr || w.next == nullptr) return;
    ComputeLineFrame(w, *w.prev, *w.next, kRacingLine);
    if (lanes) ComputeLineFrame(w, *w.prev, *w.next, kLane0);
    return;
  }
  // The two lanes are computed only while there is no positive reference lap time; otherwise just
  // the racing line is done.
  const int lines = refLapTime <= 0.0f ? 3 : 1;
  ForEachWaypoint([&](Waypoint& w) {
    w.grip = 1.0f;
    if (w.prev == nullptr || w.next == nullptr) return;
    for (int line = 0; line < lines; ++line) ComputeLineFrame(w, *w.prev, *w.next, line);
  });
}

// Builds a frame from the ground under the previous, current and next line points, then expresses
// gravity and both curvatures in it. The outputs first get level-ground values, which stay in
// place at each early return.
void AIDatabase::ComputeLineFrame(Waypoint& target, Waypoint& p0, Waypoint& n0, int line) {
  const LineFrameFields out = FieldsOf(target, line);
  *out.latCurvature = 0.0f;
  *out.vertCurvature = 0.0f;
  *out.gravity = Vector3{0.0f, kGravity, 0.0f};

  // At the end of the first pit lane the junction takes main-path points.
  Waypoint* p = &p0;
  Waypoint* w = &target;
  Waypoint* n = &n0;
  // The three points move one waypoint on, but the results still go to the target.
  if (target.branchId == 1 && n0.branchId == 0) {
    if (n0.next == nullptr) return;
    p = &target;
    w = &n0;
    n = n0.next;
  }

  const auto linePointOf = [&](Waypoint& at) {
    return line == kRacingLine ? at.linePoint : at.LanePoint(line == kLane0 ? 0 : 1, laneSpacing);
  };
  std::array<Waypoint*, 3> at{p, w, n};
  std::array<Vector3, 3> ground{};
  GroundQuery under;
  for (std::size_t i = 0; i < at.size(); ++i) {
    GroundQuery query;
    const Vector3 point = linePointOf(*at[i]);
    if (!FindGround(*at[i], point, kLinePointSearch, query)) return;
    ground[i] = Vector3{point.x, query.height, point.z};
    if (i == 1) under = query;
  }
  const Vector3& gp = ground[0];
  const Vector3& gw = ground[1];
  const Vector3& gn = ground[2];

  Vector3 normal = under.normal;
  // Points backward, from the next point to the previous one. If the two coincide there is no
  // direction, and the division below would be by zero.
  const Vector3 chord = gp - gn;
  const float chordLength = chord.Length();
  if (chordLength == 0.0f) return;
  // The probes lie half a unit ahead and half a unit to either side. With the chord along +z, t is
  // 0 and u is 0.5, which puts them at (0.5, -0.5) and (-0.5, -0.5) in x and z from the middle
  // point.
  const float t = 0.5f * chord.x / chordLength;
  const float u = 0.5f * chord.z / chordLength;
  GroundQuery left;
  GroundQuery right;
  // Both probes must find ground; for unit normals, a dot product under 0.99 is a tilt of more
  // than about 8 degrees.
  if (FindGround(*w, gw - Vector3{t - u, 0.0f, t + u}, kProbeSearch, left) &&
      FindGround(*w, gw - Vector3{t + u, 0.0f, -(t - u)}, kProbeSearch, right) &&
      (left.normal.Dot(normal) < kFlatEnough || right.normal.Dot(normal) < kFlatEnough)) {
    // The ground bends here: the plane through the three ground points,
    // turned up, averaged with the two probed normals.
    Vector3 plane = Cross(gn - gw, gp - gw);
    plane.NormaliseSafe();
    if (plane.Dot(normal) < 0.0f) plane = -plane;
    Vector3 combined = plane + left.normal + right.normal;
    combined.NormaliseSafe();
    if (combined.LengthSquared() > 0.0f) normal = combined;
  }

  Vector3 lateral = Cross(normal, chord);
  lateral.NormaliseSafe();
  // Despite its name this axis follows the chord, so it points towards the previous waypoint.
  const Vector3 forward = Cross(lateral, normal);
  *out.gravity = Vector3{lateral.y, normal.y, forward.y} * kGravity;

  const Vector3 a3 = gp - gw;
  const Vector3 b3 = gn - gw;
  // With the middle point as origin, the circle through all three points needs only the two
  // neighbours' coordinates.
  const Vector3 a{a3.Dot(lateral), a3.Dot(normal), a3.Dot(forward)};
  const Vector3 b{b3.Dot(lateral), b3.Dot(normal), b3.Dot(forward)};
  float vertical = CircleCurvatureThroughOrigin(a.y, a.z, b.y, b.z);
  // Flipped in a dip, where the neighbours lie above the middle point on balance: heights of 0.2
  // and 0.1 sum to 0.3.
  if (a.y + b.y > 0.0f) vertical = -vertical;
  float sideways = CircleCurvatureThroughOrigin(a.x, a.z, b.x, b.z);
  if (a.x + b.x < 0.0f) sideways = -sideways;
  *out.vertCurvature = vertical;
  *out.latCurvature = sideways;
  // A waypoint has one grip value, so when several lines are computed the last one to get this far
  // sets it.
  target.grip = under.grip;
}
