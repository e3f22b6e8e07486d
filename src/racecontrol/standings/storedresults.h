#pragma once
// StoredResults: the results a network session keeps of drivers who left,
// read one by one from index 0 until none is returned. The start order
// counts them like cars that get no grid position; the session history
// writes their qualifying times. The network session registers its real
// form; the plain form keeps none.
#include <cstdint>

#include "vehicle/startorder/startorderentry.h"

struct StoredResult {
  std::int32_t sessionType = 0;  // the session the result was kept in
  std::int32_t finishStatus = 0;  // 3: disqualified
  bool eligible = true;
  SessionHistory history;
};

class StoredResults {
 public:
  virtual ~StoredResults() = default;
  // The result of that index; null past the last.
  virtual StoredResult* Result(std::int32_t /*index*/) { return nullptr; }
};
