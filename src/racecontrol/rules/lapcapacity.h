#pragma once
// How many lap records a car keeps in a session: one per 8 s of session
// length (halves to the even neighbour), cut to the race lap limit (plus 5
// in races unless there is no limit), at most 1536; 0 for a session length
// that is negative or not a number.
#include <cstdint>

constexpr std::int32_t kMaxLapCapacity = 1536;

std::int32_t LapArrayCapacity(float sessionSeconds, std::int32_t raceLapLimit, bool raceSession);
