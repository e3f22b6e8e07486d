/*
 * Plays out a session in fixed time steps instead of driving it. Each Step advances the clock,
 * draws a lap time for every car still simulated and, once that time has passed, either retires
 * the car or credits its laps and moves it up the order. Step sets lapLimit and sessionType before
 * anything else because Begin, StillSimulated and IsRace depend on them. Lap times and elapsed
 * times are kept by position in the active list, so that order must hold from Begin to Finish.
 * When the session ends or no car is left to simulate, Step calls Finish and returns false.
 */
#include "profile/session/sessionsimulator.h"

#include <algorithm>
#include <cmath>

#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/base/randgenerator.h"
#include "foundation/base/random.h"
#include "foundation/messages/vehiclemessage.h"
#include "profile/playerfile/playerfile.h"
#include "profile/session/sessioncar.h"
#include "profile/session/sessionslots.h"

namespace {

constexpr float kSimulatedStep = 45.0f;
constexpr int kSessionClass = 3;
constexpr int kRetireType = 16;
// Outside races a simulated run is an out-lap, the timed lap and an in-lap.
constexpr std::int32_t kLapsPerRun = 3;

// The reason byte of a mechanical failure: the first band of the draw that
// holds it.
std::uint8_t FailureReason(float draw) {
  struct Band {
    float below;
    std::uint8_t reason;
  };
  // The limits must rise, since the first one above the draw wins: 0.5 is not below 0.45 but is
  // below 0.6, so the reason is 3. Draws from 0.96 up give 0, and 6 is absent because Step uses it
  // for crashes.
  static constexpr Band kBands[] = {{0.3f, 1},  {0.45f, 2}, {0.6f, 3},  {0.75f, 4},
                                    {0.89f, 5}, {0.91f, 7}, {0.93f, 8}, {0.96f, 9}};
  for (const Band& band : kBands) {
    if (draw < band.below) return band.reason;
  }
  return 0;
}

}  // namespace

SessionSimulator::SessionSimulator(const PlayerFile& playerFile) : playerFile_(playerFile) {
  nextLapTime.fill(-1.0f);
  referenceLapTime.fill(-1.0f);
  referenceLapTime[0] = 600.0f;
}

bool SessionSimulator::IsRace() const { return IsRaceSessionType(sessionType); }

// Begin sets these same four values, so a call made before the first Step is overwritten.
void SessionSimulator::SetFailureChecks(bool crash, bool failure, float scale, float step) {
  crashCheck = crash;
  failureCheck = failure;
  failureScale = scale;
  stepTime = step;
}

// Outside races a car needs a whole run of three laps left: with a limit of 10 and 8 laps done it
// stops. The planned stop lap counts only in sessions that are neither race nor qualifying.
bool SessionSimulator::StillSimulated(SessionCar& car) const {
  if (Linked<SessionSlots>().IsPlayerVehicle(car) || car.completedLaps >= lapLimit) return false;
  if (!IsRace() && lapLimit - car.completedLaps < kLapsPerRun) return false;
  if (!IsRace() && !IsQualifyingSessionType(sessionType) && car.completedLaps >= car.plannedStopLap) return false;
  return car.finishStatus == SessionCar::kRunning;
}

void SessionSimulator::Begin(float end) {
  SessionSlots& slots = Linked<SessionSlots>();
  clock = static_cast<float>(slots.SessionClock());
  endTime = end;
  initialised = true;
  referenceLapTime.fill(-1.0f);

  switch (playerFile_.failureRate[kModeCurrent].value) {
    case 1:
      if (IsRace()) {
        const float lengthScale = slots.RaceLengthScale();
        failureCheck = lengthScale != 0.0f;
        // If RaceLengthScale returns 0.5, the failure chance is doubled; a scale of 0 turns the
        // check off instead of dividing by it.
        failureScale = failureCheck ? 1.0f / lengthScale : 0.0f;
      } else {
        failureCheck = true;
        failureScale = 1.0f;
      }
      break;
    case 2:
      failureCheck = true;
      failureScale = 1.0f;
      break;
    default:  // 0 off, 3 none at all
      failureCheck = false;
      failureScale = 0.0f;
      break;
  }
  crashCheck = true;
  stepTime = kSimulatedStep;
  nextLapTime.fill(-1.0f);
  lapElapsed.fill(0.0f);

  bool prepared = false;
  const std::int32_t count = std::min(slots.ActiveCount(), kMaxCars);
  for (std::int32_t i = 0; i < count; ++i) {
    SessionCar* car = slots.Active(i);
    if (car == nullptr || !StillSimulated(*car)) continue;
    if (!prepared) {
      // Runs once, before the first reference lap is read, and not at all when no car is left to
      // simulate.
      slots.PreparePerformanceAll();
      prepared = true;
    }
    referenceLapTime[static_cast<std::size_t>(i)] = car->referenceLapTime;
  }
}

bool SessionSimulator::Step(bool& done, float end) {
  SessionSlots& slots = Linked<SessionSlots>();
  done = false;
  lapLimit = slots.SessionLapCount();
  sessionType = game.sessionType;
  bool running = true;
  bool simulated = false;
  bool finishing = false;
  // An end time of 0 or less means no time limit. The clock is tested before it advances, so the
  // step that crosses the end still runs in full and the next one only finishes.
  if (endTime > 0.0f && endTime <= clock) {
    finishing = true;
    running = false;
  } else if (IsRace()) {
    for (std::int32_t i = 0; i < slots.ActiveCount() && !finishing; ++i) {
      const SessionCar* car = slots.Active(i);
      finishing = car != nullptr && car->finishStatus == SessionCar::kFinished;
    }
  }
  if (!initialised) Begin(end);
  clock += stepTime;

  const std::int32_t count = running ? std::min(slots.ActiveCount(), kMaxCars) : 0;
  for (std::int32_t i = 0; i < count; ++i) {
    SessionCar* car = slots.Active(i);
    if (car == nullptr) continue;
    const auto at = static_cast<std::size_t>(i);
    lapElapsed[at] += stepTime;
    // A car without a reference lap has nothing to draw its laps from.
    if (!StillSimulated(*car) || !(referenceLapTime[at] > 0.0f)) continue;
    simulated = true;
    // A negative entry means no lap is drawn; the drawn time then stays fixed until that lap is
    // over.
    if (nextLapTime[at] < 0.0f) nextLapTime[at] = SampleLapTime(*car, referenceLapTime[at]);
    if (!(lapElapsed[at] > nextLapTime[at])) continue;

    if (const std::int32_t retirement = CheckRetirement(*car, 1.0f); retirement != kKeepGoing) {
      VehicleMessage message;
      message.time = clock;
      message.header = VehicleMessage::MakeHeader(kSessionClass, VehicleMessage::kOrdinary, kRetireType, 1, car->slotId,
                                                  game.sessionType);
      // The class and type must be those HandleRetireMessage accepts, or the car would stay in the
      // session. A retiring car gets no credit for the lap it was on.
      message.WriteU8(0, retirement == kCrash ? 6 : FailureReason(randomSource.NextUnit()));
      slots.StampMessage(message);
      car->HandleRetireMessage(message);
    } else {
      const float lap = nextLapTime[at];
      const float over = lapElapsed[at] - lap;
      // Lap indexes start at 0. In a race, going from 4 to 5 laps stores the time at index 4;
      // elsewhere, going from 0 to 3 stores it at index 1, the middle lap.
      car->completedLaps += IsRace() ? 1 : kLapsPerRun;
      // The timed lap: the last one, or outside races the one before the in-lap.
      car->SetLapTime(car->completedLaps - (IsRace() ? 1 : 2), lap);
      car->lastLapEnd = std::max(0.0f, clock - over);
      if (car->bestLap <= 0.0f || car->bestLap > lap) car->bestLap = lap;
      car->lapEndRelative = clock - slots.SessionStartTime() - over;
      // Comes after the lap count, lap end and best lap are updated, because the comparison reads
      // all three.
      UpdatePlaces(*car);
      if (car->completedLaps >= lapLimit || finishing) {
        car->Finish();
        // The first car to reach the limit ends the race in this very step; Finish then completes
        // the laps the others are on.
        if (IsRace()) running = false;
      }
      // Carries the surplus into the next lap. With 45-second steps a 100-second lap ends at 135,
      // so 35 seconds remain and the lap end is dated 35 seconds before the clock.
      lapElapsed[at] -= lap;
    }
    nextLapTime[at] = -1.0f;
  }

  slots.SetSessionClock(slots.SessionClock() + stepTime);
  if (!running || !simulated) Finish();
  return running && simulated;
}

// Runs once per completed lap or run, and only races can retire a car. Damage is looked at before
// the failure setting, so a car with a lost wheel retires even at setting 3.
std::int32_t SessionSimulator::CheckRetirement(const SessionCar& car, float factor) {
  if (!IsRace()) return kKeepGoing;
  for (const bool attached : car.wheelAttached) {
    if (!attached) return kCrash;
  }
  if (car.damageState == SessionCar::kWheelOff) return kMechanicalFailure;
  if (playerFile_.failureRate[kModeCurrent].value == 3) return kKeepGoing;
  // The chances are per race distance; a draw below a zero chance never
  // happens.
  const float laps = static_cast<float>(std::max(lapLimit, 1));
  // A crash chance of 5 percent over 50 laps is 0.05 / 50 = 0.001 per lap. The failure check makes
  // its own draw: a finish chance of 90 gives 0.1 / 50 = 0.002, times failureScale.
  if (crashCheck && randomSource.NextUnit() < factor * car.crashChance * 0.01f / laps) return kCrash;
  if (failureCheck && randomSource.NextUnit() < factor * (1.0f - car.finishChance * 0.01f) / laps * failureScale) {
    return kMechanicalFailure;
  }
  return kKeepGoing;
}

float SessionSimulator::SampleLapTime(const SessionCar& car, float reference) {
  const float slowness =
      std::clamp(static_cast<float>(randGenerator.Next() % 40) * 0.01f - 0.01f + (1.0f - car.speedRating), 0.0f, 1.0f);
  const float curve = std::pow(slowness, 1.334f);
  const float spread = std::min(1.0f, static_cast<float>(randGenerator.Next() % 50) * 0.01f + 0.5f);
  // With a reference of 100 seconds, zero slowness gives 99.75, and full slowness with a spread of
  // 0.99 gives 124.5. The exponent above 1 keeps small slowness values close to the reference.
  return reference + (curve * spread * reference * 0.25f - 0.25f);
}

// Moves a car up only, to the best place whose holder it beats. In a race more laps win, then the
// earlier lap end; otherwise the lower best lap does. Ties leave the order as it is.
void SessionSimulator::UpdatePlaces(SessionCar& car) {
  if (!car.scored) return;
  const bool race = IsRace();
  const auto beats = [&car, race](const SessionCar& other) {
    if (!other.scored) return true;
    if (race) {
      return car.completedLaps > other.completedLaps ||
             (car.completedLaps == other.completedLaps && other.lastLapEnd > car.lastLapEnd);
    }
    return other.bestLap <= 0.0f || (car.bestLap > 0.0f && other.bestLap > car.bestLap);
  };
  const std::int32_t oldPlace = car.place;
  for (std::int32_t place = 1; place < oldPlace; ++place) {
    SessionCar* other = CarAtPlace(place);
    if (other == &car) return;
    // Walks on past a car it does not beat: a lapped car ahead is still passed.
    if (other == nullptr || !beats(*other)) continue;
    // The car takes this place; the cars down to its old place move back one.
    for (SessionCar* moved : ActiveCars()) {
      // A car going from place 5 to 2 pushes those at 2, 3 and 4 to 3, 4 and 5, so no place is
      // shared or left empty.
      if (moved != &car && moved->place >= place && moved->place < oldPlace) moved->SetPlace(moved->place + 1);
    }
    car.SetPlace(place);
    return;
  }
}

void SessionSimulator::Finish() {
  SessionSlots& slots = Linked<SessionSlots>();
  slots.SessionEndUpdate(1);
  const std::int32_t count = std::min(slots.ActiveCount(), kMaxCars);
  for (std::int32_t i = 0; i < count; ++i) {
    SessionCar* car = slots.Active(i);
    const auto at = static_cast<std::size_t>(i);
    if (car == nullptr || car->finishStatus == SessionCar::kRetired || car->finishStatus == SessionCar::kDisqualified ||
        !(nextLapTime[at] > 0.0f)) {
      continue;
    }
    // The lap the car is on, completed in the time it still needs.
    const float remaining = nextLapTime[at] - lapElapsed[at];
    // A car 45 seconds into a 100-second lap is dated 55 seconds past the clock, which lets
    // UpdatePlaces rank cars by when they would cross the line. No lap time is stored for it.
    car->completedLaps += 1;
    car->lastLapEnd = std::max(0.0f, clock + remaining);
    car->lapEndRelative = clock - slots.SessionStartTime() + remaining;
    car->Finish();
    UpdatePlaces(*car);
    // Drawn laps are used once, even if the end is run again.
    nextLapTime[at] = -1.0f;
  }
  // Catches the cars passed over above, such as the player's or those without a drawn lap, so none
  // is left running.
  for (std::int32_t i = 0; i < count; ++i) {
    SessionCar* car = slots.Active(i);
    if (car != nullptr && car->finishStatus == SessionCar::kRunning) car->Finish();
  }
  slots.ClearMessageQueues();
}
