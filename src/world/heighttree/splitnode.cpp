/*
 * Walks the split tree for a point or a rectangle, and computes how many nodes a tree needs. Both
 * walks compare projections with the children's closed intervals, which may overlap, so either can
 * go down both sides of a node. The count must follow the same halving and leaf size as the build,
 * whose node array is sized by it.
 */
#include "world/heighttree/splitnode.h"

#include <algorithm>
#include <array>
#include <map>

#include "app/heightquery.h"
#include "world/heighttree/hatpolygon.h"

void SplitNode::Search(HeightQuery& query) const {
  const SplitNode* node = this;
  while (node->IsSplit()) {
    const float s = ProjectOnDirection(query.x, query.z, node->xIndex, node->zIndex);
    const SplitNode* child = node->children;
    // With children [0,3] and [2,7], s = 2.5 searches both and s = 5 only the second. The first is
    // searched by recursion, the second by the loop. A projection that is not a number fails both
    // tests and ends the descent.
    if (child[0].min <= s && s <= child[0].max) child[0].Search(query);
    if (!(child[1].min <= s && s <= child[1].max)) return;
    node = &child[1];
  }
  const int count = node->LeafPolygonCount();
  for (int i = 0; i < count; ++i) node->polygons[i].Test(query);
}

const SplitNode* SplitNode::FindSubtree(double x0, double z0, double x1, double z1) const {
  const SplitNode* node = this;
  while (node->IsSplit()) {
    const std::array<float, 4> s{ProjectOnDirection(x0, z0, node->xIndex, node->zIndex),
                                 ProjectOnDirection(x1, z0, node->xIndex, node->zIndex),
                                 ProjectOnDirection(x0, z1, node->xIndex, node->zIndex),
                                 ProjectOnDirection(x1, z1, node->xIndex, node->zIndex)};
    // A miss needs all four corners on one side: corners projecting to 1 and 9 around a child
    // [4,5] are a hit.
    const auto misses = [&s](const SplitNode& child) {
      return std::all_of(s.begin(), s.end(), [&child](float v) { return v < child.min; }) ||
             std::all_of(s.begin(), s.end(), [&child](float v) { return v > child.max; });
    };
    const SplitNode* child = node->children;
    const bool miss0 = misses(child[0]);
    const bool miss1 = misses(child[1]);
    if (miss0 && miss1) return nullptr;
    if (miss0 || miss1) {
      node = miss0 ? &child[1] : &child[0];
      continue;
    }
    const SplitNode* r0 = child[0].FindSubtree(x0, z0, x1, z1);
    const SplitNode* r1 = child[1].FindSubtree(x0, z0, x1, z1);
    if (r0 == nullptr) return r1;
    // Only polygons on both sides require this node; otherwise the deeper subtree already covers
    // the rectangle.
    return r1 != nullptr ? node : r0;
  }
  const int count = node->LeafPolygonCount();
  for (int i = 0; i < count; ++i) {
    if (node->polygons[i].OverlapsRect(x0, z0, x1, z1)) return node;
  }
  return nullptr;
}

std::int64_t SplitNode::CountNodes(std::int64_t n) {
  // Each level holds at most two sizes (n/2 and n - n/2 differ by one), so
  // remembering the sizes seen keeps this to about 2 log2(n) evaluations.
  std::map<std::int64_t, std::int64_t> known;
  const auto count = [&known](const auto& self, std::int64_t size) -> std::int64_t {
    if (size <= 0) return 0;
    if (size <= 2) return 1;
    if (const auto found = known.find(size); found != known.end()) return found->second;
    // Five triangles give 1 + count(3) + count(2) = 1 + 3 + 1 = 5 nodes.
    const std::int64_t result = 1 + self(self, size - size / 2) + self(self, size / 2);
    known.emplace(size, result);
    return result;
  };
  return count(count, n);
}
