#pragma once
// LineOrderList: one line of cars running in formation, from its front to
// its back. Each entry names the car and the car it must follow; race
// control fills the entries, and CheckSpacing works out whom each car
// follows from where the cars are on the track.
//
// The entries and the count are plain data so that race control can build a
// line in place; every operation here reads at most kCapacity entries, so a
// count out of range is never trusted.
#include <array>
#include <cstdint>

class DynMan;

class LineOrderList {
 public:
  static constexpr std::int32_t kCapacity = 104;
  static constexpr std::int16_t kNone = -2;

  struct Entry {
    std::int16_t slotId = kNone;
    std::int16_t followed = kNone;  // the slot id of the car to follow
    float value = -1.0f;            // race control's join time; -1 when cleared
  };

  // Every entry empty, no cars.
  void Clear();
  // The slot id at that position; kNone outside the cars in the line.
  std::int32_t GetSlotId(std::int32_t n) const;
  // Entry n; an index past either end falls back to entry 0.
  Entry& GetEntry(std::int32_t n);
  // The position of the slot's car; kNone when it is not in the line.
  std::int32_t FindIndex(std::int32_t slotId) const;
  // The slot id the car follows; kNone when it is not in the line.
  std::int32_t GetFollowed(std::int32_t slotId) const;
  // Takes the car out; the cars behind move up by one. False when it was
  // not in the line.
  bool Remove(std::int32_t slotId);
  // Gives each car the car it follows (the first car follows nobody) from
  // the cars' distances round the lap and the safety car's, and returns the
  // number of cars. A car keeps its line only while it runs between 80 m
  // behind and 10 m ahead of the car in front; once one car is out of line,
  // so is every car behind it.
  std::int32_t CheckSpacing(DynMan& field);

  // The number of cars in use, whatever the stored count says.
  std::int32_t Used() const;

  std::array<Entry, kCapacity> entries{};
  std::int32_t count = 0;
};
