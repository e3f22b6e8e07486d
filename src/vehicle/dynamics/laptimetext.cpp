/*
 * Formats a time in seconds as display text, with the same range guard in front of both layouts.
 */
#include "vehicle/dynamics/laptimetext.h"

#include <cmath>
#include <cstdio>

namespace {
// Beyond this a time is no time a display can show.
constexpr double kLongest = 1e9;
}  // namespace

std::string MinutesText(double seconds) {
  // Written as a negated range test so that NaN, which fails both comparisons, also gives the
  // placeholder.
  if (!(seconds >= 0.0 && seconds < kLongest)) return kNoLapTime;
  const auto minutes = static_cast<int>(seconds / 60.0);
  char text[48];
  std::snprintf(text, sizeof text, "%d:%06.3f", minutes, std::fmod(seconds, 60.0));
  return text;
}

std::string HoursText(double seconds) {
  if (!(seconds >= 0.0 && seconds < kLongest)) return kNoLapTime;
  const auto hours = static_cast<int>(seconds / 3600.0);
  // 3725.5 s gives 1 hour, then 125.5 / 60 cut to 2 minutes.
  const auto minutes = static_cast<int>((seconds - 3600.0 * hours) / 60.0);
  char text[64];
  std::snprintf(text, sizeof text, "%d:%02d:%06.3f", hours, minutes, std::fmod(seconds, 60.0));
  return text;
}
