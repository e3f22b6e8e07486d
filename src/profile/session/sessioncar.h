#pragma once
// SessionCar: one vehicle slot as the opponent set-up, the starting grid and
// the session simulation read and write it: the slot's own fields, the fields
// of its race-control rules record and the values its computer driver keeps.
// The vehicle slots own the real records; they hand these out through
// SessionSlots (sessionslots.h).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "profile/content/upgradeselection.h"

struct VehicleMessage;

struct SessionCar {
  static constexpr std::size_t kDriverCount = 4;
  static constexpr std::int32_t kMaxLapRecords = 1536;
  // Control kinds.
  static constexpr std::int32_t kEmpty = -1;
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

  // The current driver's name ("" for an index outside the four).
  const std::string& CurrentDriverName() const;

  // Race control's operations on the rules record.
  void SetPlace(std::int32_t newPlace) { place = newPlace; }
  // Stores the time of lap `lap` (from 0; up to kMaxLapRecords - 1), the laps
  // before it keeping no time (-1).
  void SetLapTime(std::int32_t lap, float time);
  // The time of lap `lap`; -1 when none was stored.
  float LapTime(std::int32_t lap) const;
  // For a retirement message (class 3, type 16) marks the car retired using
  // the message's reason byte and time; ignores any other message.
  void HandleRetireMessage(const VehicleMessage& message);
  // Finishes the car (status 1) unless it is disqualified.
  void Finish();

  // Slot.
  std::int32_t slotId = 0;
  std::int32_t controlKind = kEmpty;
  std::array<std::string, kDriverCount> driverNames;
  std::int32_t currentDriver = 0;
  std::string vehicleFile;
  std::int32_t vehicleIndex = -1;  // position in the vehicle list
  UpgradeSelection upgrades;
  std::array<bool, 4> wheelAttached{true, true, true, true};
  std::int32_t damageState = 0;

  // Computer driver.
  float speedRating = 1.0f;        // 0..1, 1 the fastest
  float crashChance = 0.0f;        // percent per race distance
  float finishChance = 90.0f;      // "CompletedLaps", percent
  float referenceLapTime = -1.0f;  // seconds; not above 0 when unknown
  std::int32_t plannedStopLap = 0;

  // Rules record.
  std::int32_t place = 0;
  std::int32_t startPosition = 0;
  std::array<float, 4> qualifyingTimes{-1.0f, -1.0f, -1.0f, -1.0f};
  std::int32_t completedLaps = 0;
  std::vector<float> lapTimes;
  float bestLap = -1.0f;        // not above 0: none
  float lastLapEnd = 0.0f;      // session time
  float lapEndRelative = 0.0f;  // relative to the session start
  std::int32_t finishStatus = kRunning;
  std::int32_t retireReason = 0;
  float retireTime = 0.0f;
  bool scored = true;
};
