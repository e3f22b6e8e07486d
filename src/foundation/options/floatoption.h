#pragma once
// FloatOption: a float setting. Saved with "%.5f", or "%.10f" for non-zero
// values under 0.001 in size; parsed like atof. A NaN is
// refused (by Set and when read); infinities are clamped into the range.
#include "foundation/options/rangedoption.h"

class FloatOption final : public RangedOption<float> {
 protected:
  std::optional<float> FromText(const char* text) const override;
  std::string ToText(float v) const override;
};
