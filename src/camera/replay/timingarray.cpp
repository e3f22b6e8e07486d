/*
 * Keeps one car's lap and sector entries in strictly rising order of b and works out from them
 * what was running at a given time. Add upholds that order, which the binary search in At relies
 * on. At starts from the first entry taken after c, because its b and duration tell when it began.
 */
#include "camera/replay/timingarray.h"

#include <algorithm>
#include <cstddef>

#include "foundation/messages/vehiclemessage.h"

namespace {
constexpr float kUnset = -3.4028235e38f;
constexpr std::size_t kLapLookAhead = 3;
}  // namespace

void TimingArray::Add(const VehicleMessage& record) {
  Entry entry{record.ReadU16(8), record.ReadFloat(0), record.ReadFloat(4)};
  while (!entries_.empty() && entry.b <= entries_.back().b) entries_.pop_back();
  if (entries_.capacity() == entries_.size()) entries_.reserve(std::max<std::size_t>(16, entries_.size() * 2));
  entries_.push_back(entry);
}

TimingValues TimingArray::At(float c) const {
  TimingValues values;
  const auto found =
      std::upper_bound(entries_.begin(), entries_.end(), c, [](float time, const Entry& e) { return time < e.b; });
  if (found == entries_.end()) return values;
  const Entry& entry = *found;
  const std::int32_t kind = entry.Kind();
  if (kind == 0) {
    float d = kUnset;
    if (entry.a > 0.0f) {
      for (auto before = found; before != entries_.begin();) {
        --before;
        if (before->Lap() == entry.Lap() && before->Kind() == 2) {
          // A lap of 90 whose kind 2 entry holds 60 leaves 30 for the last sector.
          d = entry.a - before->a;
          break;
        }
      }
    }
    // With b 190 and d 30 the sector began at 160; it shows from just after 159, with elapsed held
    // at 0 until 160.
    if (d != kUnset && c > entry.b - d - 1.0f) {
      values.sectorKind = 0.0f;
      values.sectorTime = d;
      values.sectorElapsed = std::max(0.0f, c - (entry.b - d));
    }
  } else if (entry.a > 0.0f && entry.a != kUnset && c > entry.b - entry.a - 1.0f) {
    values.sectorKind = static_cast<float>(kind);
    values.sectorTime = entry.a;
    values.sectorElapsed = std::max(0.0f, c - (entry.b - entry.a));
  }
  if (c > entry.b - entry.a - 1.0f) values.lapNumber = static_cast<float>(entry.Lap() + 1);
  auto lap = found;
  // Walks on to the kind 0 entry that closes the lap; the kind is checked again below because the
  // walk can end without finding one.
  for (std::size_t step = 0; step < kLapLookAhead && lap->Kind() != 0 && lap + 1 != entries_.end(); ++step) ++lap;
  if (lap->Kind() == 0 && lap->a > 0.0f && c > lap->b - lap->a - 1.0f) {
    values.lapTime = lap->a;
    values.lapElapsed = std::max(0.0f, c - (lap->b - lap->a));
  }
  return values;
}

bool TimingArray::BestLap(float& time, float& began) const {
  bool found = false;
  for (const Entry& entry : entries_) {
    if (entry.Kind() != 0 || !(entry.a > 0.0f)) continue;
    // Strictly less, so the earlier of two equal laps stays.
    if (!found || entry.a < time) {
      time = entry.a;
      began = entry.b - entry.a;
      found = true;
    }
  }
  return found;
}
