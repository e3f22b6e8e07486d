#pragma once
// ServerInfo: what a host tells joining clients about its session, again at
// every session start; a 117-byte little-endian record laid out as:
//
//   0 session name (28)  28 track (20)  48 mod (20)  68 season (20)
//   88 race length word  92 session times word  96 reserved
//   100 maximum players  101 fuel (bits 4-7) and tyre wear (0-3) multipliers
//   102 damage multiplier  103 failure rate (0-1), must be stopped (2)
//   104 rate byte  105 flag rules (0-1), weather (2-4), blue flags (5-7)
//   106 reconnaissance (0), grid walkthrough (1), formation lap (2-3), fixed
//       setups (4), fixed upgrades (5), private qualifying (6-7)
//   107 free settings  108 unsportsmanlike sensitivity (0..255 over its range)
//   109 dedicated host (0) and seven permissions (1-7)
//   110 allowed driving aids (3 bytes)  113 pit open / 5  114 pit closed / 5
//   115 collision fade threshold in ms (16 bits)
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class MultiplayerOptions;
class PlayerFileItems;

class ServerInfo {
 public:
  static constexpr std::size_t kSize = 117;
  // The allowed-aids fields, "Allowed Traction Control" to "Allowed Auto
  // Blip": bit offset and width within bytes 110-112 read as one 24-bit
  // value. Then "CrashRecovery" (bits 19-20) and "Forced Driving View" (21-23).
  struct AidField {
    int shift;
    int bits;
  };
  static constexpr int kAidCount = 13;
  static constexpr std::array<AidField, kAidCount> kAidFields{
      {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 1}, {9, 1}, {10, 1}, {11, 2}, {13, 2}, {15, 1}, {16, 1}, {17, 1}, {18, 1}}};
  static constexpr AidField kCrashRecovery{19, 2};
  static constexpr AidField kForcedDrivingView{21, 3};

  std::array<char, 28> sessionName{};
  std::array<char, 20> trackName{};
  std::array<char, 20> modName{};
  std::array<char, 20> seasonName{};
  std::uint32_t raceLength = 0;
  std::uint32_t sessionTimes = 0;
  std::uint32_t reserved = 0;
  std::uint8_t maxPlayers = 0;
  std::uint8_t multipliers = 0;
  std::uint8_t damageMultiplier = 0;
  std::uint8_t failure = 0;
  std::uint8_t rate = 0;
  std::uint8_t raceFlags = 0;
  std::uint8_t sessionFlags = 0;
  std::uint8_t freeSettings = 0;
  std::uint8_t unsportsmanlike = 0;
  std::uint8_t permissions = 0;
  std::array<std::uint8_t, 3> allowedAids{};
  std::uint8_t pitOpen = 0;
  std::uint8_t pitClosed = 0;
  std::uint16_t collisionFadeMs = 0;

  // The defaults of a fresh session: names empty (the season name is kept),
  // 16 players, multipliers 1, damage 100, failure rate 1 and must be
  // stopped, a 14 kbps rate, fade threshold 200 ms, all else 0.
  void Reset();

  // One field of the allowed aids; a value is cut to the field's width.
  int GetAid(AidField field) const;
  void SetAid(AidField field, int value);
  // Fills levels with the ceiling the host puts on each aid (table order
  // 0..12, then the forced driving view at 13) and crashRecovery with its
  // crash recovery value. The answer is the mask server lists show: one bit
  // per aid usable at all (bits 0-12), the forced view in bits 13-15.
  int AllowedAidsMask(std::array<std::int32_t, kAidCount + 1>& levels, std::int32_t& crashRecovery) const;

  // Host side: fills every field from the multiplayer copy of the player
  // file ("MULTI " items) and the multiplayer options; the track name is the
  // scene list's selected entry, freeSettingsDefault race control's value
  // for a "FreeSettings" of -1. Then applies the record here, so the host
  // runs with what it publishes.
  void FillFromSettings(PlayerFileItems& player, MultiplayerOptions& options, std::string_view sessionTitle,
                        std::string_view track, int freeSettingsDefault);
  // The race length word alone from the multiplayer copy of the player
  // file (finish criterion, length, laps, time) and the qualifying laps.
  void FillRaceLength(const PlayerFileItems& player, const MultiplayerOptions& options);
  // Client and host: copies the record's settings into the current copy of
  // the player file ("CURNT " items) and the multiplayer session values
  // (the options' permissions, limits and aid levels).
  void Apply(PlayerFileItems& player, MultiplayerOptions& options) const;
  // A track, mod or season name of the record as a content list may look it
  // up: empty unless it is a plain file name (no folder, no drive, not "."
  // or ".."), since the names come from the host.
  static std::string PlainContentName(std::string_view name);

  void Write(std::span<std::uint8_t, kSize> out) const;
  // False (record unchanged) for fewer than 117 bytes.
  bool Read(std::span<const std::uint8_t> in);
};
