#pragma once
// The three-byte setting pair a sound event carries: a 16-bit word holding
// a small code (bits 14-15 of the word when it is a priority), a gain code
// of 5 bits and a pitch code of 9 bits, then the low byte of a number.
#include <cstddef>
#include <cstdint>

struct VehicleMessage;

std::uint16_t SettingPairWord(std::int32_t code, float gain, float pitch);
// Writes the pair at offset of the payload.
void PackSettingPair(VehicleMessage& message, std::size_t offset, std::int32_t number, std::int32_t code, float gain,
                     float pitch);
