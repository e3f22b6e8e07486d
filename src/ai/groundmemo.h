#pragma once
// GroundMemo: the answers of the ground look-ups near each waypoint, kept
// while one car's reference values are worked out. The line smoothing moves
// one waypoint's point at a time and rebuilds the frames around it, so most
// of its look-ups ask again what was asked a moment ago. An answer is reused
// only for the very same question: the same waypoint, the same bits of the
// point and search offset, and the same hint polygon to start from; so the
// memo never changes an answer (or the hint the waypoint keeps).
//
// While a ScopedGroundMemo lives, FindGround (groundlookup.h) goes through
// its memo.
#include <cstdint>
#include <memory>

#include "ai/aiground.h"
#include "ai/cacheanswercheck.h"

class GroundMemo {
 public:
  // For waypoints 0..waypoints-1, and only the look-ups with this search
  // offset (those of the line points themselves: the probes beside a point
  // move with it, so they are seldom asked twice).
  GroundMemo(std::int32_t waypoints, float searchOffset);
  ~GroundMemo();

  // True with the kept answer (found, and the query's answers and hint when
  // found) for this question; false when it was not kept.
  bool Recall(GroundQuery& query, bool& found) const;
  // Keeps the answer to `asked` (the query before the look-up).
  void Keep(const GroundQuery& asked, const GroundQuery& answer, bool found);

  // Tests: recalled answers against fresh look-ups (process-wide).
  static CacheAnswerCheck check;

  struct Entry;

 private:
  static constexpr int kWays = 4;
  // The row of the question's waypoint when the memo keeps such questions.
  Entry* Row(const GroundQuery& query) const;
  std::int32_t waypoints_;
  std::uint32_t offsetBits_;
  std::unique_ptr<Entry[]> entries_;
  // Per row: the way the next answer takes (round robin).
  std::unique_ptr<std::uint8_t[]> next_;
};

// Makes `memo` the one FindGround uses until the scope ends (the previous
// one, if any, is back then).
class ScopedGroundMemo {
 public:
  explicit ScopedGroundMemo(GroundMemo& memo);
  ~ScopedGroundMemo();
  ScopedGroundMemo(const ScopedGroundMemo&) = delete;
  ScopedGroundMemo& operator=(const ScopedGroundMemo&) = delete;
  static GroundMemo* Active();

 private:
  GroundMemo* previous_;
};
