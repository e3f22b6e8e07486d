#pragma once
// SessionCarValues: the fields of a SessionCar that are the slot's own and its
// computer driver's (not the rules record's): plain values, copied as such.
#include <array>
#include <cstdint>
#include <string>

#include "profile/content/upgradeselection.h"

struct SessionCarValues {
  static constexpr std::size_t kDriverCount = 4;
  static constexpr std::int32_t kEmpty = -1;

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

  // Session time of the retirement message, when the car retired.
  float retireTime = 0.0f;
};
