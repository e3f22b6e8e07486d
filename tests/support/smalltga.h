#pragma once
// A small uncompressed 32-bit TGA picture of one colour: the texture file a
// test's material names, readable by every device.
#include <cstdint>
#include <string>

inline std::string SmallTga(std::uint32_t argb = 0xFF808080u, int side = 2) {
  std::string bytes(18, '\0');
  bytes[2] = 2;  // uncompressed true colour
  bytes[12] = static_cast<char>(side & 0xFF);
  bytes[13] = static_cast<char>(side >> 8);
  bytes[14] = static_cast<char>(side & 0xFF);
  bytes[15] = static_cast<char>(side >> 8);
  bytes[16] = 32;
  bytes[17] = 0x28;  // top-left origin, 8 alpha bits
  for (int n = 0; n < side * side; ++n) {
    for (int shift : {0, 8, 16, 24}) bytes += static_cast<char>((argb >> shift) & 0xFFu);
  }
  return bytes;
}
