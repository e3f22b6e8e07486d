#include "vehicle/definition/garagevalue.h"

#include <cstdint>
#include <limits>
#include <span>

#include "vehicle/definition/keyvalues.h"

namespace {
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
}  // namespace

void GarageValue::Reset() {
  Min = Step = 0.0;
  Count = 1;
  Setting = Default = 0;
  Present = true;
  Available = Fixed = false;
  text[0] = '\0';
}

std::int32_t GarageValue::Read(ConfigLine& line, const char* rangeKey, const char* settingKey, double unitFactor) {
  if (rangeKey != nullptr) {
    double range[3] = {Min / unitFactor, Step / unitFactor, static_cast<double>(Count)};
    if (ReadModifiedDoubles(line, rangeKey, range)) {
      Min = range[0] * unitFactor;
      Step = range[1] * unitFactor;
      Count = RoundClamped(range[2], 1, kMaxInt);
    }
  }
  double setting = Setting;
  if (!ReadModifiedDoubles(line, settingKey, std::span<double>(&setting, 1))) return 0;
  // A value still at its single default choice has no range yet: its
  // setting waits for the range that a later line gives.
  Setting = RoundClamped(setting, 0, Count > 1 ? Count - 1 : kMaxInt);
  return Count - 1;
}
