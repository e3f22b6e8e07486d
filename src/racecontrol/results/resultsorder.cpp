/*
 * Sorts the entries by group first and then by lap time or place, with a stable sort so that equal
 * entries stay as gathered.
 */
#include "racecontrol/results/resultsorder.h"

#include <algorithm>

namespace {

constexpr std::int32_t kDisqualified = 3;

// Lower groups come first: scored, then unscored, then disqualified.
int Group(const ResultsEntry& entry) {
  if (entry.finishStatus == kDisqualified) return 2;
  return entry.eligible ? 0 : 1;
}

bool Before(const ResultsEntry& a, const ResultsEntry& b) {
  if (Group(a) != Group(b)) return Group(a) < Group(b);
  if (Group(a) == 2) return a.place < b.place;
  // A negative best lap means none was set; a place decides only when both entries lack one.
  const bool aTimed = a.bestLap >= 0.0f;
  const bool bTimed = b.bestLap >= 0.0f;
  if (aTimed != bTimed) return aTimed;
  return aTimed ? a.bestLap < b.bestLap : a.place < b.place;
}

}  // namespace

void SortResultsOrder(std::vector<ResultsEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(), Before);
}
