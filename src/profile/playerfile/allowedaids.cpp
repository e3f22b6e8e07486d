/*
 * Packs the host's driving-aid limits into 24 bits and unpacks them on the receiving side. One
 * field table drives both directions, so a change to it changes both, and the two machines must
 * use the same table. Crash recovery is not a multiplayer option and takes its own branch in each
 * loop.
 */
#include "profile/playerfile/allowedaids.h"

#include <algorithm>

#include "app/multiplayeroptions.h"
#include "profile/playerfile/playerfile.h"

namespace {

constexpr int kCrashRecoveryField = -1;

// One field of the word: the aid it carries (or CrashRecovery), its first
// bit counted from bit 0 of byte 0, and its width.
struct AidField {
  int aid;
  int firstBit;
  int width;
};

constexpr std::array<AidField, 15> kFields = {{
    {0, 0, 2},
    {1, 2, 2},
    {2, 4, 2},
    {3, 6, 2},
    {4, 8, 1},
    {5, 9, 1},
    {6, 10, 1},
    {7, 11, 2},
    {8, 13, 2},
    {9, 15, 1},
    {10, 16, 1},
    {11, 17, 1},
    {12, 18, 1},
    {kCrashRecoveryField, 19, 2},
    {13, 21, 3},
}};

// The position is the aid number used in the field table, so the order must not change.
constexpr std::array<IntOption MultiplayerOptions::*, MultiplayerOptions::kAidCount> kAidOptions = {
    &MultiplayerOptions::allowedTractionControl,  &MultiplayerOptions::allowedAntilockBrakes,
    &MultiplayerOptions::allowedStabilityControl, &MultiplayerOptions::allowedAutoShift,
    &MultiplayerOptions::allowedAutoClutch,       &MultiplayerOptions::allowedInvulnerability,
    &MultiplayerOptions::allowedOppositeLock,     &MultiplayerOptions::allowedSteeringHelp,
    &MultiplayerOptions::allowedBrakeHelp,        &MultiplayerOptions::allowedSpinRecovery,
    &MultiplayerOptions::allowedAutoPit,          &MultiplayerOptions::allowedAutoLift,
    &MultiplayerOptions::allowedAutoBlip,         &MultiplayerOptions::forcedDrivingView,
};

// A width of 3 gives 8 - 1 = 7, the three lowest bits.
constexpr std::uint32_t Mask(int width) { return (1u << width) - 1u; }

}  // namespace

const IntOption& AllowedAidOption(const MultiplayerOptions& options, int aid) {
  // An aid number outside the table is moved to the nearest end, so the reference is valid for any
  // input.
  return options.*kAidOptions[static_cast<std::size_t>(std::clamp(aid, 0, MultiplayerOptions::kAidCount - 1))];
}

std::array<std::uint8_t, 3> PackAllowedAids(const MultiplayerOptions& options, const PlayerFile& playerFile) {
  std::uint32_t word = 0;
  for (const AidField& field : kFields) {
    const std::int32_t value = field.aid == kCrashRecoveryField ? playerFile.crashRecovery[kModeMultiplayer].value
                                                                : AllowedAidOption(options, field.aid).value;
    // The mask keeps a value from spilling into the next field. Brake help at level 2 becomes 2 <<
    // 13 = 0x4000, which is 0x40 in byte 1.
    word |= (static_cast<std::uint32_t>(value) & Mask(field.width)) << field.firstBit;
  }
  return {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word >> 16)};
}

void UnpackAllowedAids(std::uint32_t word, MultiplayerOptions& options, PlayerFile& playerFile) {
  for (const AidField& field : kFields) {
    const auto value = static_cast<std::int32_t>((word >> field.firstBit) & Mask(field.width));
    if (field.aid == kCrashRecoveryField) {
      playerFile.crashRecovery[kModeCurrent].Set(value);
    } else {
      const IntOption& option = AllowedAidOption(options, field.aid);
      // The level goes beside the option, whose own value stays as the local player set it.
      options.allowedAidLevels[static_cast<std::size_t>(field.aid)] =
          std::clamp(value, option.minValue, option.maxValue);
    }
  }
}
