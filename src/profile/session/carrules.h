#pragma once
// CarRules: the values of a car's rules record that the session code (grid,
// session simulation, career scoring) shares with race control. Race
// control's per-car record derives from this and is their one home for a
// slot; a SessionCar made on its own keeps a plain CarRules of its own.
#include <array>
#include <cstdint>
#include <vector>

class CarRules {
 public:
  static constexpr std::int32_t kMaxLapRecords = 1536;

  CarRules() = default;
  CarRules(const CarRules&) = default;
  CarRules& operator=(const CarRules&) = default;
  virtual ~CarRules() = default;

  // Lap times by lap index from 0. The plain form keeps up to kMaxLapRecords
  // (earlier laps without a time read -1); race control's record keeps what
  // its lap array holds. -1 for a lap without a time.
  virtual void SetLapTime(std::int32_t lap, float time);
  virtual float GetLapTime(std::int32_t lap) const;
  // How many lap records there are room for (the plain form: those stored).
  virtual std::int32_t LapCapacity() const { return static_cast<std::int32_t>(lapTimes_.size()); }
  // Whether the car led lap `lap` (from 0), by the place its lap record kept
  // when the lap was completed. The plain form keeps no places: never.
  virtual bool LedLap(std::int32_t /*lap*/) const { return false; }

  // A running car retires: finish status 2, and the reason unless one is
  // already noted. False (nothing changed) for a car that has finished, was
  // disqualified or has retired already.
  bool Retire(std::int32_t reason);
  // Notes why the car will retire, unless a reason is noted already.
  void NoteRetirementReason(std::int32_t reason) {
    if (dnfReason == 0) dnfReason = reason;
  }
  // The car takes the flag: finish status 1 unless disqualified. Race
  // control's record judges the car's last conduct first.
  virtual void SetFinished() {
    if (finishStatus != 3) finishStatus = 1;
  }

  std::int32_t place = 0;         // 1 = first; -1 none
  std::int32_t gridPosition = 0;  // start position; -1 none
  // Qualifying sessions 1-4: best lap; -1 none, -2 not eligible, -3 disqualified.
  std::array<float, 4> qualifyingTimes{-1.0f, -1.0f, -1.0f, -1.0f};
  std::int32_t lapsCompleted = 0;
  float bestLap = -1.0f;       // not above 0: none
  float lapStartTime = 0.0f;   // session time at which the current lap began
  float totalTime = 0.0f;      // finish time from the session start
  std::int32_t finishStatus = 0;  // 0 running, 1 finished, 2 retired, 3 disqualified
  std::int32_t dnfReason = 0;     // retirement reason 0..9
  bool eligible = true;           // scored in the session

 private:
  std::vector<float> lapTimes_;
};
