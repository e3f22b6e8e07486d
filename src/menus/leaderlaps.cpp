/*
 * Turns repeated snapshots of the field into one text line per lap. Update files each newly
 * completed lap in a per-lap list ordered by crossing time, then passes laps whose gap is settled
 * to Line, lowest lap first. The lists and the next lap to report persist between calls, so Reset
 * must come before another race, or the old counts would hide its laps.
 */
#include "menus/leaderlaps.h"

#include <algorithm>
#include <cstdio>

#include "vehicle/dynamics/laptimetext.h"

std::string LapTimeText(float seconds) { return seconds > 0.0f ? MinutesText(seconds) : "-"; }

void LeaderLaps::Reset(std::int32_t lapLimit) {
  lapLimit_ = lapLimit;
  crossings_.clear();
  lapsSeen_.clear();
  nextLine_ = 1;
}

std::vector<std::string> LeaderLaps::Update(const std::vector<LapCar>& field, bool raceOver) {
  for (const LapCar& car : field) {
    if (car.id < 0) continue;
    const auto id = static_cast<std::size_t>(car.id);
    if (lapsSeen_.size() <= id) lapsSeen_.resize(id + 1, 0);
    // Counts start at 0 for a new id, so an unchanged snapshot adds nothing and the lap index
    // below is at least 1.
    if (car.lapsCompleted <= lapsSeen_[id]) continue;
    lapsSeen_[id] = car.lapsCompleted;
    const auto lap = static_cast<std::size_t>(car.lapsCompleted);
    if (crossings_.size() <= lap) crossings_.resize(lap + 1);
    // Several cars may have crossed within one frame: the list keeps the
    // order of their crossing times.
    std::vector<Crossing>& order = crossings_[lap];
    // With 100.0 and 100.5 stored, 100.2 goes between them; equal times keep the order they were
    // added in.
    const auto at = std::upper_bound(order.begin(), order.end(), car.lapStartTime,
                                     [](float time, const Crossing& c) { return time < c.time; });
    order.insert(at, {car.lapStartTime, car.id, car.driver});
  }
  std::vector<std::string> lines;
  while (nextLine_ < crossings_.size() && !crossings_[nextLine_].empty()) {
    const std::vector<Crossing>& lap = crossings_[nextLine_];
    const bool lapped = nextLine_ + 1 < crossings_.size() && !crossings_[nextLine_ + 1].empty();
    const bool othersRunning = std::any_of(field.begin(), field.end(), [&](const LapCar& car) {
      return car.running && car.id != lap.front().id;
    });
    // Leaving the loop, not skipping the lap, keeps later laps from being reported before this
    // one.
    if (lap.size() < 2 && !lapped && othersRunning && !raceOver) break;
    lines.push_back(Line(nextLine_, field));
    ++nextLine_;
  }
  return lines;
}

// The lap needs at least one crossing, since order[0] is read unchecked; Update's loop condition
// ensures it.
std::string LeaderLaps::Line(std::size_t lap, const std::vector<LapCar>& field) const {
  const std::vector<Crossing>& order = crossings_[lap];
  char text[256];
  char lapText[32];
  if (lapLimit_ > 0) {
    std::snprintf(lapText, sizeof lapText, "Lap %zu/%d", lap, lapLimit_);
  } else {
    std::snprintf(lapText, sizeof lapText, "Lap %zu", lap);
  }
  std::string gap;
  if (order.size() >= 2) {
    std::snprintf(text, sizeof text, "+%.3f s to %s", static_cast<double>(order[1].time - order[0].time),
                  order[1].driver.c_str());
    // Copied out because text is overwritten by the full line below.
    gap = text;
  } else if (field.size() > 1) {
    gap = "a lap or more ahead";
  } else {
    gap = "alone";
  }
  const LapCar* fastest = nullptr;
  for (const LapCar& car : field) {
    if (car.bestLap > 0.0f && (fastest == nullptr || car.bestLap < fastest->bestLap)) fastest = &car;
  }
  const std::string best = fastest != nullptr ? LapTimeText(fastest->bestLap) + " " + fastest->driver : "-";
  std::snprintf(text, sizeof text, "%-9s leader %s, %s; fastest lap %s", lapText, order[0].driver.c_str(),
                gap.c_str(), best.c_str());
  return text;
}
