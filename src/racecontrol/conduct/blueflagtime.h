#pragma once
// How close (in seconds) a faster car may come before the car ahead of it is
// shown the blue flag, by the session's blue flags setting (1..6).
#include <cstdint>

// shownBefore: the flag was out on the previous step, so it stays out a
// little longer.
float BlueFlagFollowTime(std::int32_t mode, bool qualifying, bool shownBefore);
