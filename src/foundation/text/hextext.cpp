/*
 * Reads the hexadecimal number that ends a text, walking backwards from the last character.
 */
#include "foundation/text/hextext.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int kMaxDigits = 8;

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

int ParseHexText(const char* text) {
  if (text == nullptr) return 0;
  std::uint32_t sum = 0;
  const std::size_t length = std::strlen(text);
  for (std::size_t k = 0; k < length && k < kMaxDigits; ++k) {
    const int digit = DigitValue(text[length - 1 - k]);
    // Letters of a word can count as digits: "Code12" gives 0xDE12, because the walk stops only at
    // "o".
    if (digit < 0) break;
    sum |= static_cast<std::uint32_t>(digit) << (4 * k);
  }
  // Eight digits can set the top bit, so "FFFFFFFF" gives -1.
  return static_cast<int>(sum);
}
