/*
 * Turns a key's values from file units into held units, either replacing the held values or
 * adjusting them through a modifier key. Everything is worked out in local arrays first, and held
 * is written only after all values have been read and found finite, so a failed line changes
 * nothing.
 */
#include "vehicle/engine/keylines.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "foundation/base/trace.h"
#include "foundation/files/filestream.h"
#include "foundation/text/configline.h"
#include "vehicle/definition/keyvalues.h"

namespace {

constexpr std::size_t kMaxValues = 8;

// Reads exactly count values of key into out (the line's other keys aside).
bool ReadExactly(ConfigLine& line, const char* key, double* out, std::size_t count) {
  // Targets past count stay null, so one eight-target call serves any count up to kMaxValues.
  double* targets[kMaxValues] = {};
  for (std::size_t i = 0; i < count; ++i) targets[i] = &out[i];
  return line.GetDoublesLong(key, targets[0], targets[1], targets[2], targets[3], targets[4], targets[5], targets[6],
                             targets[7]);
}

}  // namespace

bool ReadUnitValues(ConfigLine& line, const char* key, std::span<double> held, std::span<const ValueUnit> units,
                    bool modifiers) {
  const std::size_t count = held.size();
  if (count == 0 || count > kMaxValues) return false;
  auto unitOf = [&](std::size_t i) { return i < units.size() ? units[i] : ValueUnit{}; };

  double file[kMaxValues] = {};
  if (line.FindKey(key)) {
    if (!ReadExactly(line, key, file, count)) return false;
  } else {
    if (!modifiers) return false;
    const std::string name = key;
    char found = '\0';
    double read[kMaxValues] = {};
    // The first form present wins, in this order: a line with both KEY+ and KEY* applies only
    // KEY+.
    for (const char operation : {'+', '*', '-', '/'}) {
      if (!line.FindKey((name + operation).c_str())) continue;
      if (!ReadExactly(line, (name + operation).c_str(), read, count)) return false;
      found = operation;
      break;
    }
    if (found == '\0') return false;
    for (std::size_t i = 0; i < count; ++i) {
      // Modifiers work in file units: with scale 2 and offset 10, a held 30 goes in as 10, and a
      // combined 15 comes back out as 40.
      const double current = (held[i] - unitOf(i).offset) / unitOf(i).scale;
      file[i] = CombineModified(found, current, read[i]);
    }
  }

  double result[kMaxValues] = {};
  for (std::size_t i = 0; i < count; ++i) {
    result[i] = file[i] * unitOf(i).scale + unitOf(i).offset;
    if (!std::isfinite(result[i])) {
      TRACE(1, "%s: value out of range, line ignored", key);
      return false;
    }
  }
  for (std::size_t i = 0; i < count; ++i) held[i] = result[i];
  return true;
}
