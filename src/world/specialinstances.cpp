/*
 * Finds a gate by comparing a terminated copy of the name, ignoring case, with each known name.
 */
#include "world/specialinstances.h"

#include <cstring>

#include "foundation/text/textutil.h"

std::int32_t SpecialInstanceIndex(const char (&name)[32]) {
  // The extra zero byte ends a name that fills the field.
  char text[sizeof name + 1] = {};
  std::memcpy(text, name, sizeof name);
  for (std::size_t k = 0; k < kSpecialInstanceNames.size(); ++k)
    if (StrIEqual(text, kSpecialInstanceNames[k])) return static_cast<std::int32_t>(k);
  return -1;
}
