#pragma once
// StartOrderEntry: one car, or one stored result of a driver who left, in
// the sorts that build the start order. It carries a copy of the weekend's
// history values, so the sort never reads the records it came from.
#include <array>
#include <cstdint>

// The weekend's history of one car as the start order reads it.
struct SessionHistory {
  float bestPracticeTime = 0.0f;  // not above 0: none
  std::int32_t entryOrder = -1;   // negative: none
  // -1 no time, -2 not eligible, -3 disqualified.
  std::array<float, 4> qualifyingTimes{-1.0f, -1.0f, -1.0f, -1.0f};
  std::array<std::uint8_t, 4> racePlaces{255, 255, 255, 255};  // 255: none
  std::array<float, 4> raceTimes{-1.0f, -1.0f, -1.0f, -1.0f};   // -1: none
};

// A time as a sort key: real times as they are, and the no-time values
// (0, -1, -2, -3) behind all of them, in that order.
double TimeSortKey(double t);

struct StartOrderEntry {
  bool live = false;        // an active car (else a stored result)
  std::int32_t owner = -1;  // the car's slot id, or the stored result's index
  double key = 0.0;
  SessionHistory history;

  static StartOrderEntry FromSlot(std::int32_t slotId, const SessionHistory& history);
  static StartOrderEntry FromRecord(std::int32_t index, const SessionHistory& history);

  // Strict order for std::sort: key ascending, then entry order ascending
  // with a missing entry order last.
  static bool Before(const StartOrderEntry& a, const StartOrderEntry& b);
};
