/*
 * Keeps a fixed-capacity list of cars with the distance each had when it was added, and moves a
 * car back once others have passed it. The list is read as a ring: the entry after the last is the
 * first. Loops clamp the count, so a bad value cannot lead outside the array.
 */
#include "racecontrol/caution/frozenorder.h"

#include <algorithm>
#include <cmath>

namespace {

// Into [0, L); L is above 0.
double Wrapped(double d, double lap) {
  // The remainder takes the sign of d: -50 on a lap of 1000 gives -50, then 950.
  const double r = std::fmod(d, lap);
  return r < 0.0 ? r + lap : r;
}

}  // namespace

void FrozenOrder::Add(std::int32_t slotId, double distance) {
  if (count < 0 || count >= kCapacity) return;
  entries[static_cast<std::size_t>(count++)] = {slotId, distance};
}

void FrozenOrder::RemoveIf(const std::function<bool(std::int32_t slotId)>& drop) {
  std::int32_t kept = 0;
  for (std::int32_t n = 0; n < std::clamp(count, 0, kCapacity); ++n) {
    const Entry e = entries[static_cast<std::size_t>(n)];
    // Compacts in place and keeps the order; kept never overtakes n, so no unread entry is
    // overwritten.
    if (!drop(e.slotId)) entries[static_cast<std::size_t>(kept++)] = e;
  }
  count = kept;
}

std::int32_t FrozenOrder::Find(std::int32_t slotId) const {
  for (std::int32_t n = 0; n < std::clamp(count, 0, kCapacity); ++n)
    if (entries[static_cast<std::size_t>(n)].slotId == slotId) return n;
  return -1;
}

void FrozenOrder::FallBack(std::int32_t i, const DistanceOf& now, float lapLength) {
  const std::int32_t size = std::clamp(count, 0, kCapacity);
  if (size <= 1 || i < 0 || i >= size || !(lapLength > 0.0f) || !std::isfinite(lapLength)) return;
  const double lap = lapLength;
  auto at = [this](std::int32_t k) -> Entry& { return entries[static_cast<std::size_t>(k)]; };
  const std::int32_t slowId = at(i).slotId;
  const double slowNow = now(slowId);
  // At most size - 1 moves, enough to drop behind every other car once.
  for (std::int32_t step = 0; step < size - 1; ++step) {
    const std::int32_t n = (i + 1) % size;
    const double gainedNow = std::floor((now(at(n).slotId) - slowNow) / lap);
    const double gainedThen = std::floor((at(n).distance - at(i).distance) / lap);
    // Whole laps are floored: a car 100 behind then gives -1, and 100 ahead now gives 0, so it has
    // passed. Without such a rise the order stands.
    if (!(gainedNow > gainedThen)) return;
    // Halfway between the two cars after the slow one.
    const double a = Wrapped(at(n).distance, lap);
    double b = Wrapped(at((n + 1) % size).distance, lap);
    // With a at 100 and b at 950 on a lap of 1000, b becomes -50 and the midpoint 25, across the
    // line.
    if (a < b) b -= lap;
    double m = (a + b) / 2.0;
    if (m < 0.0) m = Wrapped(m, lap);
    const double r = Wrapped(at(i).distance, lap);
    at(i).distance += m - r;
    // Falling back must not add distance: going from 50 to 925 gives +875, less a lap is -125.
    if (m > r) at(i).distance -= lap;
    if (i == 0 && at(n).distance < at(i).distance) {
      const Entry passed = at(n);
      // The slow car stays at the head and the passed car goes to the tail, its neighbour around
      // the ring.
      for (std::int32_t k = n; k + 1 < size; ++k) at(k) = at(k + 1);
      at(size - 1) = passed;
    } else if (i == size - 1) {
      const Entry slow = at(i);
      for (std::int32_t k = size - 1; k > 1; --k) at(k) = at(k - 1);
      // From the tail, the next car is the head, so the slow car is inserted right behind it.
      at(1) = slow;
      i = 1;
    } else {
      std::swap(at(i), at(n));
      i = n;
    }
  }
}
