/*
 * Keeps a setup value as an index into evenly spaced choices and moves that index by slider, by
 * limit or by file line. Within a line the range is read before the setting, because the setting
 * is held to the count known at that moment. The numbers come through the shared key readers, so a
 * key that does not read changes nothing.
 */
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

void GarageValue::SetIndex(std::int32_t index) { Setting = std::clamp(index, 0, std::max(Count - 1, 0)); }

void GarageValue::SetFromFraction(double f) {
  if (std::isnan(f)) f = 0.5;
  f = std::clamp(f, 0.0, 1.0);
  // Splitting the slider at 0.5 keeps the default in the middle wherever it lies: with Count 11
  // and Default 2, f 0.25 gives 1 and f 0.75 gives 8 * 0.5 + 2 = 6.
  const double steps = f >= 0.5 ? static_cast<double>(Count - Default - 1) * (2.0 * f - 1.0) + Default
                                : 2.0 * f * Default;
  SetIndex(RoundClamped(steps, 0, kMaxInt));
}

std::int32_t GarageValue::NearestIndex(double target) const {
  if (Count <= 1 || Step == 0.0 || !std::isfinite(target)) return 0;
  // The two choices around target; the lower index wins a tie.
  const double at = std::clamp((target - Min) / Step, 0.0, static_cast<double>(Count - 1));
  // With Min 10, Step 5 and Count 4, a target of 18 gives at = 1.6, so 15 and 20 are compared and
  // index 2 wins.
  const auto low = static_cast<std::int32_t>(std::floor(at));
  const std::int32_t high = std::min(low + 1, Count - 1);
  const auto first = std::min(low, high);
  const auto second = std::max(low, high);
  return std::fabs(ValueAt(second) - target) < std::fabs(ValueAt(first) - target) ? second : first;
}

namespace {

// An index estimate held to low..high.
std::int32_t HeldIndex(double estimate, std::int32_t low, std::int32_t high) {
  // A NaN would come through the clamp, and converting it to an integer is undefined.
  if (std::isnan(estimate)) return low;
  return static_cast<std::int32_t>(std::clamp(estimate, static_cast<double>(low), static_cast<double>(high)));
}

}  // namespace

void GarageValue::RaiseAbove(double limit, bool orEqual) {
  const auto passed = [&](std::int32_t index) { return orEqual ? ValueAt(index) >= limit : ValueAt(index) > limit; };
  const std::int32_t last = std::max(Count - 1, 0);
  if (Setting >= last || passed(Setting)) return;
  if (Step <= 0.0) {  // the value never grows: the search runs to the end
    Setting = last;
    return;
  }
  // The division lands near the answer and the loops correct it against real values: Min 0, Step
  // 0.5 and limit 1.2 start at index 2 (1.0) and move up to 3 (1.5).
  std::int32_t index = HeldIndex(std::floor((limit - Min) / Step), Setting, last);
  while (index > Setting && passed(index - 1)) --index;
  while (index < last && !passed(index)) ++index;
  Setting = index;
}

void GarageValue::LowerBelow(double limit) {
  if (Setting <= 0 || ValueAt(Setting) < limit) return;
  if (Step <= 0.0) {
    Setting = 0;
    return;
  }
  // With Min 0, Step 0.5 and limit 1.0 the ceiling gives index 2, whose value equals the limit, so
  // the last loop moves down to 1.
  std::int32_t index = HeldIndex(std::ceil((limit - Min) / Step), 0, Setting);
  while (index < Setting && ValueAt(index + 1) < limit) ++index;
  while (index > 0 && ValueAt(index) >= limit) --index;
  Setting = index;
}

std::int32_t GarageValue::Read(ConfigLine& line, const char* rangeKey, const char* settingKey, double unitFactor) {
  if (rangeKey != nullptr) {
    // With unitFactor 0.01 a held Min of 0.05 is offered as 5, so a "+" of 1 makes 6, held as
    // 0.06.
    double range[3] = {Min / unitFactor, Step / unitFactor, static_cast<double>(Count)};
    if (ReadModifiedDoubles(line, rangeKey, range)) {
      Min = range[0] * unitFactor;
      Step = range[1] * unitFactor;
      Count = RoundClamped(range[2], 1, kMaxInt);
    }
  }
  // A value with a single choice returns 0 even when its setting was read.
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
  // An absent value is no failure, so it reports success.
  if (!Present) return true;
  return file.Printf("%s%s=%d//%s\n", Setting == Default ? "//" : "", key, Setting, text);
}

void MakeRangeRelative(double& min, double step, std::int32_t& count) {
  // Min 3, step 0.5 and count 5 grow by 6 to 11 choices, which still end at 5.
  const double growth = std::nearbyint(min / std::max(step, 0.001));
  count = RoundClamped(static_cast<double>(count) + growth, 1, kMaxInt);
  min = 0.0;
}
