#pragma once
// SessionCar: one vehicle slot as the opponent set-up, the starting grid and
// the session simulation read and write it: the slot's own fields, the fields
// of its race-control rules record and the values its computer driver keeps.
// The vehicle slots own the real records; they hand these out through
// SessionSlots (sessionslots.h).
//
// The rules fields are views (references) of a CarRules: the slot's rules
// record when the slot made the car with it, else a plain one the car keeps.
#include <array>
#include <cstdint>
#include <string>

#include "profile/session/carrules.h"
#include "profile/session/sessioncarvalues.h"

struct VehicleMessage;

struct SessionCar : SessionCarValues {
 private:
  // First, so that it exists before the views are bound.
  CarRules ownRules_;
  CarRules* rules_;

 public:
  static constexpr std::int32_t kMaxLapRecords = CarRules::kMaxLapRecords;
  // Control kinds.
  static constexpr std::int32_t kEmpty = SessionCarValues::kEmpty;
  static constexpr std::int32_t kLocalPlayer = 0;
  static constexpr std::int32_t kComputer = 1;
  static constexpr std::int32_t kRemote = 2;
  static constexpr std::int32_t kReplay = 3;
  // Finish status.
  static constexpr std::int32_t kRunning = 0;
  static constexpr std::int32_t kFinished = 1;
  static constexpr std::int32_t kRetired = 2;
  static constexpr std::int32_t kDisqualified = 3;
  // Damage state: a wheel came off.
  static constexpr std::int32_t kWheelOff = 2;

  SessionCar() : SessionCar(ownRules_) {}
  // A car whose rules fields view `rules`, which must outlive it.
  explicit SessionCar(CarRules& rules);
  // A copy keeps its own record (or the one it views) and takes the other
  // car's values, the shared rules values among them.
  SessionCar(const SessionCar& other) : SessionCar() { *this = other; }
  SessionCar& operator=(const SessionCar& other);

  // The record the rules fields view.
  CarRules& Rules() { return *rules_; }
  const CarRules& Rules() const { return *rules_; }

  // The current driver's name ("" for an index outside the four).
  const std::string& CurrentDriverName() const;

  // Race control's operations on the rules record.
  void SetPlace(std::int32_t newPlace) { place = newPlace; }
  // The time of lap `lap` (from 0) in the rules record; -1 when it keeps none.
  void SetLapTime(std::int32_t lap, float time) { rules_->SetLapTime(lap, time); }
  float LapTime(std::int32_t lap) const { return rules_->GetLapTime(lap); }
  // For a retirement message (class 3, type 16) retires a running car
  // (CarRules::Retire) with the message's reason byte and notes its time;
  // ignores any other message.
  void HandleRetireMessage(const VehicleMessage& message);
  // Finishes the car through its rules record (CarRules::SetFinished).
  void Finish();

  // Rules record: views of Rules() under their session-code names.
  std::int32_t& place;
  std::int32_t& startPosition;
  std::array<float, 4>& qualifyingTimes;
  std::int32_t& completedLaps;
  float& bestLap;         // not above 0: none
  float& lastLapEnd;      // session time
  float& lapEndRelative;  // relative to the session start
  std::int32_t& finishStatus;
  std::int32_t& retireReason;
  bool& scored;
};
