#pragma once
// TrackOrderRing: the active cars in a circular list by distance along the
// lap, most advanced first from `head`. `prev` leads to cars further along,
// `next` to cars less far along. Rebuilt from the active list when `head`
// is cleared; re-sorted by one insertion pass per AI step, which is enough
// because the order changes little between steps. Links are entry indices
// (slot ids), -1 for none. Slot ids outside 0..103 are ignored.
#include <array>
#include <cstdint>
#include <span>

class TrackOrderRing {
 public:
  static constexpr std::int32_t kEntries = 104;
  // Below this many cars the ring keeps the active list's order.
  static constexpr std::int32_t kSortFrom = 6;

  struct Entry {
    std::int32_t next = -1;
    std::int32_t prev = -1;
    std::int32_t slotId = -1;
    float lapDistance = 0.0f;
  };

  // The set of cars may have changed: the next Update rebuilds.
  void Reset() { head = -1; }
  // Rebuilds from the active slot ids when needed, then sorts once.
  void Update(std::span<const std::int32_t> activeIds);
  void SetDistance(std::int32_t slotId, float d);
  void SetCursors(std::int32_t slotId);
  // Moves the backward cursor onto the car closest to lap distance d and the
  // forward cursor one place past it; an empty ring is left alone.
  void SeekNearest(float d);
  // The next car of each walk and its lap distance; -1 at the end.
  std::int32_t NextAhead(float* d);
  std::int32_t NextBack(float* d);

  std::array<Entry, kEntries> entries{};
  std::int32_t head = -1;
  std::int32_t cursorBack = -1;
  std::int32_t cursorAhead = -1;

 private:
  static bool Valid(std::int32_t id) { return id >= 0 && id < kEntries; }
  Entry& At(std::int32_t id) { return entries[static_cast<std::size_t>(id)]; }
  // Takes entry `e` out and puts it back just before `before`.
  void SwapWithPrev(std::int32_t e);
};
