// One corner's heat: tyre tread zones, inner air, pressure, wear and grip;
// brake heat, disc wear, fade and failure.
#include <algorithm>
#include <cmath>

#include "foundation/math/roundtoeven.h"
#include "physics/rigidbody.h"
#include "vehicle/playercar/hdvehicle.h"
#include "vehicle/playercar/hdwheel.h"

namespace {

constexpr double kCelsius = 273.16;
constexpr double kAtmosphere = 101.325;  // kPa
// With the offset of kCelsius, the inner air stays between 0 and 273.16 degrees Celsius.
constexpr double kInnerAirFloor = 273.16;
constexpr double kInnerAirCeiling = 546.32;
constexpr std::int32_t kReasonBrakes = 5;
// The heat capacity a disc keeps when it has no thickness at all (m): a
// zero disc would otherwise divide the heat flow by zero.
constexpr double kSmallestHeatCapacity = 1e-4;

}  // namespace

// Entries run from new to worn, so tread 1 reads entry 0 and tread 0 entry 16. The nearest entry
// is the base and f, from -0.5 to 0.5, leans towards a neighbour: tread 0.9 gives y = 14.4, i =
// 14, f = 0.4, so entry 2 moves 0.4 of the way to entry 1. A tread that is not finite counts as
// worn out.
double WearGripTable::Evaluate(double tread) const {
  const double x = std::isfinite(tread) ? std::clamp(tread, 0.0, 1.0) : 0.0;
  const double y = 16.0 * x;
  const int i = static_cast<int>(RoundToEven(y));
  const double f = y - i;
  const auto at = [this](int k) { return grip[static_cast<std::size_t>(std::clamp(k, 0, kEntries - 1))]; };
  const double here = at(16 - i);
  if (f <= 0.0) return here - f * (at(17 - i) - here);
  return here + f * (at(15 - i) - here);
}

void HDWheel::UpdatePressure() {
  // Absolute pressure is proportional to the inner air's temperature in kelvin; taking the
  // atmosphere off leaves the gauge value.
  gaugePressure = tyre.pressureConstant * tyre.innerAir - kAtmosphere;
  tyreSpring = tyre.SpringBase + tyre.SpringkPa * gaugePressure;
}

void HDWheel::FailTyre() {
  // The factors below multiply the present values, so a second pass would cut dry grip to 0.49
  // instead of 0.7. UpdateThermal can ask for the failure on every step of a hot tyre.
  if (tyre.failed != 0) return;
  tyre.failed = 1;
  tyreDamper *= 4.0;
  dryLat *= 0.7;
  dryLong *= 0.7;
  tyre.SpringBase *= 0.78;
  // The failed tyre holds a quarter of its setup pressure at the reference temperature, at most 10
  // kPa: 160 gives 10, 20 gives 5. The pressure itself changes at the next UpdatePressure.
  if (tyre.referenceTemperature > 0.0)
    tyre.pressureConstant = (std::min(0.25 * tyre.setupPressure, 10.0) + kAtmosphere) / tyre.referenceTemperature;
}

void HDWheel::UpdateThermal(double dt, const OutsideConditions& outside) {
  TyreThermal& t = tyre;
  const double trackTemperature = outside.trackCelsius + kCelsius;
  const double airTemperature = outside.airCelsius + kCelsius;
  // Heat from rolling and from sliding.
  const double rolling = deflection > 0.0 ? tyre.rollingHeat * std::fabs(spin) * deflection : 0.0;
  double slidingLoad = 0.0;
  if (load > 0.0) {
    // A heat factor of 0.25 has the root 0.5, so half the load counts as sliding. Factors of 1 and
    // above give no sliding heat, negative ones the full load.
    const double g = std::min(1.0, std::sqrt(std::max(heatFactor, 0.0)));
    slidingLoad = (1.0 - g) * surfaceGrip * surfaceGrip * load;
  }
  const double heat = rolling + t.slidingHeat * slidingLoad;
  // Camber and pressure shift the heat across the tread.
  const double c = std::clamp(camber * t.camberSpread, -1.0, 1.0);
  const double optimumPressure = load * t.optimumPressureSlope + t.optimumPressureBase;
  const double u = std::clamp((optimumPressure - gaugePressure) * t.pressureSpread, -1.0, 1.0);
  const double wet = outside.rain + wetness + 1.0;
  const double contactRate = t.trackConduction * wet;
  const double speed = wheelBody != nullptr ? wheelBody->velocity.Length() : 0.0;
  const double airRate = (speed * t.airCoolingPerSpeed + t.airCooling) * wet * dt;
  const double innerRate = t.innerRate * dt;
  // Every share already contains dt, and together they make 1.5 dt whatever c and u are. Too
  // little pressure (u = 1) gives the outer zones 2/3 each and the middle 1/6; camber moves heat
  // between the outer two. The clamps on c and u keep a share from going negative.
  const std::array<double, 3> shares{(0.5 * u - c + 1.5) / 3.0 * dt, (1.5 - u) / 3.0 * dt, (0.5 * u + c + 1.5) / 3.0 * dt};
  // All three zones exchange heat with this starting value, so the result does not depend on their
  // order.
  const double innerBefore = t.innerAir;
  for (std::size_t z = 0; z < 3; ++z) {
    double& temperature = treadTemperature[z];
    const double before = temperature;
    temperature += shares[z] * heat;
    if (deflection > 0.0) temperature += (trackTemperature - before) * shares[z] * contactRate;
    // Positive when the inner air is warmer than the tread. What the zone gains the inner air
    // loses below.
    const double toInner = (innerBefore - before) * innerRate;
    temperature += (airTemperature - before) * airRate + toInner;
    t.innerAir -= toInner;
  }
  t.innerAir = std::clamp(t.innerAir, kInnerAirFloor, kInnerAirCeiling);
  UpdatePressure();
  // Wear, failure and grip.
  const double mean = (treadTemperature[0] + treadTemperature[1] + treadTemperature[2]) / 3.0;
  const double ratio = mean * t.inverseOptimum;
  // The first factor runs from 4/6 with centred heat to 1 with camber and pressure both at their
  // limits. Without sliding load there is no wear.
  double wear = (std::fabs(c) + std::fabs(u) + 4.0) / 6.0 * t.wearRate * ratio * ratio * slidingLoad * dt;
  if (groundHint != nullptr) wear *= t.surfaceWear;
  if (t.tread > 0.0) {
    t.tread -= wear;
    if (t.tread <= 0.0) {
      t.tread = 0.0;
      FailTyre();
    }
  }
  t.wearGrip = t.wearTable.Evaluate(t.tread);
  if (mean > t.failTemperature) FailTyre();
  double h = optimumPressure != 0.0 ? std::fabs(gaugePressure - optimumPressure) * (t.pressureSensitivity / optimumPressure) : 0.0;
  const double z = mean - t.optimumTemperature;
  // SetupTyreThermal negates the cold coefficient, so for positive compound values both slopes add
  // to h, whichever side of the optimum the tread is on.
  h += z * (z < 0.0 ? t.coldSlope : t.hotSlope);
  h = std::min(h, 1.0);
  // At h = 0.5 the tyre keeps 0.875 of its wear grip, and at the cap of 1 it keeps half.
  gripFactor = (1.0 - 0.5 * h * h) * t.wearGrip;
}

void HDWheel::UpdateBrake(double dt, const RigidBody* body, const OutsideConditions& outside) {
  BrakeThermal& b = brake;
  const double friction = std::fabs(spin) * b.excessTorque;
  double forward = 0.0;
  // Forward is against column 2 of the carrier, and reversing adds no cooling air.
  if (body != nullptr) forward = std::max(0.0, -Dot(body->velocity, body->orientation.Column(2)));
  const double surroundings = (outside.airCelsius + outside.trackCelsius) * 0.5 + kCelsius;
  const double flow = (b.coolingPerSpeed * forward + b.cooling) * (surroundings - brakeTemperature) + b.heating * friction;
  double rise = 0.0;
  // A failed disc has thickness 0 and stays in this branch, so the retirement reason is not set
  // again. It still heats and cools, with the failure thickness as its heat capacity.
  if (discThickness <= b.failureThickness) {
    rise = flow / std::max(b.failureThickness, kSmallestHeatCapacity);
  } else {
    const double cube = brakeTemperature * brakeTemperature * brakeTemperature;
    discThickness -= cube * b.wearRate * friction * dt;
    if (discThickness > b.failureThickness) {
      rise = flow / std::max(discThickness, kSmallestHeatCapacity);
      const double T = brakeTemperature;
      // Full torque holds inside the optimum range. Outside it a half cosine leads down to 0.5 at
      // the fade limit: halfway there the cosine is 0 and the share 0.75. Beyond either limit 0.5
      // remains.
      double share = 0.5;
      if (T >= b.optimumLow && T <= b.optimumHigh)
        share = 1.0;
      else if (T > b.optimumHigh && T <= b.fadeHot)
        share = 0.75 + 0.25 * std::cos((T - b.optimumHigh) * b.hotRate);
      else if (T >= b.fadeCold && T < b.optimumLow)
        share = 0.75 + 0.25 * std::cos((T - b.optimumLow) * b.coldRate);
      b.availableTorque = share * b.maxTorque;
    } else {
      SetPlayerRetirementReason(car, kReasonBrakes);
      discThickness = 0.0;
      b.availableTorque = 0.0;
    }
  }
  brakeTemperature += rise * dt;
  // The disc left is part of what the wheel spins.
  const double spinInertia = b.discInertia * discThickness + SpinInertia;
  // A zero or non-finite sum leaves the previous inertia in place. The body's x inertia and
  // inverseSpinInertia must change together, as both describe the same rotation about the axle.
  if (spinInertia > 0.0 && std::isfinite(spinInertia)) {
    if (wheelBody != nullptr) wheelBody->SetInertia({spinInertia, wheelBody->inertia.y, wheelBody->inertia.z});
    inverseSpinInertia = 1.0 / spinInertia;
  }
}
