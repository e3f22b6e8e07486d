// SplitNode::Build: the split tree over a list of triangles.
#include <algorithm>
#include <limits>

#include "world/heighttree/hatpolygon.h"
#include "world/heighttree/splitbuildcontext.h"
#include "world/heighttree/splitnode.h"

namespace {

// A cut of the sorted intervals into two groups, with the extent of each along the direction; the
// two extents may overlap.
struct SplitPlan {
  double cost = std::numeric_limits<double>::infinity();
  std::size_t firstCount = 0;  // triangles in the first group
  float firstMin = 0.0f, firstMax = 0.0f, secondMin = 0.0f, secondMax = 0.0f;
};

// Projects every triangle on direction c and sorts the intervals by middle
// (ties by triangle index, so a build never depends on the sort's order).
void SortIntervals(int c, std::span<const std::int32_t> triangles, SplitBuildContext& context) {
  const SplitDirection direction = SplitDirectionIndices(c);
  auto& intervals = context.intervals;
  intervals.clear();
  for (const std::int32_t t : triangles) {
    const HatTriangle& triangle = context.ground.triangles[static_cast<std::size_t>(t)];
    float lo = std::numeric_limits<float>::max();
    float hi = std::numeric_limits<float>::lowest();
    for (const std::int32_t corner : triangle.corners) {
      const HatVertex& v = context.ground.vertices[static_cast<std::size_t>(corner)];
      // The same float rounding as in the lookup, so a corner falls inside its own triangle's
      // interval exactly, bounds included.
      const float s = ProjectOnDirection(v.x, v.z, direction.xIndex, direction.zIndex);
      lo = std::min(lo, s);
      hi = std::max(hi, s);
    }
    intervals.push_back({(lo + hi) / 2.0f, lo, hi, t});
  }
  std::sort(intervals.begin(), intervals.end(), [](const auto& a, const auto& b) {
    return a.middle < b.middle || (a.middle == b.middle && a.triangle < b.triangle);
  });
}

// The cost of putting the first k sorted intervals in the first group.
SplitPlan PlanFor(std::span<const SplitBuildContext::Interval> intervals, std::size_t k) {
  SplitPlan plan;
  plan.firstCount = k;
  plan.firstMin = plan.secondMin = std::numeric_limits<float>::max();
  plan.firstMax = plan.secondMax = std::numeric_limits<float>::lowest();
  for (std::size_t i = 0; i < intervals.size(); ++i) {
    float& lo = i < k ? plan.firstMin : plan.secondMin;
    float& hi = i < k ? plan.firstMax : plan.secondMax;
    lo = std::min(lo, intervals[i].min);
    hi = std::max(hi, intervals[i].max);
  }
  // A straddler reaches past the other group's near bound, where a query may have to visit both
  // children. Intervals that merely touch do not count.
  std::size_t straddlers = 0;
  for (std::size_t i = 0; i < intervals.size(); ++i) {
    if (i < k ? intervals[i].max > plan.secondMin : intervals[i].min < plan.firstMax) ++straddlers;
  }
  // The groups' overlap as a share of the distance from the first min to the second max, negative
  // for a gap. Intervals [0,2], [1,3], [4,6], [5,7] with k = 2 give (3 - 4) / 7 and no straddlers,
  // a cost of about -0.14. A zero distance counts as full overlap instead of being divided by.
  const double span = static_cast<double>(plan.secondMax) - plan.firstMin;
  const double ratio = span == 0.0 ? 1.0 : (static_cast<double>(plan.firstMax) - plan.secondMin) / span;
  plan.cost = ratio + static_cast<double>(straddlers) / static_cast<double>(intervals.size());
  return plan;
}

// The better of the halves (both roundings for an odd count; rounded up wins a tie).
SplitPlan BestPlan(std::span<const SplitBuildContext::Interval> intervals) {
  const std::size_t n = intervals.size();
  SplitPlan plan = PlanFor(intervals, n / 2);
  if (n % 2 != 0) {
    const SplitPlan up = PlanFor(intervals, n / 2 + 1);
    if (!(plan.cost < up.cost)) plan = up;
  }
  return plan;
}

}  // namespace

// Halves the list until one or two triangles are left, filling nodes and polygons depth first. The
// context's arrays, polygonSources included, must be sized beforehand, because entries are written
// by index.
void SplitNode::Build(SplitNode& node, std::span<std::int32_t> triangles, SplitBuildContext& context) {
  const std::size_t n = triangles.size();
  if (n < 3) {
    // Only an empty starting list gets here: a split needs three triangles and gives each child at
    // least one.
    if (n == 0) return;
    node.kind = n == 1 ? kLeafOne : kLeafTwo;
    node.xIndex = node.zIndex = kNoDirection;
    node.polygons = context.polygons + context.nextPolygon;
    for (const std::int32_t t : triangles) {
      HatPolygon& polygon = context.polygons[context.nextPolygon];
      context.polygonSources[static_cast<std::size_t>(context.nextPolygon)] = t;
      ++context.nextPolygon;
      FitGroundPolygon(polygon, context.ground.vertices, context.ground.triangles[static_cast<std::size_t>(t)]);
    }
    return;
  }
  // Longer lists try fewer directions, starting at the remainder: 103 triangles take step 4 from 3
  // and try 3, 7 and 11.
  const int step = n > 100 ? 4 : n > 10 ? 2 : 1;
  int bestDirection = -1;
  double bestCost = 0.0;
  for (int c = static_cast<int>(n % static_cast<std::size_t>(step)); c < kSplitDirectionCount; c += step) {
    SortIntervals(c, triangles, context);
    const double cost = BestPlan(context.intervals).cost;
    if (bestDirection < 0 || cost < bestCost) {
      bestDirection = c;
      bestCost = cost;
    }
  }
  // The intervals still hold the last direction tried, so they are sorted again for the best one.
  SortIntervals(bestDirection, triangles, context);
  const SplitPlan plan = BestPlan(context.intervals);
  // Reordering the list in place makes each group a contiguous span. It must precede the
  // recursion, which overwrites the shared intervals.
  for (std::size_t i = 0; i < n; ++i) triangles[i] = context.intervals[i].triangle;

  const SplitDirection direction = SplitDirectionIndices(bestDirection);
  node.kind = bestDirection <= 7 ? 0 : 1;
  node.xIndex = direction.xIndex;
  node.zIndex = direction.zIndex;
  SplitNode* child = context.nodes + context.nextNode;
  // Both children are claimed before either is built, so they stay adjacent and their descendants
  // take later entries.
  context.nextNode += 2;
  node.children = child;
  child[0].min = plan.firstMin;
  child[0].max = plan.firstMax;
  child[1].min = plan.secondMin;
  child[1].max = plan.secondMax;
  Build(child[0], triangles.first(plan.firstCount), context);
  Build(child[1], triangles.subspan(plan.firstCount), context);
}
