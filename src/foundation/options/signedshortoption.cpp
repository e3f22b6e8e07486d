/*
 * Converts a 16-bit signed setting from and to text, wrapping numbers that do not fit.
 */
#include "foundation/options/signedshortoption.h"

#include "foundation/options/intoption.h"

std::optional<std::int16_t> SignedShortOption::FromText(const char* text) const {
  // Keeps the low 16 bits: 40000 becomes -25536.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(ParseOptionInteger(text))));
}

std::string SignedShortOption::ToText(std::int16_t v) const { return std::to_string(v); }
