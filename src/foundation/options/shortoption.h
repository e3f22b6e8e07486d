#pragma once
// ShortOption: an unsigned 16-bit setting (0 to 65535). Numbers loaded from
// a file are truncated to 16 bits first, then range-checked.
#include <cstdint>

#include "foundation/options/rangedoption.h"

class ShortOption final : public RangedOption<std::uint16_t> {
 protected:
  std::optional<std::uint16_t> FromText(const char* text) const override;
  std::string ToText(std::uint16_t v) const override;
};
