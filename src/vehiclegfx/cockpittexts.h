#pragma once
// The texts and lamp patterns of the in-car displays: the digital readouts,
// lap and gap times, the clock, the RPM lamps and the standings rows.
#include <cstdint>
#include <functional>
#include <string>

struct CockpitStandingsRow;

namespace cockpittexts {

// "R" in reverse, "N" in neutral, else the gear's number.
std::string Gear(std::int32_t gear);
// The speed (m/s) in km/h (kph) or mph, rounded, at least three digits.
std::string Speed(float metresPerSecond, bool kph);
// " 3/8": a blank, the place, "/" and the number of cars.
std::string Place(std::int32_t place, std::int32_t cars);
// " 4/10", or " 4/--" without a lap limit (totalLaps <= 0); the laps are
// held to the total.
std::string Laps(std::int32_t laps, std::int32_t totalLaps);
// " 1:05.250"; an unknown time (<= 0) " --:--.---".
std::string LapTime(float seconds);
// A gap to a car ahead ("-") or behind ("+"): "-00:01.500" under a lap, else
// " -2 LAPS" (" -1 LAP").
std::string Gap(bool ahead, float seconds, std::int32_t laps);
// The time of day (seconds since midnight) on a 12-hour clock: "1:05 PM",
// "12:30 AM".
std::string Clock(double secondsOfDay);
// "1:02:03" from whole seconds; negative shows 0:00:00.
std::string HoursMinutesSeconds(double seconds);
// The leader's laps on the race information page: "12", or "12 / 20"
// (held to the total) with a lap limit (totalLaps > 0).
std::string LeaderLaps(std::int32_t laps, std::int32_t totalLaps);
// A standings row's time column: the viewed car's best lap; in races the
// gap to the viewed car; in other sessions the difference of the two best
// laps (" 00:00.000" when equal); " --:--.---" when there is nothing to
// show (no time, no gap, a disqualified car).
std::string StandingsTime(const CockpitStandingsRow& row, bool raceSession, float viewedBestLap);
// The fuel aboard: "45/12" litres and the laps it lasts ("/-" unknown), or
// US gallons with one decimal ("11.9/12") in English units.
std::string Fuel(float litres, std::int32_t laps, bool english);
// A temperature (kelvin) as whole degrees Celsius, or Fahrenheit in
// English units.
std::string Degrees(float kelvin, bool english);
// The RPM lamps: the lowest round(rpm / limit x 32) bits; while the limiter
// flag is on, a chasing pattern by round(time x 3) mod 4.
std::uint32_t RpmLedMask(float rpm, float revLimit, bool limiter, double gameTime);
// The rows a standings page shows: min(cars, 5).
std::int32_t StandingsRows(std::int32_t cars);
// The name cut from its end until its measured width is at most maxWidth,
// then to 31 characters.
std::string ShortenName(std::string name, float maxWidth, const std::function<std::int32_t(const std::string&)>& measure);

}  // namespace cockpittexts
