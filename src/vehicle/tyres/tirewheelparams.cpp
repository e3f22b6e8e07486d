/*
 * Fills one wheel's parameter array from defaults and then from the keys of a text line, and
 * derives the tyre's spring rate from it. Keys that map straight to consecutive positions are
 * driven by a table; the few that fan out, swap, limit or interpolate their values are handled one
 * by one after it. Values are converted to their held units on reading, so users of the array need
 * no conversion of their own, apart from the temperatures, which TireSpringRate turns into Kelvin
 * itself.
 */
#include "vehicle/tyres/tirewheelparams.h"

#include <algorithm>
#include <cfloat>
#include <numbers>
#include <span>

#include "foundation/text/configline.h"
#include "vehicle/definition/keyvalues.h"

namespace {

using P = TireWheelParams;

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// One rad/s is about 9.549 rpm, so a growth per rpm times this is the growth per rad/s: 4e-7
// becomes about 3.82e-6.
constexpr double kRpmToRadiansPerSecond = 9.549296585513721;  // per rpm, as held per rad/s
constexpr double kWearRateScale = 3.2;
constexpr double kCelsiusToKelvin = 273.16;
constexpr double kAtmosphere = 101.325;

struct Default {
  int index;
  std::initializer_list<double> values;
};

const Default kDefaults[] = {
    {P::kDryLatLong, {1.3, 1.3}},
    {P::kWetLatLong, {1.0, 1.0}},
    {P::kRadius, {0.325}},
    {P::kRadiusRPM, {4e-6}},
    {P::kWidth, {0.365}},
    {P::kSpringBase, {50000.0}},
    {P::kSpringkPa, {1000.0}},
    {P::kDamper, {500.0}},
    {P::kLoadSensLat, {-0.00002, 0.1, 45000.0}},
    {P::kLoadSensLong, {-0.00002, 0.1, 45000.0}},
    {P::kSpeedEffects, {0.0, 0.0}},
    {P::kLatPeak, {0.1, 0.2, 30000.0}},
    {P::kLongPeak, {0.1, 0.2, 30000.0}},
    {P::kPneumaticTrail, {0.0}},
    {P::kHeatBasePeakSecond, {0.0, 0.15}},
    {P::kMinSpeed, {13.0}},
    {P::kCamberLatLong, {0.04363323129985824, 0.1, 0.0}},
    {P::kRollingResistance, {1000.0}},
    {P::kHeating, {0.487, 0.01}},
    {P::kTransfer, {0.006, 0.004, 0.0001}},
    {P::kHeatDistrib, {0.18, 36.0}},
    {P::kAirTreadRate, {0.005}},
    {P::kWearRate, {1.1904e-7}},
    {P::kSoftness, {0.5}},
    {P::kAIGripMult, {1.0}},
    {P::kAIPeakSlip, {0.0625}},
    {P::kAITireModel, {-1.0}},
    {P::kAIWear, {1e-8}},
    {P::kWarmUpRate, {6.6e-6}},
    {P::kAIPitThreshold, {0.85}},
    {P::kTemperatures, {90.0, 86.7}},
    {P::kOptimumPressure, {139.0, 0.0}},
    {P::kGripTempPress, {0.9, 0.9, 0.6}},
    {P::kRim, {0.0, 750000.0, 7500.0, 3.0}},
};

// A key whose values go to consecutive places; the first value is scaled.
struct PlainKey {
  const char* key;
  int index;
  int count;
  double firstScale;
};

// No count may exceed 8, the size of the buffer in ReadKeys, and index plus count must stay within
// the places reserved in Index. Some keys share places: "OptimumTemp" sets only the first of the
// two that "Temperatures" sets.
const PlainKey kPlainKeys[] = {
    {"DryLatLong", P::kDryLatLong, 2, 1.0},
    {"WetLatLong", P::kWetLatLong, 2, 1.0},
    {"Radius", P::kRadius, 1, 1.0},
    {"RadiusRPM", P::kRadiusRPM, 1, kRpmToRadiansPerSecond},
    {"Width", P::kWidth, 1, 1.0},
    {"SpringBase", P::kSpringBase, 1, 1.0},
    {"SpringkPa", P::kSpringkPa, 1, 1.0},
    {"Damper", P::kDamper, 1, 1.0},
    {"LoadSensLat", P::kLoadSensLat, 3, 1.0},
    {"LoadSensLong", P::kLoadSensLong, 3, 1.0},
    {"SpeedEffects", P::kSpeedEffects, 2, 1.0},
    {"LatPeak", P::kLatPeak, 3, 1.0},
    {"LongPeak", P::kLongPeak, 3, 1.0},
    {"PneumaticTrail", P::kPneumaticTrail, 1, 1.0},
    {"CamberLatLong", P::kCamberLatLong, 3, kRadiansPerDegree},
    {"RollingResistance", P::kRollingResistance, 1, 1.0},
    {"Heating", P::kHeating, 2, 1.0},
    {"Transfer", P::kTransfer, 3, 1.0},
    {"HeatDistrib", P::kHeatDistrib, 2, kRadiansPerDegree},
    {"AirTreadRate", P::kAirTreadRate, 1, 1.0},
    {"WearRate", P::kWearRate, 1, kWearRateScale},
    {"WearGrip1", P::kWearGrip, 8, 1.0},
    {"WearGrip2", P::kWearGrip + 8, 8, 1.0},
    {"Softness", P::kSoftness, 1, 1.0},
    {"AIGripMult", P::kAIGripMult, 1, 1.0},
    {"AIPeakSlip", P::kAIPeakSlip, 1, 1.0},
    {"AITireModel", P::kAITireModel, 1, 1.0},
    {"AIWear", P::kAIWear, 1, 1.0},
    {"AIPitThreshold", P::kAIPitThreshold, 1, 1.0},
    {"OptimumTemp", P::kTemperatures, 1, 1.0},
    {"Temperatures", P::kTemperatures, 2, 1.0},
    {"OptimumPressure", P::kOptimumPressure, 2, 1.0},
    {"OptimumPressureBase", P::kOptimumPressure, 1, 1.0},
    {"OptimumPressureMult", P::kOptimumPressure + 1, 1, 1.0},
    {"GripTempPress", P::kGripTempPress, 3, 1.0},
    {"Rim", P::kRim, 4, 1.0},
};

}  // namespace

void TireWheelParams::Reset() {
  values.fill(0.0);
  for (const Default& entry : kDefaults) std::copy(entry.values.begin(), entry.values.end(), values.begin() + entry.index);
  // The default grip falls evenly by 0.01953125 per entry, from 0.98046875 at entry 1 to 0.6875 at
  // entry 16.
  for (int i = 1; i <= kWearGripCount; ++i) values[static_cast<std::size_t>(kWearGrip + i - 1)] = 1.0 - i * 0.0625 * 0.3125;
  LatCurve[0] = BrakingCurve[0] = TractiveCurve[0] = '\0';
}

bool TireWheelParams::ReadKeys(ConfigLine& line) {
  bool found = false;
  for (const PlainKey& key : kPlainKeys) {
    double read[8] = {};
    // An unread key leaves the stored values alone, so parameters build up over several lines
    // until the next Reset.
    if (!ReadDoubles(line, key.key, std::span<double>(read, static_cast<std::size_t>(key.count)))) continue;
    read[0] *= key.firstScale;
    std::copy_n(read, key.count, values.begin() + key.index);
    found = true;
  }

  double read[8] = {};
  // One set of three values serves both directions.
  if (ReadDoubles(line, "LoadSens", std::span<double>(read, 3))) {
    std::copy_n(read, 3, values.begin() + kLoadSensLat);
    std::copy_n(read, 3, values.begin() + kLoadSensLong);
    found = true;
  }
  if (ReadDoubles(line, "HeatBasePeak", std::span<double>(read, 2))) {
    // The two values are held in reverse order, the second one at the lower position.
    values[kHeatBasePeakFirst] = read[0];
    values[kHeatBasePeakSecond] = read[1];
    found = true;
  }
  if (ReadDoubles(line, "MinSpeed", std::span<double>(read, 1))) {
    // The lower limit keeps the speed above zero; the upper one keeps it within the range of a
    // float.
    values[kMinSpeed] = std::clamp(read[0], 0.1, static_cast<double>(FLT_MAX));
    found = true;
  }
  if (ReadDoubles(line, "TempAndPressGrip", std::span<double>(read, 2))) {
    // The first value fills two places and the second fills the third.
    values[kGripTempPress] = read[0];
    values[kGripTempPress + 1] = read[0];
    values[kGripTempPress + 2] = read[1];
    found = true;
  }
  if (ReadDoubles(line, "WearGrip", std::span<double>(read, 8))) {
    // The even entries (2, 4, ..., 16) are given; each odd one lies halfway
    // between its neighbours, entry 1 between new tread (1) and entry 2.
    double* grip = values.data() + kWearGrip - 1;  // grip[i] is entry i
    for (int i = 0; i < 8; ++i) grip[2 * (i + 1)] = read[i];
    // Entry 1 is set apart from the loop because grip[0] is not a wear entry but the position
    // before them, kWearRate. Given values starting 0.9, 0.8 produce entries 0.95, 0.9, 0.85, 0.8.
    // The even entries must all be in place before the odd ones are averaged.
    grip[1] = (1.0 + grip[2]) * 0.5;
    for (int i = 3; i < kWearGripCount; i += 2) grip[i] = (grip[i - 1] + grip[i + 1]) * 0.5;
    found = true;
  }
  for (auto [key, name] : {std::pair{"LatCurve", LatCurve}, std::pair{"BrakingCurve", BrakingCurve},
                           std::pair{"TractiveCurve", TractiveCurve}}) {
    // The span carries the buffer size along with the pointer, since the pair holds only a plain
    // char pointer.
    if (line.GetString(key, std::span<char>(name, kNameSize))) found = true;
  }
  return found;
}

double TireSpringRate(const TireWheelParams& params, double pressure) {
  const double optimum = params[P::kTemperatures] + kCelsiusToKelvin;
  const double reference = params[P::kTemperatures + 1] + kCelsiusToKelvin;
  // Gauge pressure is made absolute before scaling and turned back afterwards, as the gas law
  // holds only for absolute pressure and temperature. With the defaults and 139 kPa, 240.325 *
  // 363.16 / 359.86 - 101.325 is about 141.2, for a rate of about 191200. Equal temperatures leave
  // the pressure unchanged.
  const double warm = optimum * (pressure + kAtmosphere) / reference - kAtmosphere;
  return params[P::kSpringBase] + params[P::kSpringkPa] * warm;
}
