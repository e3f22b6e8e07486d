/*
 * Halves a chain of bounding pieces along an axis, preferring the cut with less overlap. Choose
 * projects and sorts the pieces, and Evaluate prices a given cut and, on request, relinks the
 * pieces into two chains.
 */
#include "physics/splitcandidate.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "physics/boundingpiece.h"

namespace {

// The largest max of an empty left side: below every real projection.
constexpr double kEmptyLeftMax = -8.98846567431158e307;

}  // namespace

std::int32_t CompareSortKey(const SplitItem& a, const SplitItem& b) {
  const bool nanA = std::isnan(a.key);
  const bool nanB = std::isnan(b.key);
  // Without this branch a NaN would compare equal to every number, which breaks the ordering
  // std::sort requires.
  if (nanA || nanB) return nanA == nanB ? 0 : nanA ? 1 : -1;
  if (a.key > b.key) return 1;
  if (a.key < b.key) return -1;
  return 0;
}

void SplitCandidate::Reset() {
  cost = std::numeric_limits<double>::max();
  left = nullptr;
  right = nullptr;
}

void SplitCandidate::Evaluate(std::span<const SplitItem> items, std::int32_t leftItems, std::int32_t total,
                              bool buildLists) {
  Reset();
  const std::int32_t a = std::clamp<std::int32_t>(total, 0, static_cast<std::int32_t>(items.size()));
  const std::int32_t c = std::clamp<std::int32_t>(leftItems, 0, a);

  double maxLeft = kEmptyLeftMax;
  // The items are ordered by key, not by max, so the whole left side has to be scanned.
  for (std::int32_t i = 0; i < c; ++i) maxLeft = std::max(maxLeft, items[static_cast<std::size_t>(i)].max);
  std::int32_t overlapping = 0;
  for (std::int32_t i = c; i < a; ++i) {
    if (items[static_cast<std::size_t>(i)].min < maxLeft) ++overlapping;
  }
  // The cost runs from 1 (no overlap) to 2. Intervals 0..2, 1..3 and 4..5 cut after the first give
  // 1 + 1/3; an interval that merely touches the left side does not count.
  cost = a == 0 ? 2.0 : 1.0 + static_cast<double>(overlapping) / static_cast<double>(a);

  if (!buildLists) return;
  leftCount = c;
  rightCount = a - c;
  for (std::int32_t i = 0; i < a; ++i) {
    BoundingPiece* piece = items[static_cast<std::size_t>(i)].piece;
    BoundingPiece*& list = i < c ? left : right;
    // Prepending overwrites the link of the chain the pieces came from, so that chain is gone
    // afterwards.
    piece->next = list;
    list = piece;
  }
}

void SplitCandidate::Choose(BoundingPiece* pieces, std::span<SplitItem> items, const Vector3d& axis,
                            bool buildLists) {
  std::size_t count = 0;
  for (BoundingPiece* piece = pieces; piece != nullptr && count < items.size(); piece = piece->next) {
    SplitItem& item = items[count++];
    item.piece = piece;
    piece->Project(axis, item.min, item.key, item.max);
  }
  std::sort(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(count),
            [](const SplitItem& a, const SplitItem& b) { return CompareSortKey(a, b) < 0; });

  const auto total = static_cast<std::int32_t>(count);
  // Five items give the cuts 2 and 3; an even count gives the same cut twice and needs no
  // comparison.
  const std::int32_t c = total / 2;
  const std::int32_t d = (total + 1) / 2;
  if (c == d) {
    Evaluate(items, c, total, buildLists);
    return;
  }
  SplitCandidate p;
  SplitCandidate q;
  // The trials build no lists, which leaves the links untouched until the choice is made.
  p.Evaluate(items, c, total, false);
  q.Evaluate(items, d, total, false);
  const std::int32_t choice = q.cost > p.cost ? c : d;
  if (buildLists) {
    Evaluate(items, choice, total, true);
  } else {
    *this = choice == c ? p : q;
  }
}
