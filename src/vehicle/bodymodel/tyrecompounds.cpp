// The tyres of the body model: a wheel takes a compound of the car's brand.
#include <algorithm>
#include <cmath>

#include "foundation/base/link.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/links/profilelink.h"
#include "vehicle/tyres/loadcubicf.h"
#include "vehicle/tyres/peakslipline.h"
#include "vehicle/tyres/tirebrand.h"
#include "vehicle/tyres/tirecompound.h"
#include "vehicle/tyres/tireslipcurve.h"

namespace {

// The mixing of the AI's peak slip towards the compound's, when a compound
// does not give its own (a negative AITireModel).
constexpr double kTireModelFallback = 0.5;
// With a constant this large the factor k / (v + k) stays close to 1, so speed takes no grip away.
constexpr float kNoSpeedConstant = 1e9f;

double Mean(const TireWheelParams& p, int first, int other) { return 0.5 * (p[first] + p[other]); }

PeakSlipValues FromLine(double a, double b, double factor) {
  PeakSlipLine line;
  line.Set(a, b, factor);
  return {line.start, line.difference, line.loadFactor, line.slope};
}

// The slip curve's value at a tiny slip for peak slip 1; 0 without the curve.
double CurveStart(const TireBrand* brand, const char* name) {
  const TireSlipCurve* curve = brand != nullptr && name[0] != '\0' ? brand->FindCurve(name) : nullptr;
  return curve != nullptr && curve->IsUsable() ? curve->Evaluate(1.0, 0.0001) : 0.0;
}

// The grip of a cold tyre: 1 - z^2 / 2, z its temperature gap scaled by the
// grip's temperature sensitivity over the absolute optimum.
float ColdGrip(const TireWheelParams& p) {
  const double optimum = p[TireWheelParams::kTemperatures];
  const double absolute = optimum + 273.16;
  // An optimum of 90, a second temperature of 20 and a sensitivity of 1 give z = 70 / 363.16,
  // about 0.19, and a grip of about 0.98.
  const double z = absolute > 0.0 ? (optimum - p[TireWheelParams::kTemperatures + 1]) *
                                        p[TireWheelParams::kGripTempPress] / absolute
                                  : 0.0;
  return static_cast<float>(1.0 - 0.5 * z * z);
}

}  // namespace

// Fits a fresh tyre: wear, warm-up, grip and radii all start anew from the compound. Without a
// brand or a matching compound the values of a default TireCompound are used. With rebuild false
// the performance tables stay as they were, and the caller has to build them afterwards.
void Vehicle::SetWheelCompound(std::int32_t wheel, std::int32_t compound, bool rebuild, bool tell) {
  if (wheel < 0 || wheel >= kWheelCount) return;
  fittedCompound[static_cast<std::size_t>(wheel)] = compound;
  static const TireCompound empty;
  const TireCompound* chosen = tyreBrand != nullptr ? tyreBrand->GetCompound(compound) : nullptr;
  const TireWheelParams& p = (chosen != nullptr ? *chosen : empty).wheels[static_cast<std::size_t>(wheel)];
  const std::size_t w = static_cast<std::size_t>(wheel);
  BodyWheelParameters& wp = body.params.wheels[w];
  BodyWheelState& state = body.wheels[w];

  // The spring rate depends on the wheel's pressure, which has to be set before the tyre is
  // fitted. A rate of zero or less gives no compliance and no rolling resistance.
  const double rate = TireSpringRate(p, wheels[w].pressure);
  wp.compliance = rate > 0.0 ? static_cast<float>(0.5 / rate) : 0.0f;
  wp.rollingResistance = rate > 0.0 ? static_cast<float>(p[TireWheelParams::kRollingResistance] / rate) : 0.0f;
  const double radius = p[TireWheelParams::kRadius];
  wp.unloadedRadius = static_cast<float>(radius);
  wp.radiusGrowth = static_cast<float>(p[TireWheelParams::kRadiusRPM]);
  wheels[w].unloadedRadius = wp.unloadedRadius;
  // 50 / radius is the wheel's spin at speed 50, so the radius includes its growth there, less 2
  // %: 0.33 with a growth of 0.00001 gives about 0.325.
  wheels[w].radius = radius > 0.0 ? static_cast<float>((radius + 50.0 / radius * p[TireWheelParams::kRadiusRPM]) * 0.98)
                                  : 0.0f;
  const double rim = p[TireWheelParams::kRim];
  wheels[w].rimRadius = static_cast<float>(rim > 0.0 ? rim : 0.5 * radius);
  Linked<VehiclePresentation>().SetRimRadius(Owner(), wheel, wheels[w].rimRadius);

  const double grip = p[TireWheelParams::kAIGripMult] * Mean(p, TireWheelParams::kDryLatLong, TireWheelParams::kDryLatLong + 1);
  // Only the working grip carries the performance scale; the dry and wet grips are kept without
  // it.
  state.tyreGrip = static_cast<float>(grip) * performanceScale;
  wp.dryGrip = static_cast<float>(grip);
  wp.wetGrip = static_cast<float>(p[TireWheelParams::kAIGripMult] *
                                  Mean(p, TireWheelParams::kWetLatLong, TireWheelParams::kWetLatLong + 1));
  static_assert(WearCurve::kPoints == TireWheelParams::kWearGripCount + 1, "new tread and the table");
  for (std::size_t i = 0; i + 1 < WearCurve::kPoints; ++i)
    wp.wearCurve.grip[i + 1] = static_cast<float>(p[TireWheelParams::kWearGrip + static_cast<int>(i)]);
  wp.wearCurve.grip[WearCurve::kPoints] = wp.wearCurve.grip[WearCurve::kPoints - 1];
  wp.pitThreshold = static_cast<float>(p[TireWheelParams::kAIPitThreshold]);
  state.wear = 1.0f;
  // Has to follow the filling of the wear curve, which it reads.
  state.wearGrip = wp.wearCurve.At(state.wear);
  wp.wearRate = static_cast<float>(p[TireWheelParams::kAIWear]) * Linked<VehicleProfile>().TyreWearMultiplier();
  wp.warmUpRate = static_cast<float>(p[TireWheelParams::kWarmUpRate]);
  state.warmUp = 0.0f;
  wp.coldGrip = ColdGrip(p);
  wp.speedStiffness = static_cast<float>(p[TireWheelParams::kSpeedEffects + 1]);
  state.speedValue = static_cast<float>(p[TireWheelParams::kSpeedEffects]);

  LoadCubicF cubic;
  cubic.Fit(Mean(p, TireWheelParams::kLoadSensLat, TireWheelParams::kLoadSensLong),
            Mean(p, TireWheelParams::kLoadSensLat + 1, TireWheelParams::kLoadSensLong + 1),
            Mean(p, TireWheelParams::kLoadSensLat + 2, TireWheelParams::kLoadSensLong + 2));
  // Lowest power first, the order in which the performance tables evaluate the cubic.
  wp.gripCubic = {cubic.D, cubic.C, cubic.B, cubic.A};
  // The same load as the last point of the fit: the tables hold the cubic at its value there for
  // greater loads.
  wp.loadCap = static_cast<float>(Mean(p, TireWheelParams::kLoadSensLat + 2, TireWheelParams::kLoadSensLong + 2));

  double model = p[TireWheelParams::kAITireModel];
  if (model < 0.0) model = kTireModelFallback;
  const double aiPeak = p[TireWheelParams::kAIPeakSlip];
  std::array<double, 3> peak{};
  for (int i = 0; i < 3; ++i) peak[static_cast<std::size_t>(i)] = Mean(p, TireWheelParams::kLatPeak + i, TireWheelParams::kLongPeak + i);
  // Model 0 keeps the AI's own peak slip and 1 takes the compound's: 0.10 and 0.14 with model 0.5
  // give 0.12. The load factor is not mixed.
  wp.aiPeakSlip = FromLine(aiPeak + model * (peak[0] - aiPeak), aiPeak + model * (peak[1] - aiPeak), peak[2]);
  wp.meanPeakSlip = FromLine(peak[0], peak[1], peak[2]);

  const double start = CurveStart(tyreBrand, p.TractiveCurve) + 2.0 * CurveStart(tyreBrand, p.LatCurve) +
                       CurveStart(tyreBrand, p.BrakingCurve);
  // The sum holds four curve values, the lateral one counted twice, at slip 0.0001. Times 2500,
  // which is 1 / (4 * 0.0001), it is their mean slope from the origin: values of 0.0002 give 2.
  // The result is limited to 3.
  wp.shape = static_cast<float>(std::min(2500.0 * start, 3.0));

  bool allSpeeds = true;
  float speedSum = 0.0f;
  for (const BodyWheelState& each : body.wheels) {
    allSpeeds = allSpeeds && each.speedValue != 0.0f;
    speedSum += each.speedValue;
  }
  // The mean counts only when all four wheels give a speed value; a single zero turns the effect
  // off for the whole car. The table build below reads this factor, so it has to be set first.
  speedFactor = allSpeeds ? speedSum * 0.25f : kNoSpeedConstant;
  if (rebuild) BuildPerformanceTables(false);
  // The local player's full model reads its compounds at its own set-up;
  // until it takes changes itself there is nothing to tell it.
  static_cast<void>(tell);
}

// A negative compound leaves that axle's tyres as they are. The wheels are fitted without a
// rebuild, so the tables are built once, from the complete set.
void Vehicle::SetTyreCompounds(std::int32_t front, std::int32_t rear, bool rebuild, bool tell) {
  for (std::int32_t w = 0; w < kWheelCount; ++w) {
    const std::int32_t compound = w < 2 ? front : rear;
    if (compound >= 0) SetWheelCompound(w, compound, false, tell);
  }
  if (rebuild) BuildPerformanceTables(false);
}
