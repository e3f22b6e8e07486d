#pragma once
// FloatOption: a 32-bit float setting. Written "%.5f" when the magnitude is
// at least 0.001 or the value is 0, else "%.10f"; read as atof does. A NaN is
// refused (by Set and when read); infinities are clamped into the range.
#include "foundation/options/rangedoption.h"

class FloatOption final : public RangedOption<float> {
 protected:
  std::optional<float> FromText(const char* text) const override;
  std::string ToText(float v) const override;
};
