#pragma once
// SignedShortOption: a signed 16-bit setting (-32768 to 32767). Numbers
// loaded from a file are truncated to 16 bits first, then range-checked.
#include <cstdint>

#include "foundation/options/rangedoption.h"

class SignedShortOption final : public RangedOption<std::int16_t> {
 protected:
  std::optional<std::int16_t> FromText(const char* text) const override;
  std::string ToText(std::int16_t v) const override;
};
