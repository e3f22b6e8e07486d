/*
 * Follows each car slot through three marks: seen, moved and stalled. The first frame after the
 * release only stores a car's position; later frames measure against it until the car has moved,
 * and from then on its lap start is what counts.
 */
#include "menus/progresswatch.h"

#include <algorithm>
#include <cmath>

void ProgressWatch::Reset(double lapAllowance) {
  releasedAt_ = -1.0;
  lapAllowance_ = lapAllowance;
  starts_.fill(Start{});
}

std::vector<StalledCar> ProgressWatch::Update(double now, bool released, const std::vector<ProgressCar>& cars) {
  std::vector<StalledCar> stalled;
  if (!released) return stalled;
  if (releasedAt_ < 0.0) releasedAt_ = now;
  const bool due = now - releasedAt_ > kAllowance;
  for (const ProgressCar& car : cars) {
    if (car.id < 0 || car.id >= kSlots) continue;
    Start& start = starts_[static_cast<std::size_t>(car.id)];
    if (!start.seen) {
      start.seen = true;
      start.at = car;
      continue;
    }
    if (start.stalled) continue;
    if (start.moved) {
      // A lap start from before the release counts from the release, so time on the grid is not
      // held against the car.
      if (now - std::max(car.lapStart, releasedAt_) > lapAllowance_) {
        start.stalled = true;
        stalled.push_back({car.id, StallCause::kNoLapProgress});
      }
      continue;
    }
    const double across = std::hypot(car.x - start.at.x, car.z - start.at.z);
    const double drop = start.at.y - car.y;
    // A position that is no number at all has fallen out of the world too.
    const bool fell = !(drop < kFall);
    if (across > kLeastMove && !fell) {
      start.moved = true;
      continue;
    }
    // A fall is reported at once, while standing still has to outlast kAllowance.
    if (!due && !fell) continue;
    start.stalled = true;
    stalled.push_back({car.id, fell ? StallCause::kNoGround : StallCause::kNeverMoved});
  }
  return stalled;
}
