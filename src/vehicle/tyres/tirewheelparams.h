#pragma once
// TireWheelParams: every tyre parameter of one wheel of a compound, held as
// 75 numbers in a fixed order (the index constants below) and the names of
// the brand's three slip curves the wheel uses.
#include <array>
#include <cstdint>

class ConfigLine;

struct TireWheelParams {
  static constexpr int kValueCount = 75;
  static constexpr int kNameSize = 32;  // 31 characters and the zero
  static constexpr int kWearGripCount = 16;

  // Positions in values; a key with several values fills the ones after it.
  enum Index : int {
    kDryLatLong = 0,
    kWetLatLong = 2,
    kRadius = 4,
    kRadiusRPM = 5,  // per rad/s
    kWidth = 6,
    kSpringBase = 7,
    kSpringkPa = 8,
    kDamper = 9,
    kLoadSensLat = 10,
    kLoadSensLong = 13,
    kSpeedEffects = 16,
    kLatPeak = 18,
    kLongPeak = 21,
    kPneumaticTrail = 24,
    kHeatBasePeakSecond = 25,
    kHeatBasePeakFirst = 26,
    kMinSpeed = 27,
    kCamberLatLong = 28,  // first value in radians
    kRollingResistance = 31,
    kHeating = 32,
    kTransfer = 34,
    kHeatDistrib = 37,  // first value in radians
    kAirTreadRate = 39,
    kWearRate = 40,  // the file's value times 3.2
    kWearGrip = 41,  // 16 entries for increasing wear
    kSoftness = 57,
    kAIGripMult = 58,
    kAIPeakSlip = 59,
    kAITireModel = 60,
    kAIWear = 61,
    kWarmUpRate = 62,  // no key
    kAIPitThreshold = 63,
    kTemperatures = 64,     // optimum, reference (Celsius)
    kOptimumPressure = 66,  // base, multiplier
    kGripTempPress = 68,
    kRim = 71,
  };

  TireWheelParams() { Reset(); }
  // Every value and name back to its default.
  void Reset();
  // Reads the keys of one compound line into these parameters; true when a
  // key was found.
  bool ReadKeys(ConfigLine& line);

  double operator[](int index) const { return values[static_cast<std::size_t>(index)]; }

  std::array<double, kValueCount> values{};
  char LatCurve[kNameSize] = {};
  char BrakingCurve[kNameSize] = {};
  char TractiveCurve[kNameSize] = {};
};

// Vertical stiffness of the tyre for a cold gauge pressure in kPa; the
// pressure is first scaled, as a gas would be, from the reference
// temperature to the optimum one.
double TireSpringRate(const TireWheelParams& params, double pressure);
