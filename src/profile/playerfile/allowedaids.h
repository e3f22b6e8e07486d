#pragma once
// Driving-aid limits in a network session, packed in three bytes. The host
// encodes the maximum level it permits for each aid (from its multiplayer
// options "Allowed Traction Control" through "Forced Driving View") plus its
// MULTI "CrashRecovery"; clients decode them.
//
// Layout (bit 0 the lowest):
//   byte 0: traction control 0-1, antilock brakes 2-3, stability control 4-5,
//           auto shift 6-7
//   byte 1: auto clutch 0, invulnerability 1, opposite lock 2, steering help
//           3-4, brake help 5-6, spin recovery 7
//   byte 2: auto pit 0, auto lift 1, auto blip 2, CrashRecovery 3-4, forced
//           driving view 5-7
#include <array>
#include <cstdint>

class IntOption;
class MultiplayerOptions;
class PlayerFile;

// The option of aid n (0 Traction Control .. 13 Forced Driving View).
const IntOption& AllowedAidOption(const MultiplayerOptions& options, int aid);

std::array<std::uint8_t, 3> PackAllowedAids(const MultiplayerOptions& options, const PlayerFile& playerFile);
// The word's lowest byte is byte 0. Each level is stored in the options'
// allowedAidLevels, limited to its option's range (the values come from
// another machine); CrashRecovery goes through Set into the current copy.
void UnpackAllowedAids(std::uint32_t word, MultiplayerOptions& options, PlayerFile& playerFile);
