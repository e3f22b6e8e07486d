#pragma once
// The cut of a bounding-tree node's pieces in two along an axis.
#include <cstdint>
#include <span>

#include "physics/vector3d.h"

struct BoundingPiece;

// One piece's projection onto the split axis (BoundingPiece::Project).
struct SplitItem {
  double min = 0.0;
  double max = 0.0;
  double key = 0.0;
  BoundingPiece* piece = nullptr;
};

// Three-way compare of sort keys for ascending order: +1, -1 or 0.
// A NaN key counts as larger than every number and equal to another NaN, so
// that the order stays a strict weak order whatever the geometry.
std::int32_t CompareSortKey(const SplitItem& a, const SplitItem& b);

class SplitCandidate {
 public:
  // The two sides, chained through the pieces' next links.
  std::int32_t leftCount = 0;
  BoundingPiece* left = nullptr;
  std::int32_t rightCount = 0;
  BoundingPiece* right = nullptr;
  double cost = 0.0;

  // cost = the largest double, both lists empty; the counts stay.
  void Reset();
  // The cost of items[0..leftItems) on the left and items[leftItems..total)
  // on the right: 1 + (right items starting below the left side's largest
  // max) / total. With buildLists the two lists are filled, each holding its
  // items in reverse order. leftItems and total are clamped to the items.
  void Evaluate(std::span<const SplitItem> items, std::int32_t leftItems, std::int32_t total, bool buildLists);
  // Projects every piece of the list onto the axis, sorts the items by key and
  // cuts in the middle; an odd count puts the middle item on the side of the
  // lower cost (the left one on a tie). Pieces beyond the room of items are
  // left out of both lists.
  void Choose(BoundingPiece* pieces, std::span<SplitItem> items, const Vector3d& axis, bool buildLists);
};
