/*
 * Keeps the cars linked by lap distance and lets a caller walk outwards from one place in both
 * directions. SetDistance supplies the values that Update sorts by, and SetCursors or SeekNearest
 * must place the two cursors before NextAhead and NextBack move them. The cursors are shared by
 * all callers, so one walk has to finish before another starts.
 */
#include "ai/ring/trackorderring.h"

#include <cmath>

void TrackOrderRing::Update(std::span<const std::int32_t> activeIds) {
  // Only ids the ring can hold take part.
  std::array<std::int32_t, kEntries> ids{};
  std::int32_t n = 0;
  for (const std::int32_t id : activeIds)
    if (Valid(id) && n < kEntries) ids[static_cast<std::size_t>(n++)] = id;
  if (head < 0) {
    for (std::int32_t i = 0; i < n; ++i) {
      Entry& e = At(ids[static_cast<std::size_t>(i)]);
      e.slotId = ids[static_cast<std::size_t>(i)];
      // The ends wrap round, so a single car is linked to itself.
      e.next = ids[static_cast<std::size_t>((i + 1) % n)];
      e.prev = ids[static_cast<std::size_t>(i == 0 ? n - 1 : i - 1)];
    }
    head = n > 0 ? ids[0] : -1;
  }
  if (n < kSortFrom || head < 0) return;

  // One insertion pass: each entry after head, in ring order, moves towards
  // prev while the car there is less far along; passing head makes it head.
  std::int32_t e = At(head).next;
  for (std::int32_t steps = 0; e != head && steps < n; ++steps) {
    // Read before any swap, because SwapWithPrev changes e's next link.
    const std::int32_t following = At(e).next;
    // The strict comparison leaves cars at equal distances in place.
    while (At(At(e).prev).lapDistance < At(e).lapDistance) {
      const bool passesHead = At(e).prev == head;
      SwapWithPrev(e);
      // Beyond the old head lies the tail, which is usually less far along; without the break the
      // entry would go on round the ring.
      if (passesHead) {
        head = e;
        break;
      }
    }
    e = following;
  }
}

void TrackOrderRing::SwapWithPrev(std::int32_t e) {
  const std::int32_t p = At(e).prev;
  const std::int32_t before = At(p).prev;
  const std::int32_t after = At(e).next;
  if (before == e) return;  // a ring of two: the order is the same either way
  // With A, B, C, D in order and e = C, the links become A, C, B, D.
  At(before).next = e;
  At(e).prev = before;
  At(e).next = p;
  At(p).prev = e;
  At(p).next = after;
  At(after).prev = p;
}

void TrackOrderRing::SetDistance(std::int32_t slotId, float d) {
  if (Valid(slotId)) At(slotId).lapDistance = d;
}

void TrackOrderRing::SetCursors(std::int32_t slotId) {
  if (!Valid(slotId)) return;
  cursorBack = slotId;
  cursorAhead = slotId;
}

void TrackOrderRing::SeekNearest(float d) {
  if (head < 0 || At(head).next < 0) return;
  std::int32_t best = head;
  float bestGap = std::fabs(At(head).lapDistance - d);
  for (std::int32_t e = At(head).next, steps = 0; e != head && e >= 0 && steps < kEntries; e = At(e).next, ++steps) {
    const float gap = std::fabs(At(e).lapDistance - d);
    if (gap < bestGap) {
      bestGap = gap;
      best = e;
    }
  }
  cursorBack = best;
  // Both walks step before they read, so NextAhead returns the nearest car first and NextBack the
  // one before it.
  cursorAhead = At(best).prev;
}

std::int32_t TrackOrderRing::NextAhead(float* d) {
  // The ring is circular, so -1 means an unset cursor or unlinked entry; the caller must notice a
  // completed round.
  if (!Valid(cursorAhead) || At(cursorAhead).next < 0) return -1;
  cursorAhead = At(cursorAhead).next;
  *d = At(cursorAhead).lapDistance;
  return At(cursorAhead).slotId;
}

std::int32_t TrackOrderRing::NextBack(float* d) {
  if (!Valid(cursorBack) || At(cursorBack).prev < 0) return -1;
  cursorBack = At(cursorBack).prev;
  *d = At(cursorBack).lapDistance;
  return At(cursorBack).slotId;
}
