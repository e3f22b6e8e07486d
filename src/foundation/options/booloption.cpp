/*
 * Converts by exact string comparison, so "00" and "false" both read as on.
 */
#include "foundation/options/booloption.h"

#include <cstring>

std::optional<std::uint8_t> BoolOption::FromText(const char* text) const {
  return static_cast<std::uint8_t>(std::strcmp(text, "0") == 0 ? 0 : 1);
}

std::string BoolOption::ToText(std::uint8_t v) const { return v != 0 ? "1" : "0"; }
