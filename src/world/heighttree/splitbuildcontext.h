#pragma once
// SplitBuildContext: what SplitNode::Build takes from as it builds a tree:
// the ground, the node and polygon arrays with the next free entry of each,
// and the triangle each polygon was made from.
#include <cstdint>
#include <vector>

#include "world/heighttree/hatground.h"

class HatPolygon;
class SplitNode;

struct SplitBuildContext {
  // A triangle's interval on one direction, with the middle it is sorted by.
  struct Interval {
    float middle;
    float min;
    float max;
    std::int32_t triangle;
  };

  explicit SplitBuildContext(const HatGround& source) : ground(source) {}

  const HatGround& ground;
  // Sized for the tree beforehand (SplitNode::CountNodes).
  SplitNode* nodes = nullptr;
  std::int64_t nextNode = 1;  // node 0 is the root
  HatPolygon* polygons = nullptr;
  std::int64_t nextPolygon = 0;
  // polygonSources[p]: the triangle polygon p was made from.
  std::vector<std::int32_t> polygonSources;
  // Scratch space of the split evaluation.
  std::vector<Interval> intervals;
};
