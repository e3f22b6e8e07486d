/*
 * Builds starting orders by giving each entry a numeric key and sorting on it, smallest first.
 * Where several criteria matter they are packed into one double, with the major one scaled by a
 * step larger than the minor one is expected to reach. The order functions take their entries by
 * value, so the caller's list stays unchanged. Numbering is separate: it hands out entry numbers,
 * which the first race later uses to form its groups.
 */
#include "racecontrol/standings/startorder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Must exceed any real time in seconds, or a slow time would spill into the next group or points
// level.
constexpr double kGroupStep = 10000000.0;
constexpr double kOneBehind = 1000000.0;
constexpr double kSetTheTime = 0.000001;

// The qualifying group of an entry by its entry number.
std::size_t GroupOf(const StartOrderEntry& entry, std::int32_t groups) {
  // Widening to 64 bits first keeps abs defined for the lowest 32-bit number. With two groups,
  // even numbers fall in group 0 and odd ones in group 1; groups must not be 0.
  return static_cast<std::size_t>(std::abs(static_cast<std::int64_t>(entry.history.entryOrder)) % groups);
}

double QualifyingKey(const StartOrderEntry& entry, std::size_t session) {
  return TimeSortKey(entry.history.qualifyingTimes[session]);
}

}  // namespace

std::int32_t ThirdRacePoints(std::int32_t place) {
  static constexpr std::array<std::int32_t, 22> kPoints{50, 45, 40, 36, 32, 29, 26, 23, 20, 18, 16,
                                                        14, 12, 10, 8,  7,  6,  5,  4,  3,  2,  1};
  // The range test guards the table: place 1 gives 50, place 22 gives 1, and anything outside
  // gives 0.
  return place >= 1 && place <= 22 ? kPoints[static_cast<std::size_t>(place - 1)] : 0;
}

void SortEntries(std::vector<StartOrderEntry>& entries) {
  std::sort(entries.begin(), entries.end(), StartOrderEntry::Before);
}

std::vector<std::int32_t> NumberEntries(std::span<const StartOrderEntry> entries,
                                        std::span<const std::int32_t> taken) {
  // Sorting a copy keeps the positions of `entries`, which the answer has to follow.
  std::vector<StartOrderEntry> sorted(entries.begin(), entries.end());
  for (StartOrderEntry& entry : sorted) entry.key = TimeSortKey(entry.history.bestPracticeTime);
  SortEntries(sorted);
  std::vector<std::int32_t> held(taken.begin(), taken.end());
  // binary_search below needs the held numbers in ascending order.
  std::sort(held.begin(), held.end());
  std::vector<std::int32_t> numbers(entries.size(), -1);
  std::int32_t candidate = 0;
  // The candidate only moves upward, so no number is given twice. With 0 and 2 taken, the three
  // fastest entries get 1, 3 and 4.
  for (const StartOrderEntry& entry : sorted) {
    while (std::binary_search(held.begin(), held.end(), candidate)) ++candidate;
    // Finds the entry's original position by its live and owner pair, which must be unique: a
    // second entry with the same pair would overwrite the first one's number.
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].live == entry.live && entries[i].owner == entry.owner) numbers[i] = candidate;
    ++candidate;
  }
  return numbers;
}

std::vector<StartOrderEntry> WarmupOrder(std::vector<StartOrderEntry> entries) {
  for (StartOrderEntry& entry : entries) {
    // Starts at infinity so that the smallest of the four session keys wins.
    entry.key = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < 4; ++k) entry.key = std::min(entry.key, QualifyingKey(entry, k));
  }
  SortEntries(entries);
  return entries;
}

std::vector<StartOrderEntry> ShootoutOrder(std::vector<StartOrderEntry> entries) {
  double best1 = std::numeric_limits<double>::infinity();
  double best2 = best1;
  for (const StartOrderEntry& entry : entries) {
    best1 = std::min(best1, QualifyingKey(entry, 0));
    best2 = std::min(best2, QualifyingKey(entry, 1));
  }
  for (StartOrderEntry& entry : entries) {
    const double q1 = entry.history.qualifyingTimes[0];
    const double q2 = entry.history.qualifyingTimes[1];
    // The small allowance lets the car that set the best time match it despite rounding. The first
    // session is tested first, so a car fastest in both is keyed by its first time.
    if (TimeSortKey(q1 - kSetTheTime) <= best1) {
      entry.key = TimeSortKey(q1);
    } else if (TimeSortKey(q2 - kSetTheTime) <= best2) {
      entry.key = TimeSortKey(q2);
    } else {
      entry.key = std::min(TimeSortKey(q1), TimeSortKey(q2) + kOneBehind);
    }
  }
  SortEntries(entries);
  return entries;
}

std::vector<StartOrderEntry> FirstRaceOrder(std::vector<StartOrderEntry> entries, std::int32_t groups) {
  // Only two groups are supported, matching the two-element arrays below; a higher count is held
  // to 2.
  groups = std::clamp(groups, 1, 2);
  std::array<double, 2> best{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  std::array<std::vector<StartOrderEntry>, 2> group;
  for (StartOrderEntry& entry : entries) {
    const std::size_t e = GroupOf(entry, groups);
    const double time = QualifyingKey(entry, e);
    best[e] = std::min(best[e], time);
    // The step puts all of group 1 behind group 0 in the single sort, and each group is still in
    // time order when it is split off.
    entry.key = time + static_cast<double>(e) * kGroupStep;
  }
  SortEntries(entries);
  for (const StartOrderEntry& entry : entries) group[GroupOf(entry, groups)].push_back(entry);
  // On equal best times group 1 leads. With a single group the other list is empty, and the merge
  // returns the sorted entries whichever is called first.
  const std::size_t lead = best[0] < best[1] ? 0 : 1;
  const std::vector<StartOrderEntry>& first = group[lead];
  const std::vector<StartOrderEntry>& second = group[1 - lead];
  std::vector<StartOrderEntry> merged;
  // Runs to the longer group's length, so leftovers follow in order: A1 A2 A3 merged with B1 gives
  // A1 B1 A2 A3.
  for (std::size_t i = 0; i < std::max(first.size(), second.size()); ++i) {
    if (i < first.size()) merged.push_back(first[i]);
    if (i < second.size()) merged.push_back(second[i]);
  }
  // The third session can only swap the first two cars, and only if at least one of them has a
  // time in it.
  if (merged.size() >= 2 &&
      (merged[0].history.qualifyingTimes[2] > 0.0f || merged[1].history.qualifyingTimes[2] > 0.0f) &&
      QualifyingKey(merged[0], 2) > QualifyingKey(merged[1], 2))
    std::swap(merged[0], merged[1]);
  return merged;
}

std::vector<StartOrderEntry> SecondRaceOrder(std::vector<StartOrderEntry> entries) {
  // A larger place gives a smaller key: place 20 gives 235 and goes ahead of place 1 with 254. A
  // stored 255 gives 0 and goes to the front.
  for (StartOrderEntry& entry : entries) entry.key = 255.0 - entry.history.racePlaces[0];
  SortEntries(entries);
  return entries;
}

std::vector<StartOrderEntry> ThirdRaceOrder(std::vector<StartOrderEntry> entries) {
  for (StartOrderEntry& entry : entries) {
    const std::int32_t points =
        ThirdRacePoints(entry.history.racePlaces[0]) + ThirdRacePoints(entry.history.racePlaces[1]);
    // 100 is the most two races can give, so more points mean a smaller key. A first and a second
    // place make 95 points, five steps, and the race time then separates cars on equal points.
    entry.key = TimeSortKey(entry.history.raceTimes[0]) + static_cast<double>(2 * 50 - points) * kGroupStep;
  }
  SortEntries(entries);
  return entries;
}
