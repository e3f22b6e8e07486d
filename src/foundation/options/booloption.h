#pragma once
// BoolOption: an on/off setting in a byte that carries its own range (as a
// rule 0 to 1; an item whose maximum is 0 can never be switched on). Written
// "1" for any non-zero value, else "0"; read as 0 from the text "0" exactly
// and as 1 from every other non-empty text.
#include <cstdint>

#include "foundation/options/rangedoption.h"

class BoolOption final : public RangedOption<std::uint8_t> {
 protected:
  std::optional<std::uint8_t> FromText(const char* text) const override;
  std::string ToText(std::uint8_t v) const override;
};
