#pragma once
// The lap cut into segments of about 200 m for local yellows.
#include <cstdint>

constexpr std::int32_t kMaxTrackSegments = 5000;

// truncate(length x 0.005 + 1), capped at kMaxTrackSegments; 1 for a length
// that is not finite or not above 0.
std::int32_t TrackSegmentCount(float trackLength);
