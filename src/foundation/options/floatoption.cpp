/*
 * Converts float settings to and from text by way of double, narrowing only once the size is known
 * to fit.
 */
#include "foundation/options/floatoption.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

std::optional<float> FloatOption::FromText(const char* text) const {
  // Text that starts with no number gives 0 and is accepted as that value.
  const double number = std::strtod(text, nullptr);
  if (std::isnan(number)) return std::nullopt;
  // Beyond the float range the conversion itself is undefined: go to infinity.
  if (std::fabs(number) > FLT_MAX)
    return number < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  return static_cast<float>(number);
}

std::string FloatOption::ToText(float v) const {
  // Five places would cut 0.00012345 to 0.00012; ten keep its digits.
  const char* format = std::fabs(v) >= 0.001f || v == 0.0f ? "%.5f" : "%.10f";
  const int length = std::snprintf(nullptr, 0, format, static_cast<double>(v));
  if (length <= 0) return "0";
  // The extra byte holds the terminator that snprintf writes; the resize drops it.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, static_cast<double>(v));
  text.resize(static_cast<std::size_t>(length));
  return text;
}
