// The four sliders of the simple garage page and the setup they make:
// aero, brake and torque balance, anti-sway bars, springs and dampers, and
// the gearing aimed between the shortest and the longest the car allows.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "vehicle/definition/vehiclesetup.h"

namespace {

constexpr int kGearCount = 7;
constexpr double kBrakeBalanceSpan = 0.14;
constexpr double kGearCarry = 0.2;

}  // namespace

void VehicleSetup::SetBasicSetting(int i, float f) {
  if (i < 0 || i >= kBasicValueCount) return;
  Custom = false;
  changed = true;
  basic[static_cast<std::size_t>(i)] = f;
  ApplyBasicSettings();
}

void VehicleSetup::ApplyBasicSettings() {
  const double d = basic[kDownforce];
  const double b = basic[kBalance];
  const double r = basic[kRide];
  const double g = basic[kGearing];

  // Aero.
  const double front = (b - 0.5) * 0.5 + d;
  General(kFW).SetFromFraction(front);
  General(kLeftFenderFlare).SetFromFraction(front);
  General(kRightFenderFlare).SetFromFraction(front);
  General(kRW).SetFromFraction((0.5 - b) * 0.5 + d);

  // Brake bias and torque split move around their defaults.
  for (const int n : {kRearBrake, kRearSplit}) {
    GarageValue& value = General(n);
    const double target = value.ValueAt(value.Default) - kBrakeBalanceSpan / 2.0 + kBrakeBalanceSpan * b;
    value.Setting = value.NearestIndex(target);
  }

  General(kFrontAntiSway).SetFromFraction((1.0 - b + r) * 0.5);
  General(kRearAntiSway).SetFromFraction((r + b) * 0.5);
  for (auto& corner : corners) {
    for (const int k : {kSpring, kSlowBump, kFastBump, kSlowRebound, kFastRebound})
      corner[static_cast<std::size_t>(k)].SetFromFraction(r);
  }

  // Gearing: every gear and the final drive from their defaults.
  for (int n = kFinalDrive; n <= kGear7; ++n) General(n).Setting = General(n).Default;
  std::array<double, kGearCount> defaults{};
  for (int i = 0; i < kGearCount; ++i) defaults[static_cast<std::size_t>(i)] = GetSettingValue(kGear1 + i);
  int top = kGear1;
  for (int n = kGear1; n <= kGear7; ++n) {
    if (General(n).Present) top = n;
  }
  const auto at = [](int gear) { return static_cast<std::size_t>(gear - kGear1); };
  GarageValue& final = General(kFinalDrive);
  GarageValue& first = General(kGear1);
  GarageValue& last = General(top);
  const double low = gearRatios.OverallRatio(0, 0);
  final.Setting = final.Count - 1;
  last.Setting = last.Count - 1;
  const double high = GetSettingValue(top);
  const double defaultFirst = defaults[0];
  const double defaultTop = defaults[at(top)];
  if (defaultFirst <= 0.0 || defaultTop <= 0.0) return;

  double factor = 0.0;
  if (g >= 0.5) {
    const double s = 2.0 * g - 1.0;
    factor = high / defaultTop * s + (1.0 - s);
  } else {
    factor = 2.0 * g + low / defaultFirst * (1.0 - 2.0 * g);
  }
  std::array<double, kGearCount> target{};
  for (int i = 0; i < kGearCount; ++i) target[static_cast<std::size_t>(i)] = defaults[static_cast<std::size_t>(i)] * factor;
  // A zero target (the shortest gearing of a table without ratios) leaves
  // the gears at their defaults.
  if (target[0] <= 0.0 || target[at(top)] <= 0.0) return;
  if (top > kGear1) {
    const double v = 1.0 / target[0];
    const double u = 1.0 / target[at(top)];
    const double m = top - kGear1;
    for (int n = kGear1 + 1; n < top; ++n) {
      double& t = target[at(n)];
      t = (t + 1.0 / (v + (n - kGear1) / m * (u - v))) * 0.5;
    }
  }

  // The final drive that lets the first gear reach its target and the top
  // gear stay under its own; the default's neighbour wins a tie.
  first.Setting = 0;
  double bestCost = 0.0;
  std::int32_t best = -1;
  for (std::int32_t j = 0; j < final.Count; ++j) {
    final.Setting = j;
    const double shortBy = std::max(0.0, target[0] - GetSettingValue(kGear1));
    const double overBy = std::max(0.0, GetSettingValue(top) - target[at(top)]);
    const double cost = std::max(shortBy, overBy);
    const bool nearer = best >= 0 && cost == bestCost && std::abs(j - final.Default) < std::abs(best - final.Default);
    if (best < 0 || cost < bestCost || nearer) {
      best = j;
      bestCost = cost;
    }
  }
  final.Setting = best;

  // Each gear nearest its target, carrying part of the miss to the next; a
  // gear the car does not have stays at its default.
  double carry = 0.0;
  for (int n = kGear1; n <= top; ++n) {
    GarageValue& gear = General(n);
    const double wanted = target[at(n)] + carry;
    std::int32_t chosen = 0;
    double chosenRatio = gearRatios.OverallRatio(0, final.Setting);
    for (std::int32_t index = 1; index < gear.Count; ++index) {
      const double ratio = gearRatios.OverallRatio(index, final.Setting);
      if (std::abs(ratio - wanted) < std::abs(chosenRatio - wanted)) {
        chosen = index;
        chosenRatio = ratio;
      }
    }
    carry = kGearCarry * (chosenRatio - target[at(n)]);
    if (n > kGear1 && chosen <= General(n - 1).Setting) chosen = std::min(General(n - 1).Setting + 1, gear.Count - 1);
    gear.Setting = chosen;
  }
}
