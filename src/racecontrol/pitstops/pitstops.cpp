/*
 * Keeps a table of the cars in the pit lane and decides whether a garaged computer car may leave.
 * SetGarageOccupant fills the table, and MayLeaveGarage drops entries whose driver is no longer on
 * a pit branch while it looks for approaching traffic. Outside races and session type 7,
 * ReleaseFactor then turns session progress, laps run and garage place into a pace. The time of
 * the next release is shared by all cars, so one car's release can delay another's.
 */
#include "racecontrol/pitstops/pitstops.h"

#include <algorithm>

#include "app/game.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/base/randgenerator.h"
#include "racecontrol/pitstops/pitlanedrivers.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/steward.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

namespace {

// A car coming down the lane faster than this, less than this far behind,
// keeps a waiting car in its garage.
constexpr float kBlockingSpeed = 2.0f;
constexpr float kBlockingGap = 55.0f;
constexpr std::int32_t kWaitForRelease = 12;
constexpr std::int32_t kWaitInGarage = 13;
// Windows of the session (seconds after the phase start) that set the pace.
constexpr float kProgressWindow = 3600.0f;
constexpr float kLateWindow = 7200.0f;
constexpr float kDrawWindow = 1300.0f;
// The least time a car's remaining runs are taken to need (seconds).
constexpr float kLeastRunTime = 360.0f;

bool IsRace(std::int32_t type) { return type >= 10 && type <= 13; }

// min(end, start + window) - start, at least 1.
float Window(float start, float end, float window) { return std::max(1.0f, std::min(end, start + window) - start); }

}  // namespace

void PitStops::Init() { occupants_.fill(nullptr); }

void PitStops::Restart() {
  occupants_.fill(nullptr);
  nextReleaseTime = 0.0f;
}

// Leaving clears the entry by id alone, and entering twice simply stores the same car again.
void PitStops::SetGarageOccupant(const Slot& car, bool on) {
  const std::int32_t id = car.Id();
  if (id < 0 || id >= kOccupants) return;
  occupants_[static_cast<std::size_t>(id)] = on ? &car : nullptr;
}

const Slot* PitStops::Occupant(std::int32_t id) const {
  return id >= 0 && id < kOccupants ? occupants_[static_cast<std::size_t>(id)] : nullptr;
}

// The checks run from absolute to statistical: traffic, session type, laps left, then pacing. The
// call changes state, since it prunes occupants and may move nextReleaseTime, so it is not a plain
// query.
bool PitStops::MayLeaveGarage(const Slot& car) {
  PitLaneDrivers& drivers = Linked<PitLaneDrivers>();
  // Every entry of the table, whatever the slot id: a car with a high id
  // in the lane blocks as well as one with a low id.
  std::int32_t inLane = 0;
  for (std::int32_t n = 0; n < kOccupants; ++n) {
    if (occupants_[static_cast<std::size_t>(n)] == nullptr) continue;
    const PitLaneDrivers::Car other = drivers.DriverOf(n);
    if (other.branchId == 0) {
      occupants_[static_cast<std::size_t>(n)] = nullptr;
      continue;
    }
    ++inLane;
    const float gap = drivers.PathGap(car.Id(), n);
    const bool waiting = other.state == kWaitForRelease || other.state == kWaitInGarage;
    // A negative gap is a car behind: one 30 behind at speed 10 blocks, while one 60 behind, or
    // one itself waiting, does not.
    if (gap > -kBlockingGap && gap < 0.0f && !waiting && other.speed > kBlockingSpeed) return false;
  }

  const std::int32_t type = game.sessionType;
  if (IsRace(type) || type == 7) return true;
  const Steward& steward = Linked<Steward>();
  const VehicleRules* rules = Linked<VehicleRulesFactory>().Find(car.Id());
  const std::int32_t laps = rules != nullptr ? rules->lapsCompleted : 0;
  // With a limit of 10 laps, a car with 8 completed stays in because 10 <= 8 + 2. The 64-bit sum
  // cannot overflow.
  if (static_cast<std::int64_t>(steward.raceLapLimit) <= static_cast<std::int64_t>(laps) + 2) return false;

  const std::int32_t free = std::max(0, Linked<DynMan>().ActiveSlotCount() - inLane);
  const float k = type >= 3 && type <= 8 ? 1.0f / 11.0f : 1.0f / 14.0f;
  // The more cars are outside the lane, the smaller this gets: 5 of them in session type 5 give 1
  // - 5/11, about 0.55, and 11 or more give the floor of 0.01.
  const float g = std::max(0.01f, 1.0f - static_cast<float>(free) * k);
  const auto now = static_cast<float>(Linked<VidManService>().SessionClock());
  const float start = steward.phaseStartTime;
  const float progress = (now - start) / Window(start, steward.phaseDeadline, kProgressWindow);

  bool release = false;
  const float x = ReleaseFactor(car, progress, now, g, release);
  if (release) return true;
  float w = x * g * kReleaseGap;
  if (w == 0.0f) w = 0.001f;
  const float draws = Window(start, steward.phaseDeadline, kDrawWindow);
  // With a full 1300 second window this is 325 / w, and w is at most 18, so the one-in-forty draw
  // decides. Only a window under 72 seconds can reach the timed release below.
  if (0.25f * draws / w >= 1.0f) {
    if (randGenerator.Next() % 40 != 0) return false;
    nextReleaseTime = now + kReleaseGap;
    return true;
  }
  if (nextReleaseTime >= now) return false;
  nextReleaseTime = now + kReleaseGap;
  return true;
}

// The pace is chosen by quarter of the progress window. A car behind its planned laps gets a
// factor by garage place, otherwise traffic sets it; in the last quarter the shared release time
// alone can let a car go.
float PitStops::ReleaseFactor(const Slot& car, float progress, float now, float g, bool& release) {
  const VehicleRules* rules = Linked<VehicleRulesFactory>().Find(car.Id());
  const auto laps = static_cast<float>(rules != nullptr ? rules->lapsCompleted : 0);
  const float bestLap = rules != nullptr ? rules->bestLapLapTime : -1.0f;
  const auto planned = static_cast<float>(Linked<PitLaneDrivers>().PlannedStopLap(car.Id()));
  const std::int32_t garage = car.pitGroup;
  const auto byTraffic = [g](float busy) { return g > 0.8f ? 0.8f : g > 0.4f ? busy : 0.01f; };
  if (progress < 0.25f) {
    if (laps < 0.35f * planned) return garage >= 0 && garage <= 3 ? 0.25f : garage >= 4 && garage <= 7 ? 0.7f : 0.85f;
    return byTraffic(0.1f);
  }
  if (progress < 0.5f) {
    if (laps < 0.7f * planned) return garage >= 0 && garage <= 3 ? 0.4f : 0.66f;
    return byTraffic(0.2f);
  }
  if (progress < 0.75f) {
    const Steward& steward = Linked<Steward>();
    // Without rules bestLap is -1 and the product may be negative, so the floor applies. Six laps
    // left at 100 seconds need 600; with 1200 left the factor is 0.5.
    const float need = std::max(kLeastRunTime, (planned - laps) * bestLap);
    const float left = std::max(1.0f, std::min(steward.phaseDeadline, steward.phaseStartTime + kLateWindow) - now);
    const float x = need <= left ? need / left : 1.0f;
    return laps < 0.5f * planned ? 1.0f : x;
  }
  if (nextReleaseTime < now) {
    nextReleaseTime = now + kReleaseGap;
    release = true;
  }
  return 1.0f;
}
