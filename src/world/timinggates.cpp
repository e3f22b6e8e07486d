/*
 * Copies the name into a buffer one zeroed byte longer, then compares it with each listed gate in
 * turn.
 */
#include "world/timinggates.h"

#include <cstring>

#include "foundation/text/textutil.h"

std::int32_t TimingGateIndex(const char (&name)[32]) {
  char text[sizeof name + 1] = {};
  std::memcpy(text, name, sizeof name);
  for (std::size_t k = 0; k < kTimingGateNames.size(); ++k)
    if (StrIEqual(text, kTimingGateNames[k])) return static_cast<std::int32_t>(k);
  return -1;
}
