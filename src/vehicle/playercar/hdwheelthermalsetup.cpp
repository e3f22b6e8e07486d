// The tyre's and the brake's thermal coefficients from the compound, the
// wheel's definition and the setup.
#include <algorithm>
#include <cmath>

#include "foundation/base/random.h"
#include "vehicle/definition/garagevalue.h"
#include "vehicle/definition/wheeldefinition.h"
#include "vehicle/playercar/hdwheel.h"
#include "vehicle/tyres/tirewheelparams.h"

namespace {

constexpr double kCelsius = 273.16;
constexpr double kAtmosphere = 101.325;
constexpr double kPi = 3.141592653589793;
// A brake response temperature above this was given by the file.
constexpr double kGivenAbove = -9.999999843067494e17;

// 1/x, or 0 where x is 0 or not finite.
double Reciprocal(double x) { return x != 0.0 && std::isfinite(x) ? 1.0 / x : 0.0; }

}  // namespace

// Reads gaugePressure, treadTemperature and curveNormaliser, so these must be set before the call.
// The closing UpdatePressure replaces gaugePressure with the value for the actual inner air, which
// equals the setup pressure only at the reference temperature.
void HDWheel::SetupTyreThermal(const TireWheelParams& p, double wear, double heat) {
  using P = TireWheelParams;
  TyreThermal& t = tyre;
  t.rollingHeat = p[P::kHeating] * heat;
  t.slidingHeat = p[P::kHeating + 1] * heat * curveNormaliser;
  t.trackConduction = p[P::kTransfer];
  t.airCooling = p[P::kTransfer + 1];
  t.airCoolingPerSpeed = p[P::kTransfer + 2];
  t.innerRate = p[P::kAirTreadRate];
  t.camberSpread = Reciprocal(p[P::kHeatDistrib]);
  t.pressureSpread = Reciprocal(p[P::kHeatDistrib + 1]);
  t.optimumPressureBase = p[P::kOptimumPressure];
  t.optimumPressureSlope = p[P::kOptimumPressure + 1];
  t.pressureSensitivity = p[P::kGripTempPress + 2];
  t.optimumTemperature = p[P::kTemperatures] + kCelsius;
  t.inverseOptimum = Reciprocal(t.optimumTemperature);
  t.coldSlope = -p[P::kGripTempPress] * t.inverseOptimum;
  t.hotSlope = p[P::kGripTempPress + 1] * t.inverseOptimum;
  // This is where the hot slope alone brings the grip loss in UpdateThermal to 1. An optimum of
  // 360 K with a hot coefficient of 4 fails at 450 K.
  t.failTemperature = t.hotSlope > 0.0 ? t.optimumTemperature + 1.0 / t.hotSlope : TyreThermal::kLargest;
  t.referenceTemperature = p[P::kTemperatures + 1] + kCelsius;
  t.wearRate = p[P::kWearRate] * wear * curveNormaliser;
  t.wearTable.grip[0] = 1.0;
  for (int i = 1; i < WearGripTable::kEntries; ++i)
    t.wearTable.grip[static_cast<std::size_t>(i)] = p[P::kWearGrip + i - 1];
  t.SpringBase = p[P::kSpringBase];
  t.SpringkPa = p[P::kSpringkPa];
  t.setupPressure = gaugePressure;
  // A setup pressure of 150 at 350 K gives about 0.718 per kelvin, so air at 364 K reads about
  // 160.
  t.pressureConstant = t.referenceTemperature > 0.0 ? (t.setupPressure + kAtmosphere) / t.referenceTemperature : 0.0;
  t.innerAir = (treadTemperature[0] + treadTemperature[1] + treadTemperature[2]) / 3.0;
  t.tread = 1.0;
  t.wearGrip = 1.0;
  t.failed = 0;
  UpdatePressure();
}

void HDWheel::SetupBrake(const WheelDefinition& d, const GarageValue& disc, double duct, double airCelsius) {
  BrakeThermal& b = brake;
  // Heating and cooling are scaled by the thickest disc on offer, while UpdateBrake divides by the
  // actual thickness. The definition's rates therefore hold for the thickest disc, and one half as
  // thick changes temperature twice as fast.
  const double thickest = disc.Min + (disc.Count - 1) * disc.Step;
  b.maxTorque = std::isfinite(d.BrakeTorque) ? std::max(d.BrakeTorque, 0.0) : 0.0;
  b.availableTorque = b.maxTorque;
  b.optimumLow = d.BrakeOptimumTemp[0] + kCelsius;
  b.optimumHigh = d.BrakeOptimumTemp[1] + kCelsius;
  b.fadeCold = d.BrakeColdTemp > kGivenAbove ? d.BrakeColdTemp + kCelsius : b.optimumLow - d.BrakeFadeRange;
  b.fadeHot = d.BrakeHotTemp > kGivenAbove ? d.BrakeHotTemp + kCelsius : b.optimumHigh + d.BrakeFadeRange;
  // Negative, because the cold limit lies below the optimum; times an equally negative temperature
  // difference it gives an angle from 0 to pi. An empty range gets 0 instead of a division by
  // zero.
  b.coldRate = b.fadeCold < b.optimumLow ? kPi / (b.fadeCold - b.optimumLow) : 0.0;
  b.hotRate = b.fadeHot > b.optimumHigh ? kPi / (b.fadeHot - b.optimumHigh) : 0.0;
  b.heating = d.BrakeHeating * thickest;
  b.cooling = d.BrakeCooling[0] * thickest;
  b.coolingPerSpeed = thickest * (d.BrakeCooling[1] + d.BrakeDuctCooling * duct);
  b.discInertia = d.BrakeDiscInertia;
  const double middle = (b.optimumLow + b.optimumHigh) * 0.5;
  // UpdateBrake multiplies by the cube of the temperature, so the definition's rate applies at the
  // middle of the optimum range. A brake 10 percent hotter in kelvin wears 1.331 times as fast.
  b.wearRate = middle > 0.0 ? d.BrakeWearRate / (middle * middle * middle) : 0.0;
  discThickness = std::max(disc.Value(), 0.0);
  const double failure = d.BrakeFailure[0] + d.BrakeFailure[1] * static_cast<double>(randomSource.NextGaussian());
  // The random spread makes the failure point differ between set-ups. The limits keep it below the
  // fitted thickness, so a disc of 0.028 fails somewhere from 0.00028 to 0.02772 and never at
  // once.
  b.failureThickness = std::clamp(failure, 0.01 * discThickness, 0.99 * discThickness);
  b.glowStart = d.BrakeGlow[0] + kCelsius;
  b.glowScale = d.BrakeGlow[1] != d.BrakeGlow[0] ? 1.0 / (d.BrakeGlow[1] - d.BrakeGlow[0]) : 0.0;
  b.excessTorque = 0.0;
  brakeTemperature = airCelsius + kCelsius;
}
