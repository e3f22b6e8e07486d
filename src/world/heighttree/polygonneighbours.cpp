#include "world/heighttree/polygonneighbours.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "world/heighttree/splitnode.h"

namespace {

// Another polygon must keep this far (m) from the polygon shrunk by half the
// step margin; it covers rounding in the tests below many times over.
constexpr double kClearance = 1e-6;
// Widening (m) of the rectangle and of the split intervals when gathering
// the polygons that may reach a polygon: more than any edge line's rounding.
constexpr double kGatherSlack = 0.01;

// An edge line in double precision: a x + b z >= c inside.
struct Line {
  double a;
  double b;
  double c;
};

struct Corner {
  double x;
  double z;
};

// A triangle given by its three inner half-planes, and its corners.
struct Triangle {
  std::array<Line, 3> lines;
  std::array<Corner, 3> corners;
};

// The polygon's edge lines moved `inwards` metres into it.
std::array<Line, 3> LinesOf(const HatPolygon& polygon, double inwards) {
  std::array<Line, 3> lines{};
  for (std::size_t k = 0; k < 3; ++k) {
    const HatPolygon::EdgeLine& line = polygon.lines[k];
    const double a = line.a, b = line.b;
    lines[k] = {a, b, static_cast<double>(line.c) + inwards * std::hypot(a, b)};
  }
  return lines;
}

// The triangle the three half-planes bound; false when they bound none (or
// nothing finite) or hardly any: parallel lines, or a corner not inside its
// third line by the clearance (the half-planes may then bound an open wedge).
bool Bound(const std::array<Line, 3>& lines, Triangle& out) {
  out.lines = lines;
  for (std::size_t k = 0; k < 3; ++k) {
    const Line& l = lines[k];
    const Line& m = lines[(k + 1) % 3];
    const double det = l.a * m.b - m.a * l.b;
    if (det == 0.0 || !std::isfinite(det)) return false;
    Corner& corner = out.corners[k];
    corner = {(l.c * m.b - m.c * l.b) / det, (l.a * m.c - m.a * l.c) / det};
    const Line& third = lines[(k + 2) % 3];
    if (!std::isfinite(corner.x) || !std::isfinite(corner.z) ||
        !(third.a * corner.x + third.b * corner.z > third.c + kClearance * std::hypot(third.a, third.b)))
      return false;
  }
  return true;
}

// True when an edge line of `a` leaves every corner of `b` outside by the
// clearance.
bool SeparatedBy(const Triangle& a, const Triangle& b) {
  for (const Line& line : a.lines) {
    const double limit = line.c - kClearance * std::hypot(line.a, line.b);
    if (std::all_of(b.corners.begin(), b.corners.end(),
                    [&](const Corner& p) { return line.a * p.x + line.b * p.z < limit; }))
      return true;
  }
  return false;
}

// A polygon that contains no point at all (a failed fit): a line 0 >= c > 0.
bool HoldsNothing(const HatPolygon& polygon) {
  return std::any_of(polygon.lines.begin(), polygon.lines.end(),
                     [](const HatPolygon::EdgeLine& l) { return l.a == 0.0f && l.b == 0.0f && l.c > 0.0f; });
}

// Calls visit for every polygon under the node whose split intervals meet
// the rectangle's (widened by the slack); stops, returning false, when
// visit does.
template <class Visit>
bool VisitNear(const SplitNode& node, double x0, double z0, double x1, double z1, Visit&& visit) {
  if (!node.IsSplit()) {
    for (int i = 0; i < node.LeafPolygonCount(); ++i)
      if (!visit(node.polygons[i])) return false;
    return true;
  }
  const std::array<float, 4> s{ProjectOnDirection(x0, z0, node.xIndex, node.zIndex),
                               ProjectOnDirection(x1, z0, node.xIndex, node.zIndex),
                               ProjectOnDirection(x0, z1, node.xIndex, node.zIndex),
                               ProjectOnDirection(x1, z1, node.xIndex, node.zIndex)};
  const double lo = *std::min_element(s.begin(), s.end()) - kGatherSlack;
  const double hi = *std::max_element(s.begin(), s.end()) + kGatherSlack;
  for (int k = 0; k < 2; ++k) {
    const SplitNode& child = node.children[k];
    if (child.max < lo || child.min > hi) continue;
    if (!VisitNear(child, x0, z0, x1, z1, visit)) return false;
  }
  return true;
}

}  // namespace

void PolygonNeighbours::Reset(std::span<const HatPolygon> polygons, const SplitNode* root) {
  polygons_ = polygons;
  root_ = root;
  records_ = polygons.empty() ? nullptr : std::make_unique<Record[]>(polygons.size());
}

void PolygonNeighbours::Clear() { Reset({}, nullptr); }

int PolygonNeighbours::EdgeLeft(const HatPolygon& polygon, double x, double z) {
  for (int k = 0; k < 3; ++k) {
    const HatPolygon::EdgeLine& line = polygon.lines[static_cast<std::size_t>(k)];
    if (line.a * x + line.b * z < line.c) return k;
  }
  return -1;
}

const HatPolygon* PolygonNeighbours::Step(const HatPolygon* from, int edge, double x, double z) const {
  if (records_ == nullptr) return nullptr;
  for (int hop = 0; hop < kMaxHops; ++hop) {
    const std::int32_t next = records_[static_cast<std::size_t>(from - polygons_.data())].across[edge];
    if (next < 0 || !Alone(static_cast<std::size_t>(next))) return nullptr;
    const HatPolygon& polygon = polygons_[static_cast<std::size_t>(next)];
    const Record& record = records_[static_cast<std::size_t>(next)];
    bool inside = true;
    for (std::size_t k = 0; k < 3 && inside; ++k) {
      const HatPolygon::EdgeLine& line = polygon.lines[k];
      inside = line.a * x + line.b * z >= record.inner[k];
    }
    if (inside) return &polygon;
    // The point lies beyond this polygon too (or too near its edge): go on
    // across the edge it lies beyond, the way it went on from the first.
    edge = EdgeLeft(polygon, x, z);
    if (edge < 0) return nullptr;
    from = &polygon;
  }
  return nullptr;
}

void PolygonNeighbours::Remember(const HatPolygon* from, int edge, const HatPolygon* found) const {
  if (records_ == nullptr || found == nullptr) return;
  records_[static_cast<std::size_t>(from - polygons_.data())].across[edge] =
      static_cast<std::int32_t>(found - polygons_.data());
}

bool PolygonNeighbours::Alone(std::size_t index) const {
  Record& record = records_[index];
  if (record.standing != Standing::kUnknown) return record.standing == Standing::kAlone;
  record.standing = Standing::kShared;
  const HatPolygon& polygon = polygons_[index];
  Triangle whole;
  Triangle half;
  if (root_ == nullptr || !Bound(LinesOf(polygon, 0.0), whole) || !Bound(LinesOf(polygon, 0.5 * kStepMargin), half))
    return false;
  const std::array<Line, 3> inner = LinesOf(polygon, kStepMargin);
  double x0 = whole.corners[0].x, x1 = x0, z0 = whole.corners[0].z, z1 = z0;
  for (const Corner& c : whole.corners) {
    if (!(std::fabs(c.x) <= kMaxCoordinate && std::fabs(c.z) <= kMaxCoordinate)) return false;
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    z0 = std::min(z0, c.z);
    z1 = std::max(z1, c.z);
  }
  x0 -= kGatherSlack;
  z0 -= kGatherSlack;
  x1 += kGatherSlack;
  z1 += kGatherSlack;
  const bool alone = VisitNear(*root_, x0, z0, x1, z1, [&](const HatPolygon& other) {
    if (&other == &polygon || HoldsNothing(other) || !other.OverlapsRect(x0, z0, x1, z1)) return true;
    Triangle reach;
    return Bound(LinesOf(other, 0.0), reach) && (SeparatedBy(reach, half) || SeparatedBy(half, reach));
  });
  if (!alone) return false;
  for (std::size_t k = 0; k < 3; ++k) record.inner[k] = inner[k].c;
  record.standing = Standing::kAlone;
  return true;
}
