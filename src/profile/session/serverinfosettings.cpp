// The session description's settings: filled on the host from its player
// file and multiplayer options, applied on every node.
#include <algorithm>
#include <cmath>

#include "app/multiplayeroptions.h"
#include "profile/playerfile/playerfileitems.h"
#include "profile/session/fixedtextfield.h"
#include "profile/session/ratecodes.h"
#include "profile/session/serverinfo.h"

namespace {

// Indexes into the player file's per-mode items: the host fills the record from kMulti, and Apply
// writes nearly all of the per-mode ones to kCurrent.
constexpr int kMulti = kModeMultiplayer;
constexpr int kCurrent = kModeCurrent;

// Cuts at the last dot only, so "a.b.c" gives "a.b"; a name without a dot stays whole.
std::string WithoutExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

// Masks before shifting, so a value too large for its field wraps instead of spilling into the
// neighbouring fields: Bits(5, 2, 0) gives 1. Callers with a wider or negative range must clamp or
// offset it first.
std::uint32_t Bits(int value, int width, int shift) {
  return (static_cast<std::uint32_t>(value) & ((1u << width) - 1u)) << shift;
}

// The reverse of Bits. The result is never negative, so values that may be below zero are stored
// with an offset that Apply subtracts again.
int Field(std::uint32_t word, int width, int shift) { return static_cast<int>((word >> shift) & ((1u << width) - 1u)); }

// The options' aid levels in the record's table order.
std::array<IntOption*, ServerInfo::kAidCount> AidOptions(MultiplayerOptions& o) {
  return {&o.allowedTractionControl, &o.allowedAntilockBrakes, &o.allowedStabilityControl, &o.allowedAutoShift,
          &o.allowedAutoClutch,      &o.allowedInvulnerability, &o.allowedOppositeLock,     &o.allowedSteeringHelp,
          &o.allowedBrakeHelp,       &o.allowedSpinRecovery,    &o.allowedAutoPit,          &o.allowedAutoLift,
          &o.allowedAutoBlip};
}

// Entry i belongs to bit i + 1 of the permissions byte. Filling and applying both rely on this
// order, so reordering the list changes the meaning of the published bits.
std::array<BoolOption*, 7> PermissionOptions(MultiplayerOptions& o) {
  return {&o.allowSpectators,    &o.allowPassengers,     &o.allowHotswaps,  &o.allowSpectatorChat,
          &o.allowPassengerChat, &o.enableAutodownloads, &o.allowAiToggle};
}

}  // namespace

// An unsuitable name is refused whole, not shortened to its last part: "a/b" gives an empty
// string, not "b".
std::string ServerInfo::PlainContentName(std::string_view name) {
  const std::string text(name);
  if (text.empty() || text == "." || text == ".." || text.find_first_of("/\\:") != std::string::npos) return {};
  return text;
}

// The criterion in bits 30-31 decides how bits 0-21 are read, while the qualifying laps take bits
// 22-29 in both cases. Criterion 0 stores the length in hundredths, so 0.5 is stored as 50; any
// other stores the time in bits 0-10 and the laps in bits 11-21, each up to 2047.
void ServerInfo::FillRaceLength(const PlayerFileItems& player, const MultiplayerOptions& options) {
  const int criteria = player.raceFinishCriteria[kMulti].value;
  raceLength = Bits(criteria, 2, 30) | Bits(options.qualifyingLaps.value, 8, 22);
  if (criteria == 0) {
    raceLength |= Bits(static_cast<int>(std::lround(player.raceLength[kMulti].value * 100.0f)), 22, 0);
  } else {
    raceLength |= Bits(player.raceTime[kMulti].value, 11, 0) | Bits(player.raceLaps[kMulti].value, 11, 11);
  }
}

// Packs the settings field by field, then hands the record to Apply. Several encodings are coarser
// than the settings, so the values in use afterwards can differ from those entered.
void ServerInfo::FillFromSettings(PlayerFileItems& player, MultiplayerOptions& options, std::string_view sessionTitle,
                                  std::string_view track, int freeSettingsDefault) {
  SetFixedText(sessionName, sessionTitle);
  SetFixedText(trackName, WithoutExtension(track));
  SetFixedText(modName, WithoutExtension(player.gameDescription.value.Text()));
  SetFixedText(seasonName, WithoutExtension(player.season.value.Text()));

  FillRaceLength(player, options);
  const int startingTime = player.raceStartingTime[kMulti].value;
  // Times from 0 up are stored in steps of 15, and negative values pass unchanged because dividing
  // -1 by 15 would turn it into time 0. The offset of 3 added below makes room for -3 to -1: 850
  // gives 56, stored as 59 and applied as 840, while -1 is stored as 2 and comes back as -1.
  const int startingCode = startingTime >= 0 ? startingTime / 15 : startingTime;
  sessionTimes = Bits(EncodeMinutes(options.warmupTime.value), 5, 0) |
                 Bits(EncodeMinutes(options.qualifyingTime.value), 5, 5) |
                 Bits(EncodeMinutes(options.practice1Time.value), 5, 10) |
                 Bits(player.raceTimeScale[kMulti].value + 1, 6, 15) | Bits(startingCode + 3, 7, 21) |
                 Bits(player.parcFerme[kMulti].value, 2, 28) | Bits(options.driverSwapSetups.value != 0, 1, 30) |
                 Bits(player.safetyCarCollidable[kMulti].value != 0, 1, 31);
  reserved = 0;
  maxPlayers = static_cast<std::uint8_t>(std::clamp(options.maxMpPlayers.value, 0, 255));
  multipliers = static_cast<std::uint8_t>(Bits(player.fuelConsumptionMultiplier[kMulti].value, 4, 4) |
                                          Bits(player.tireWearMultiplier[kMulti].value, 4, 0));
  damageMultiplier = static_cast<std::uint8_t>(std::clamp(player.damageMultiplier[kMulti].value, 0, 255));
  // Only bits 0-2 are rebuilt; the upper five keep what the record held before.
  failure = static_cast<std::uint8_t>((failure & 0xF8u) | Bits(player.failureRate[kMulti].value, 2, 0) |
                                      Bits(options.mustBeStopped.value != 0, 1, 2));
  rate = SessionRateByte(options.upstreamRatedKbps.value, options.downstreamRatedKbps.value);
  raceFlags = static_cast<std::uint8_t>(Bits(player.flagRules[kMulti].value, 2, 0) |
                                        Bits(player.weather[kMulti].value, 3, 2) |
                                        Bits(player.blueFlags[kMulti].value, 3, 5));
  const int formation = player.formationLap[kMulti].value;
  // A formation lap value of 4 does not fit two bits and would be masked to 0, so it is sent as 2,
  // and 2 is what Apply sets.
  sessionFlags = static_cast<std::uint8_t>(
      Bits(player.reconnaissance[kMulti].value != 0, 1, 0) | Bits(player.gridWalkthrough[kMulti].value, 1, 1) |
      Bits(formation == 4 ? 2 : formation, 2, 2) | Bits(player.fixedSetups.value != 0, 1, 4) |
      Bits(player.fixedUpgrades.value != 0, 1, 5) | Bits(player.privateQualifying[kMulti].value, 2, 6));
  const int free = player.freeSettings[kMulti].value;
  // The -1 is resolved here, so receivers get the actual value and need no default of their own.
  freeSettings = static_cast<std::uint8_t>(free == -1 ? freeSettingsDefault : free);
  const FloatOption& sensitivity = player.unsportsmanlikeSensitivity[kMulti];
  // Scales the sensitivity's own range onto 0 to 255. A value halfway gives 127.5, rounded to 128,
  // which Apply turns back into about 0.502 of the range.
  const float span = sensitivity.maxValue - sensitivity.minValue;
  unsportsmanlike = static_cast<std::uint8_t>(
      std::clamp(std::lround((sensitivity.value - sensitivity.minValue) * 255.0f / span), 0L, 255L));
  // Bit 0 (a dedicated host) is cleared by this program's own host.
  std::uint8_t allowed = 0;
  const auto permissionOptions = PermissionOptions(options);
  for (std::size_t i = 0; i < permissionOptions.size(); ++i) {
    if (permissionOptions[i]->value != 0) allowed |= static_cast<std::uint8_t>(1u << (i + 1));
  }
  permissions = allowed;
  allowedAids.fill(0);
  const auto aids = AidOptions(options);
  for (std::size_t i = 0; i < aids.size(); ++i) SetAid(kAidFields[i], aids[i]->value);
  SetAid(kCrashRecovery, player.crashRecovery[kMulti].value);
  SetAid(kForcedDrivingView, options.forcedDrivingView.value);
  // Whole steps of 5 are kept and the remainder is lost: 12 is stored as 2 and applied as 10. The
  // largest value that can be sent is 255 * 5 = 1275.
  pitOpen = static_cast<std::uint8_t>(std::clamp(player.reconPitOpen.value / 5, 0, 255));
  pitClosed = static_cast<std::uint8_t>(std::clamp(player.reconPitClosed.value / 5, 0, 255));
  const long fade = std::lround(options.collisionFadeThresh.value * 1000.0f);
  collisionFadeMs = static_cast<std::uint16_t>(std::clamp(fade, 0L, 65535L));
  // This writes into the options the record was just filled from: a warm-up of 12 minutes has code
  // 10, so the option itself becomes 10 and the next fill starts from there.
  Apply(player, options);
}

// Unpacks with the same widths, shifts and offsets that the filling code uses, so the two must
// change together. The names, the player limit, the rate, the reserved word and the dedicated host
// bit are not applied here.
void ServerInfo::Apply(PlayerFileItems& player, MultiplayerOptions& options) const {
  player.fuelConsumptionMultiplier[kCurrent].Set(Field(multipliers, 4, 4));
  player.tireWearMultiplier[kCurrent].Set(Field(multipliers, 4, 0));
  player.damageMultiplier[kCurrent].Set(damageMultiplier);
  player.failureRate[kCurrent].Set(Field(failure, 2, 0));
  player.flagRules[kCurrent].Set(Field(raceFlags, 2, 0));
  player.weather[kCurrent].Set(Field(raceFlags, 3, 2));
  player.blueFlags[kCurrent].Set(Field(raceFlags, 3, 5));
  player.reconnaissance[kCurrent].Set(Field(sessionFlags, 1, 0));
  player.gridWalkthrough[kCurrent].Set(Field(sessionFlags, 1, 1));
  player.formationLap[kCurrent].Set(Field(sessionFlags, 2, 2));
  player.fixedSetups.Set(static_cast<std::uint8_t>(Field(sessionFlags, 1, 4)));
  player.privateQualifying[kCurrent].Set(Field(sessionFlags, 2, 6));
  player.freeSettings[kCurrent].Set(freeSettings);
  // Takes off the 1 added when packing, so a stored 0 is a time scale of -1.
  player.raceTimeScale[kCurrent].Set(Field(sessionTimes, 6, 15) - 1);
  const int startingCode = Field(sessionTimes, 7, 21) - 3;
  player.raceStartingTime[kCurrent].Set(startingCode >= 0 ? startingCode * 15 : startingCode);
  player.parcFerme[kCurrent].Set(Field(sessionTimes, 2, 28));
  const int criteria = Field(raceLength, 2, 30);
  player.raceFinishCriteria[kCurrent].Set(criteria);
  // Only the items of the chosen criterion are set; those of the other keep their earlier values
  // in the current copy.
  if (criteria == 0) {
    player.raceLength[kCurrent].Set(static_cast<float>(Field(raceLength, 22, 0)) / 100.0f);
  } else {
    player.raceTime[kCurrent].Set(Field(raceLength, 11, 0));
    player.raceLaps[kCurrent].Set(Field(raceLength, 11, 11));
  }
  player.safetyCarCollidable[kCurrent].Set(static_cast<std::uint8_t>(Field(sessionTimes, 1, 31)));
  player.reconPitOpen.Set(pitOpen * 5);
  player.reconPitClosed.Set(pitClosed * 5);
  FloatOption& sensitivity = player.unsportsmanlikeSensitivity[kMulti];
  // Byte 0 gives this node's minValue and 255 its maxValue, so host and client agree only if their
  // limits are the same.
  sensitivity.Set(sensitivity.minValue + static_cast<float>(unsportsmanlike) / 255.0f *
                                             (sensitivity.maxValue - sensitivity.minValue));

  options.mustBeStopped.Set(static_cast<std::uint8_t>(Field(failure, 1, 2)));
  // 255 laps is the option's own "no limit".
  options.qualifyingLaps.Set(Field(raceLength, 8, 22));
  options.warmupTime.Set(DecodeMinutes(Field(sessionTimes, 5, 0)));
  options.qualifyingTime.Set(DecodeMinutes(Field(sessionTimes, 5, 5)));
  options.practice1Time.Set(DecodeMinutes(Field(sessionTimes, 5, 10)));
  options.driverSwapSetups.Set(static_cast<std::uint8_t>(Field(sessionTimes, 1, 30)));
  player.fixedUpgrades.Set(static_cast<std::uint8_t>(Field(sessionFlags, 1, 5)));
  options.collisionFadeThresh.Set(static_cast<float>(collisionFadeMs) / 1000.0f);
  std::int32_t crashRecovery = 0;
  // Called for the levels and the crash recovery value it fills in; the returned mask is not
  // needed here.
  AllowedAidsMask(options.allowedAidLevels, crashRecovery);
  player.crashRecovery[kCurrent].Set(crashRecovery);
  const auto permissionOptions = PermissionOptions(options);
  for (std::size_t i = 0; i < permissionOptions.size(); ++i) {
    // The shift starts at 1 to pass over the dedicated host bit, matching the way the byte was
    // filled.
    permissionOptions[i]->Set(static_cast<std::uint8_t>((permissions >> (i + 1)) & 1u));
  }
}
