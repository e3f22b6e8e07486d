/*
 * Each byte is exclusive-ored with a key made from its index, rotated left and stored at another
 * place; the reverse function fetches it from that place, rotates right and applies the same key.
 */
#include "foundation/files/headerscramble.h"

namespace {

// Plain byte i goes to place (5 i + 3) mod 16: 5 is odd, so every place is taken once.
constexpr int Place(int i) { return (5 * i + 3) & 15; }
// The cast wraps at 256: index 4 gives 165 + 116 = 281, kept as 25.
constexpr std::uint8_t Key(int i) { return static_cast<std::uint8_t>(0xA5 + 29 * i); }
// Stays within 1 .. 7, so both shifts of a rotation are below 8 bits.
constexpr int Rotation(int i) { return i % 7 + 1; }

constexpr std::uint8_t RotateLeft(std::uint8_t value, int bits) {
  return static_cast<std::uint8_t>((value << bits) | (value >> (8 - bits)));
}
constexpr std::uint8_t RotateRight(std::uint8_t value, int bits) {
  return static_cast<std::uint8_t>((value >> bits) | (value << (8 - bits)));
}

}  // namespace

void ScrambleHeader16(const std::uint8_t input[16], std::uint8_t output[16]) {
  // A local result lets input and output be the same array.
  std::uint8_t result[16];
  for (int i = 0; i < 16; ++i) result[Place(i)] = RotateLeft(static_cast<std::uint8_t>(input[i] ^ Key(i)), Rotation(i));
  for (int i = 0; i < 16; ++i) output[i] = result[i];
}

void UnscrambleHeader16(const std::uint8_t input[16], std::uint8_t output[16]) {
  std::uint8_t result[16];
  for (int i = 0; i < 16; ++i) result[i] = static_cast<std::uint8_t>(RotateRight(input[Place(i)], Rotation(i)) ^ Key(i));
  for (int i = 0; i < 16; ++i) output[i] = result[i];
}
