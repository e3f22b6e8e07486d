/*
 * Reads single values of the terrain data file as upper-case text or as checked numbers.
 */
#include "world/terrain/terrainvalues.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "foundation/text/configline.h"
#include "foundation/text/textutil.h"

bool TextValue(ConfigLine& line, const char* key, std::string& out) {
  if (!line.FindKey(key)) return false;
  std::string text(line.value);
  const std::size_t comma = text.find(',');
  if (comma != std::string::npos) text.resize(comma);
  for (char& c : text) c = AsciiToUpper(c);
  out = std::move(text);
  return true;
}

std::optional<double> ConvertNumber(const char* text) {
  if (text == nullptr) return 0.0;
  const double value = std::strtod(text, nullptr);
  // Checked as a double: 1e39 is finite here but lies beyond FLT_MAX, so it gives none.
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) return std::nullopt;
  return value;
}
