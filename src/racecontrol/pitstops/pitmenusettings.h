#pragma once
// What the pit menu reads of the session and of the player's settings, read
// at once where an operation needs them.
#include <cstdint>

struct PitMenuSettings {
  // Every setup value free: no parc fermé holds the car.
  static constexpr std::int32_t kAllFree = 0xFF;
  // Bits of the free-settings mask the menu reads.
  static constexpr std::int32_t kFreeFuelStrategy = 0x8;
  static constexpr std::int32_t kFreeTireCompound = 0x10;
  static constexpr std::int32_t kFreeFrontWing = 0x40;

  // The session, the weather, the steward and the player file as they are now.
  static PitMenuSettings Current();

  bool Restricted() const { return (freeSettings & kAllFree) != kAllFree; }

  std::int32_t sessionType = 1;
  // The weather has reported rain in this session.
  bool rained = false;
  // The mod's free settings while parc fermé holds the car (from the
  // warm-up to the race, unless its rule gives way to rain), else all free.
  std::int32_t freeSettings = kAllFree;
  // The player's "Relative Fuel Strategy", "Measurement Units" (imperial)
  // and "Race Stint Offset" (laps).
  bool relativeFuel = false;
  bool imperial = false;
  float stintOffset = 0.0f;
  // This machine is a client of a network session.
  bool networkClient = false;
};
