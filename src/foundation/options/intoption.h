#pragma once
// IntOption: a signed 32-bit setting, written "%d".
#include <cstdint>

#include "foundation/options/rangedoption.h"

class IntOption final : public RangedOption<std::int32_t> {
 protected:
  std::optional<std::int32_t> FromText(const char* text) const override;
  std::string ToText(std::int32_t v) const override;
};

// The number at the start of a text, the way atol reads it with a 32-bit
// long: leading blanks, an optional sign, then digits up to the first other
// character; no digits give 0, numbers beyond the 32-bit range stop at its
// ends. The integer kinds all read their values with it.
std::int32_t ParseOptionInteger(const char* text);
