#pragma once
// The three-byte setting pair a sound event carries: a 16-bit word holding
// a small code (bits 14-15 of the word when it is a priority), a gain code
// of 5 bits and a pitch code of 9 bits, then the low byte of a number.
#include <cstddef>
#include <cstdint>

struct VehicleMessage;

struct SettingPair {
  std::int32_t number = 0;  // the byte after the word
  std::int32_t code = 0;    // bits 14-15
  float gain = 0.0f;        // bits 9-13, 0..1
  float pitch = 0.25f;      // bits 0-8, 0.25..4
};

std::uint16_t SettingPairWord(std::int32_t code, float gain, float pitch);
// Writes the pair at offset of the payload.
void PackSettingPair(VehicleMessage& message, std::size_t offset, std::int32_t number, std::int32_t code, float gain,
                     float pitch);
// Reads the pair at offset of the payload.
SettingPair UnpackSettingPair(const VehicleMessage& message, std::size_t offset);
