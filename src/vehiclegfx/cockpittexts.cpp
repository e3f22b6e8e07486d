/*
 * Turns race and car values into the short strings and lamp bits of the in-car displays. The
 * functions work from their arguments alone and keep nothing between calls, so they may be called
 * in any order. Those with fixed layouts print through Format, and StandingsTime builds its column
 * from LapTime and Gap so that its rows read alike.
 */
#include "vehiclegfx/cockpittexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vehiclegfx/cockpit.h"

namespace cockpittexts {
namespace {

constexpr double kKph = 3.6;
constexpr double kMph = 2.2369363;
constexpr std::size_t kMaxName = 31;

// Text beyond 63 characters is cut by snprintf. The values go through C varargs, so their types
// must match the format: int for %d, double for %f, c_str() for %s.
std::string Format(const char* format, auto... values) {
  char text[64];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

}  // namespace

std::string Gear(std::int32_t gear) {
  if (gear < 0) return "R";
  if (gear == 0) return "N";
  return std::to_string(gear);
}

std::string Speed(float metresPerSecond, bool kph) {
  const double shown = static_cast<double>(metresPerSecond) * (kph ? kKph : kMph);
  // The clamp keeps lround's result within an int, and a speed that is not finite shows as 000. 5
  // km/h reads "005".
  return Format("%.3d", static_cast<int>(std::lround(std::isfinite(shown) ? std::clamp(shown, -1e6, 1e6) : 0.0)));
}

std::string Place(std::int32_t place, std::int32_t cars) { return Format(" %d/%d", place, cars); }

std::string Laps(std::int32_t laps, std::int32_t totalLaps) {
  if (totalLaps <= 0) return Format(" %d/--", laps);
  return Format(" %d/%d", std::min(laps, totalLaps), totalLaps);
}

std::string LapTime(float seconds) {
  // Written as a negation so that NaN is caught too, before the cast to int below.
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) return " --:--.---";
  const int minutes = static_cast<int>(seconds / 60.0f);
  // 65.25 s gives 1 minute and 5.25 s, shown as " 01:05.250".
  return Format(" %.2d:%06.3f", minutes, static_cast<double>(seconds) - minutes * 60.0);
}

// Whole laps win over seconds. The sign comes from ahead alone; that of seconds is dropped.
std::string Gap(bool ahead, float seconds, std::int32_t laps) {
  if (laps >= 1) return Format(ahead ? " -%d %s" : " +%d %s", laps, laps == 1 ? "LAP" : "LAPS");
  const double absolute = std::fabs(static_cast<double>(seconds));
  const int minutes = static_cast<int>(absolute / 60.0);
  return Format(ahead ? "-%.2d:%06.3f" : "+%.2d:%06.3f", minutes, absolute - minutes * 60.0);
}

std::string Clock(double secondsOfDay) {
  // The remainder wraps past midnight: 90000 s is 1:00 AM. Negative times count as midnight.
  const auto minutesOfDay = static_cast<std::int64_t>(std::floor(std::fmod(std::max(secondsOfDay, 0.0), 86400.0) / 60.0));
  const int hour = static_cast<int>(minutesOfDay / 60);
  const int minute = static_cast<int>(minutesOfDay % 60);
  const int shown = hour % 12 == 0 ? 12 : hour % 12;
  return Format("%d:%02d %s", shown, minute, hour < 12 ? "AM" : "PM");
}

std::string HoursMinutesSeconds(double seconds) {
  const auto whole = static_cast<std::int64_t>(std::max(0.0, std::round(seconds)));
  return Format("%d:%02d:%02d", static_cast<int>(whole / 3600), static_cast<int>(whole / 60 % 60),
                static_cast<int>(whole % 60));
}

std::string LeaderLaps(std::int32_t laps, std::int32_t totalLaps) {
  if (totalLaps <= 0) return std::to_string(laps);
  return Format("%d / %d", std::min(laps, totalLaps), totalLaps);
}

std::string StandingsTime(const CockpitStandingsRow& row, bool raceSession, float viewedBestLap) {
  constexpr const char* kUnknown = " --:--.---";
  // Tested first, so the viewed car shows its own best lap even in a race.
  if (row.viewed) return LapTime(row.bestLap);
  if (raceSession) return row.hasGap ? Gap(row.ahead, row.gapTime, row.gapLaps) : kUnknown;
  if (row.disqualified || !(row.bestLap > 0.0f) || !(viewedBestLap > 0.0f)) return kUnknown;
  if (row.bestLap == viewedBestLap) return " 00:00.000";
  // A quicker lap counts as ahead: 83.5 against 85.0 gives "-00:01.500".
  return Gap(row.bestLap < viewedBestLap, row.bestLap - viewedBestLap, 0);
}

std::string Fuel(float litres, std::int32_t laps, bool english) {
  constexpr double kGallonsPerLitre = 0.26417205;
  const std::string lasts = laps >= 0 ? "/" + std::to_string(laps) : "/-";
  const double amount = std::isfinite(litres) ? std::clamp(static_cast<double>(litres), 0.0, 1e6) : 0.0;
  if (english) return Format("%.1f%s", amount * kGallonsPerLitre, lasts.c_str());
  // Litres are cut, not rounded: 45.9 shows as 45.
  return Format("%d%s", static_cast<int>(amount), lasts.c_str());
}

std::string Degrees(float kelvin, bool english) {
  double value = std::isfinite(kelvin) ? std::clamp(static_cast<double>(kelvin), 0.0, 1e6) - 273.16 : 0.0;
  // Both scales meet at -40, so shifting by 40 lets one factor do: 100 becomes 140 x 1.8 - 40 =
  // 212.
  if (english) value = (value + 40.0) * 1.8 - 40.0;
  return Format("%d", static_cast<int>(std::lround(value)));
}

std::uint32_t RpmLedMask(float rpm, float revLimit, bool limiter, double gameTime) {
  if (limiter) {
    static constexpr std::uint32_t kChase[4] = {0x11111111u, 0x22222222u, 0x44444444u, 0x88888888u};
    // The mask keeps the index within 0 to 3, for negative times too.
    return kChase[static_cast<std::int64_t>(std::lround(gameTime * 3.0)) & 3];
  }
  if (!(revLimit > 0.0f)) return 0;
  const double lit = std::round(static_cast<double>(rpm) / revLimit * 32.0);
  if (!(lit > 0.0)) return 0;
  // Handled apart because shifting a 32-bit value by 32 is undefined. 6000 of 8000 rpm gives 24,
  // the low 24 bits.
  if (lit >= 32.0) return 0xFFFFFFFFu;
  return (1u << static_cast<int>(lit)) - 1u;
}

std::int32_t StandingsRows(std::int32_t cars) { return std::clamp(cars, 0, 5); }

std::string ShortenName(std::string name, float maxWidth,
                        const std::function<std::int32_t(const std::string&)>& measure) {
  while (!name.empty() && static_cast<float>(measure(name)) > maxWidth) name.pop_back();
  if (name.size() > kMaxName) name.resize(kMaxName);
  return name;
}

}  // namespace cockpittexts
