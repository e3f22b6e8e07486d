#pragma once
// SessionSimulator: runs the rest of a session that the player skips. The
// menus call Step until it reports the end, pumping window messages and
// redrawing their progress page in between. Each step advances the session
// clock by 45 s; every computer-driven car still in the session draws lap
// times from its reference lap and its driver's speed, may crash or fail
// mechanically at random (by its driver's "Crash" and "CompletedLaps" values
// and the player file's "Failure Rate"), and gets laps, lap times, best laps
// and places updated. It is over at the session's end time, once no car is
// left running, or in a race as soon as the leader takes the flag; the final
// step then brings every remaining car home.
//
// The slots and the session's values come from SessionSlots; random draws
// from the program's generator and random table. Main thread only.
#include <array>
#include <cstdint>

class PlayerFile;
struct SessionCar;

class SessionSimulator {
 public:
  static constexpr std::int32_t kMaxCars = 104;
  // Retirement checks: what happened to the car.
  static constexpr std::int32_t kKeepGoing = 0;
  static constexpr std::int32_t kCrash = 1;
  static constexpr std::int32_t kMechanicalFailure = 2;

  // Defaults: crashes and failures enabled, failure scale 1, 10 s per step,
  // 10 laps, session type 5, clock and end time 0.
  explicit SessionSimulator(const PlayerFile& playerFile);

  // One step of the simulation; true while it goes on and some car is still
  // simulated. done is always set to false. endTime: the session's end
  // relative to its start (0 or less: none), taken by the first step.
  bool Step(bool& done, float endTime);
  // The set-up that the first step runs.
  void Begin(float endTime);
  // In race sessions: kCrash for a car with a wheel no longer attached,
  // kMechanicalFailure for one whose damage state is 2, otherwise a random
  // crash or failure by the driver's values (factor scales both chances);
  // kKeepGoing outside races.
  std::int32_t CheckRetirement(const SessionCar& car, float factor);
  void SetFailureChecks(bool crash, bool failure, float scale, float step);

  // Race control's operations.
  // A lap time around the reference, the slower the lower the driver's speed.
  float SampleLapTime(const SessionCar& car, float reference);
  // The car that completed a lap moves up past the cars it now beats.
  void UpdatePlaces(SessionCar& car);
  // The end: race control's session-end update, every car still running
  // brought home (the lap it is on completed), everybody finished, the
  // message queues emptied.
  void Finish();

  // Index i of these arrays is the car's position in the active list.
  std::array<float, kMaxCars> nextLapTime{};  // -1: not drawn yet
  std::array<float, kMaxCars> lapElapsed{};
  bool crashCheck = true;
  bool failureCheck = true;
  bool initialised = false;
  float failureScale = 1.0f;
  std::array<float, kMaxCars + 1> referenceLapTime{};  // -1: not simulated
  float stepTime = 10.0f;
  float clock = 0.0f;
  float endTime = 0.0f;
  std::int32_t lapLimit = 10;
  std::int32_t sessionType = 5;

 private:
  bool IsRace() const;
  // A car that the steps still simulate: not the player's, laps left,
  // not past its planned pit stop (practice and warm-up), no finish status.
  bool StillSimulated(SessionCar& car) const;

  const PlayerFile& playerFile_;
};
