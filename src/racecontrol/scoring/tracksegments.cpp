/*
 * Turns a lap length into a segment count; 4100 m gives 20.5 + 1, cut to 21.
 */
#include "racecontrol/scoring/tracksegments.h"

#include <cmath>

std::int32_t TrackSegmentCount(float trackLength) {
  if (!std::isfinite(trackLength) || trackLength <= 0.0f) return 1;
  const float count = trackLength * 0.005f + 1.0f;
  return count >= static_cast<float>(kMaxTrackSegments) ? kMaxTrackSegments : static_cast<std::int32_t>(count);
}
