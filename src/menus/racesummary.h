#pragma once
// The table the race watch prints when a race ends: one line per car in
// place order with its laps, total time, gap to the winner (or laps down),
// grid place, best lap (the fastest of the race marked) and status.
#include <cstdint>
#include <string>
#include <vector>

struct SummaryCar {
  std::int32_t place = 0;
  std::string driver;
  std::string car;
  std::int32_t lapsCompleted = 0;
  float totalTime = 0.0f;  // from the start; only for a finished car
  std::int32_t gridPosition = -1;
  float bestLap = -1.0f;
  std::int32_t finishStatus = 0;  // 0 running, 1 finished, 2 retired, 3 disqualified
};

// The heading line first, then the cars in place order.
std::vector<std::string> SummaryTable(std::vector<SummaryCar> field);
