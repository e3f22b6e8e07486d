#pragma once
// PlayerNodeInfo: what every node of a network session publishes about its
// player. 110 bytes; a node that drives no slot (slot byte 255) publishes
// only the first 33, and a reader of those sees an empty second part.
//
//   0  name (24, NUL-terminated)      26 nationality code    27 flags
//   24 identity number (int16)        28 profile value (32 bits)
//   32 rate byte                      33 slot (255 none)
//   34 vehicle file name (20)         54 livery (24)    78 helmet (24)
//   102 upgrade code (8)
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

class PlayerNodeInfo {
 public:
  static constexpr std::size_t kSize = 110;
  static constexpr std::size_t kShortSize = 33;
  static constexpr std::uint8_t kNoSlot = 255;

  // Flags byte.
  static constexpr std::uint8_t kServerNode = 0x01;
  static constexpr int kParticipationShift = 1;  // 0 spectator, 2 passenger, 3 driver
  static constexpr std::uint8_t kHandover = 0x08;
  static constexpr int kAdminShift = 4;  // 0 none, 1 regular, 2 super
  static constexpr std::uint8_t kKeptFlags = 0xC0;

  std::array<char, 24> name{};
  std::int16_t identity = 0;
  std::uint8_t nationality = 0;
  std::uint8_t flags = 0;
  std::uint32_t profileValue = 0;
  std::uint8_t rate = 0;
  std::uint8_t slot = kNoSlot;
  std::array<char, 20> vehicleName{};
  std::array<char, 24> livery{};
  std::array<char, 24> helmet{};
  std::array<std::uint8_t, 8> upgradeCode{};

  // Name empty, nationality 0, flags down to bits 6-7.
  void Clear();
  // Clear, and the rate of a 14 kbps link.
  void Reset();
  // Reset, and the second part empty: no slot, no names, upgrade code 0.
  void ResetAll();
  // At most 23 characters.
  void SetName(std::string_view text);
  void SetLivery(std::string_view text);
  void SetHelmet(std::string_view text);
  // At most 19 characters, then cut at the last '.'.
  void SetVehicleName(std::string_view text);

  // The bytes to publish; returns how many (33 or 110).
  std::size_t Write(std::span<std::uint8_t, kSize> out) const;
  // Reads 33 or more bytes; false (record unchanged) for fewer.
  bool Read(std::span<const std::uint8_t> in);
};
