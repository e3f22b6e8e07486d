/*
 * Formats the final field as text lines in columns. The cars are sorted by place first, since the
 * gap column takes the front car as the winner and the best-lap mark is a pointer into the sorted
 * list.
 */
#include "menus/racesummary.h"

#include <algorithm>
#include <cstdio>

#include "menus/leaderlaps.h"
#include "vehicle/dynamics/laptimetext.h"

namespace {

// Indexed by finishStatus, so the order must follow its values 0 to 3.
constexpr const char* kStatusNames[] = {"Running", "Finished", "Retired", "Disqualified"};
constexpr std::int32_t kFinished = 1;

const char* StatusName(std::int32_t status) {
  return status >= 0 && status < 4 ? kStatusNames[status] : "Unknown";
}

// "h:mm:ss.sss" or "m:ss.sss" for a finished car, else "-".
std::string TotalTimeText(const SummaryCar& car) {
  if (car.finishStatus != kFinished || !(car.totalTime > 0.0f)) return "-";
  return car.totalTime < 3600.0f ? LapTimeText(car.totalTime) : HoursText(car.totalTime);
}

std::string GapText(const SummaryCar& car, const SummaryCar& winner) {
  // The winner is recognised by its address, so both references must point into the same list.
  if (&car == &winner) return "-";
  const std::int32_t down = winner.lapsCompleted - car.lapsCompleted;
  char text[32];
  if (down > 0) {
    std::snprintf(text, sizeof text, "+%d lap%s", down, down == 1 ? "" : "s");
    return text;
  }
  // A time gap needs two final times, so a car that did not finish shows a dash even on the
  // winner's lap.
  if (car.finishStatus != kFinished || winner.finishStatus != kFinished) return "-";
  std::snprintf(text, sizeof text, "+%.3f s", static_cast<double>(car.totalTime - winner.totalTime));
  return text;
}

}  // namespace

std::vector<std::string> SummaryTable(std::vector<SummaryCar> field) {
  std::stable_sort(field.begin(), field.end(),
                   [](const SummaryCar& a, const SummaryCar& b) { return a.place < b.place; });
  const SummaryCar* fastest = nullptr;
  for (const SummaryCar& car : field) {
    // A best lap of 0 or less counts as none; on a tie the car in the better place keeps the mark.
    if (car.bestLap > 0.0f && (fastest == nullptr || car.bestLap < fastest->bestLap)) fastest = &car;
  }
  std::vector<std::string> lines;
  lines.emplace_back(
      "Place  Driver                   Car                        Laps  Total time    Gap         Grid  Best lap     "
      "Status");
  char line[320];
  for (const SummaryCar& car : field) {
    const std::string best = LapTimeText(car.bestLap) + (&car == fastest ? " *" : "");
    const std::string grid = car.gridPosition > 0 ? std::to_string(car.gridPosition) : "-";
    // A name longer than its column pushes the rest to the right, and the buffer's size cuts an
    // overlong line.
    std::snprintf(line, sizeof line, "%5d  %-24s %-26s %4d  %-12s  %-10s  %4s  %-11s  %s", car.place,
                  car.driver.c_str(), car.car.c_str(), car.lapsCompleted, TotalTimeText(car).c_str(),
                  GapText(car, field.front()).c_str(), grid.c_str(), best.c_str(), StatusName(car.finishStatus));
    lines.emplace_back(line);
  }
  return lines;
}
