/*
 * Converts a 16-bit unsigned setting from and to text, wrapping larger numbers instead of refusing
 * them.
 */
#include "foundation/options/shortoption.h"

#include "foundation/options/intoption.h"

std::optional<std::uint16_t> ShortOption::FromText(const char* text) const {
  // 70000 becomes 4464, and -1 becomes 65535.
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(ParseOptionInteger(text)) & 0xFFFFu);
}

std::string ShortOption::ToText(std::uint16_t v) const { return std::to_string(v); }
