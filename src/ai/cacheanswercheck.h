#pragma once
// CacheAnswerCheck: for tests, a cache that never changes an answer proves it
// over a whole run: while `on`, every answer it gives from memory is worked
// out again without it and compared bit for bit.
#include <cstdint>

struct CacheAnswerCheck {
  bool on = false;
  std::int64_t checked = 0;
  std::int64_t differences = 0;

  void Count(bool same) {
    ++checked;
    if (!same) ++differences;
  }
  void Start() { *this = CacheAnswerCheck{true, 0, 0}; }
};
