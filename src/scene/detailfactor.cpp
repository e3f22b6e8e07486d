/*
 * Derives a target from recent frame times and moves value towards it in steps that grow with the
 * gap and the frame time. At a target rate of 60, middle frames of 1/30 s make framesAtTarget 2
 * and the target 0.5.
 */
#include "scene/detailfactor.h"

#include <algorithm>
#include <cmath>

void DetailFactor::Reset() {
  value = 1.0f;
  ringIndex = 0;
  frameRing.fill(0.0f);
}

void DetailFactor::Update(double frameTime, std::int32_t targetRate, bool menuCovers) {
  if (menuCovers) {
    value = 1.0f;
    return;
  }
  ringIndex = (ringIndex + 1) % 4;
  frameRing[static_cast<std::size_t>(ringIndex)] = static_cast<float>(frameTime);
  // The mean of the two middle frame times: one slow or quick frame alone
  // does not move the detail.
  std::array<float, 4> sorted = frameRing;
  std::sort(sorted.begin(), sorted.end());
  const float middle = (sorted[1] + sorted[2]) * 0.5f;
  const float framesAtTarget = static_cast<float>(targetRate) * middle;
  const float target = framesAtTarget < 1.0f ? 1.0f : std::max(0.5f, 1.0f / framesAtTarget);
  if (target == value) return;
  const float step = (std::fabs(value - target) + 0.01f) * middle;
  if (target < value) {
    // Gaps of 0.05 or less are left alone, so small slowdowns do not shed detail.
    if (value - target > 0.05f) value = std::max(target, value - step);
  } else {
    value = std::min(target, value + 0.2f * step);
  }
}
