#include "vehicle/definition/garagevalue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "foundation/files/filestream.h"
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
  return ReadSetting(line, settingKey) ? Count - 1 : 0;
}

std::int32_t GarageValue::ReadRange(ConfigLine& line, const char* name, double unitFactor) {
  const std::string range = std::string(name) + "Range";
  const std::string setting = std::string(name) + "Setting";
  return Read(line, range.c_str(), setting.c_str(), unitFactor);
}

bool GarageValue::ReadSetting(ConfigLine& line, const char* settingKey) {
  double setting = Setting;
  if (!ReadModifiedDoubles(line, settingKey, std::span<double>(&setting, 1))) return false;
  // A value still at its single default choice has no range yet: its
  // setting waits for the range that a later line gives.
  Setting = RoundClamped(setting, 0, Count > 1 ? Count - 1 : kMaxInt);
  return true;
}

bool GarageValue::WriteLine(FileStream& file, const char* key) const {
  if (!Present) return true;
  return file.Printf("%s%s=%d//%s\n", Setting == Default ? "//" : "", key, Setting, text);
}

void MakeRangeRelative(double& min, double step, std::int32_t& count) {
  const double growth = std::nearbyint(min / std::max(step, 0.001));
  count = RoundClamped(static_cast<double>(count) + growth, 1, kMaxInt);
  min = 0.0;
}
