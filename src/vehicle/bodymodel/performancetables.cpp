// The AI performance tables, derived from what the body model knows of the
// car (grip against load, downforce, braking, engine), and the scale that
// weakens or strengthens them.
#include <algorithm>
#include <cmath>

#include "foundation/base/link.h"
#include "vehicle/bodymodel/tablelookup.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/links/ailink.h"

namespace {

constexpr float kGravity = 9.81f;
constexpr float kReferenceAirSpeed = 62.5428f;
// Entry i of a load table stands for the load i * p0 / 14; the count has to agree with
// LookupTable15 and with the 14 in the scales.
constexpr std::size_t kLoadEntries = 15;

using Loads = std::array<float, 4>;

// Grip force of one tyre under load x: x times the grip cubic evaluated at
// x limited to [0, cap].
float WheelForce(const BodyWheelParameters& wp, float grip, float x) {
  const float e = std::clamp(x, 0.0f, wp.loadCap);
  const std::array<float, 4>& k = wp.gripCubic;
  return grip * (((k[3] * e + k[2]) * e + k[1]) * e + k[0]) * x;
}

float Cubic(const BodyWheelParameters& wp, float e) {
  const std::array<float, 4>& k = wp.gripCubic;
  return ((k[3] * e + k[2]) * e + k[1]) * e + k[0];
}

// A zero divisor gives 0, so a car with no track or wheelbase simply gets no load transfer.
float SafeRatio(float a, float b) { return b != 0.0f ? a / b : 0.0f; }

// The inputs of one table build that do not change over its entries.
struct TableInputs {
  const BodyParameters* p = nullptr;
  std::array<float, 4> grip{};
  float mass = 1.0f;
  float track = 0.0f;
  float wheelbase = 0.0f;
  // sigma is the part of the load above the car's weight that each front wheel gains and each rear
  // wheel loses; phi is the front axle's share of the sideways transfer.
  float sigma = 0.0f;
  float phi = 0.0f;
};

float SumForces(const TableInputs& in, const Loads& loads, Loads* forces) {
  float total = 0.0f;
  for (std::size_t w = 0; w < 4; ++w) {
    const float f = WheelForce(in.p->wheels[w], in.grip[w], loads[w]);
    if (forces != nullptr) (*forces)[w] = f;
    total += f;
  }
  return total;
}

// Lateral capacity with the transfer onto one side (sign +1: onto the
// right-hand wheels, -1: onto the left), in two passes.
float LateralCapacity(const TableInputs& in, const Loads& still, float shift, float tauF, float tauR, float sign) {
  const BodyParameters& p = *in.p;
  const float frontFraction = p.wheels[0].staticLoadFraction + p.wheels[1].staticLoadFraction;
  const float rearFraction = p.wheels[2].staticLoadFraction + p.wheels[3].staticLoadFraction;
  float y = 0.0f;
  for (int pass = 0; pass < 2; ++pass) {
    // What one wheel gains another loses, so the four loads keep the sum of the still ones.
    const Loads loads{still[0] - sign * tauF + shift, still[1] + sign * tauF + shift, still[2] - sign * tauR - shift,
                      still[3] + sign * tauR - shift};
    Loads f{};
    const float total = SumForces(in, loads, &f);
    // Each axle's force over its share of the static load is the force at which that axle would
    // give way. The result lies four fifths of the way from the plain sum to the weaker axle's
    // figure: front 4000 at share 0.4 gives 10000, rear 6600 at 0.6 gives 11000, the sum is 10600
    // and y is 10120.
    const float nF = SafeRatio(f[0] + f[1], frontFraction);
    const float nR = SafeRatio(f[2] + f[3], rearFraction);
    y = total + 0.8f * (std::min(nF, nR) - total);
    // The second pass repeats the sum with the transfer that the first pass's own force causes, in
    // place of the caller's estimate.
    tauF = SafeRatio(in.phi * p.centreHeight * y, in.track);
    tauR = SafeRatio((1.0f - in.phi) * p.centreHeight * y, in.track);
  }
  return y;
}

}  // namespace

// Works from the tyres, masses and gearing as they stand, so it has to run again after any of them
// changes. The order inside matters: the load tables come first, then their usage factors, then
// the curve speeds, which look up the finished lateral tables. The mass must not be zero.
void Vehicle::BuildPerformanceTables(bool derate) {
  const BodyParameters& p = body.params;
  PerformanceTables& t = body.tables;
  static std::uint64_t builds = 0;
  // One counter serves every vehicle, so two cars' builds do not share a stamp.
  t.stamp = ++builds;
  const float p0 = tableParameter1;
  const float p1 = tableParameter2;
  // Load p0 falls on the last entry: with p0 = 28000 the scale is 0.0005 and a load of 10000 reads
  // position 5.
  t.braking.scale = t.lateralRight.scale = t.lateralLeft.scale = t.traction.scale = SafeRatio(14.0f, p0);
  // The curve table is indexed by curvature and ends at 1 / p1: with p1 = 10 its last entry is for
  // a radius of 10.
  t.curveSpeed.scale = 14.0f * p1;
  // One entry for every 3 units of speed, so the 32 entries reach 93.
  t.deceleration.scale = 1.0f / 3.0f;
  t.downforce = p.downforce;
  const float m = mass;

  TableInputs in;
  in.p = &p;
  in.mass = m;
  for (std::size_t w = 0; w < 4; ++w) in.grip[w] = body.wheels[w].tyreGrip;
  const auto x = [this](std::size_t w) { return wheels[w].mount.x; };
  const auto z = [this](std::size_t w) { return wheels[w].mount.z; };
  const float tF = std::fabs(x(0) - x(1));
  const float tR = std::fabs(x(2) - x(3));
  in.track = (tF + tR) * 0.5f;
  in.wheelbase = std::fabs(z(0) + z(1) - z(2) - z(3)) * 0.5f;

  const float kd = p.downforce;
  const float e = std::clamp(2.5f * kd, 0.0f, 0.9f);
  // Drag is scaled by the same factor as downforce, so the limit on e leaves the ratio of the two
  // unchanged.
  const float d = kd > 0.0f ? p.dragCoefficient / kd * e : 0.0f;
  in.sigma = std::clamp(SafeRatio(-0.25f * (p.dragArm * d + p.downforceArm * e), in.wheelbase), -0.1f, 0.1f);
  const BodyWheelParameters* wp = p.wheels.data();
  // Each axle's part in the sideways transfer is its static load share times its roll stiffness
  // times its track; phi is the front's fraction of the two.
  const float wf = (wp[0].staticLoadFraction + wp[1].staticLoadFraction) *
                   (p.frontAntiRoll + wp[0].springRate + wp[1].springRate) * tF;
  const float wr = (wp[2].staticLoadFraction + wp[3].staticLoadFraction) *
                   (p.rearAntiRoll + wp[2].springRate + wp[3].springRate) * tR;
  in.phi = SafeRatio(wf, wf + wr);

  // Layout 1 drives all four wheels, 2 the front pair and any other value the rear pair.
  const auto driven = [&p](std::size_t w) {
    return p.driveLayout == 1 || (p.driveLayout == 2 ? w < 2 : w >= 2);
  };
  for (std::size_t i = 0; i < kLoadEntries; ++i) {
    const float load = static_cast<float>(i) * p0 / 14.0f;
    Loads still{};
    for (std::size_t w = 0; w < 4; ++w) still[w] = wp[w].staticLoadFraction * load;
    // Only load beyond the car's weight counts as downforce and moves between the axles. For a
    // mass of 1000 the weight is 9810, so a load of 12000 with sigma 0.05 shifts 109.5 a wheel.
    const float shift = std::max(0.0f, load - kGravity * m) * in.sigma;
    float g = 0.0f;
    // A first estimate of the total grip force, with half of each wheel's load taken to have moved
    // across: a still load of 2000 is averaged over 1000 and 3000. Times the height of the centre
    // of mass it becomes the moment behind the transfers below.
    for (std::size_t w = 0; w < 4; ++w) {
      const float half = 0.5f * still[w];
      const float more = 1.5f * still[w];
      g += 0.5f * in.grip[w] *
           (Cubic(wp[w], std::min(half, wp[w].loadCap)) * half + Cubic(wp[w], std::min(more, wp[w].loadCap)) * more);
    }
    g *= p.centreHeight;
    // The half splits the transfer between the two wheels of an axle.
    const float lam = SafeRatio(0.5f * g, in.wheelbase);
    const float tauF = SafeRatio(in.phi * g, in.track);
    const float tauR = SafeRatio((1.0f - in.phi) * g, in.track);
    // Braking loads the front wheels by lam and relieves the rear; the traction sum below has the
    // signs the other way round.
    t.braking.entries[i] = SumForces(in, {still[0] + shift + lam, still[1] + shift + lam, still[2] - shift - lam,
                                          still[3] - shift - lam},
                                     nullptr);
    float traction = 0.0f;
    for (std::size_t w = 0; w < 4; ++w) {
      if (!driven(w)) continue;
      const float l = w < 2 ? still[w] + shift - lam : still[w] - shift + lam;
      traction += WheelForce(wp[w], in.grip[w], l);
    }
    t.traction.entries[i] = traction;
    t.lateralRight.entries[i] = LateralCapacity(in, still, shift, tauF, tauR, 1.0f);
    t.lateralLeft.entries[i] = LateralCapacity(in, still, shift, tauF, tauR, -1.0f);
  }

  // Mean rolling radius and inverse radius of the driven wheels.
  float radiusSum = 0.0f;
  float inverseSum = 0.0f;
  float drivenCount = 0.0f;
  for (std::size_t w = 0; w < 4; ++w) {
    if (!driven(w)) continue;
    radiusSum += wheels[w].radius;
    inverseSum += SafeRatio(1.0f, wheels[w].radius);
    drivenCount += 1.0f;
  }
  // The count is 2 or 4 whatever the layout, so it cannot be zero.
  t.meanRollingRadius = radiusSum / drivenCount;
  const float meanInverse = inverseSum / drivenCount;

  const std::int32_t top = p.forwardGears;
  // Out of gear the engine adds nothing and the mass stands alone. In gear the wheels' and
  // drivetrain's inertia add to it, the drivetrain's with the square of the ratio.
  t.inverseEffectiveMass[0] = 1.0f / m;
  for (std::int32_t n = 1; n < BodyParameters::kMaxGears; ++n) {
    const float ratio = n <= top ? p.gearRatios[static_cast<std::size_t>(n)] : 0.0f;
    float sum = m;
    for (std::size_t w = 0; w < 4; ++w)
      sum += SafeRatio(wp[w].baseInertia + DrivenShare(w) * ratio * ratio * p.drivetrainInertia, wp[w].unloadedRadius);
    t.inverseEffectiveMass[static_cast<std::size_t>(n)] = 1.0f / sum;
  }

  const float brakeForce = p.frontBrake * (SafeRatio(1.0f, wheels[0].radius) + SafeRatio(1.0f, wheels[1].radius)) +
                           p.rearBrake * (SafeRatio(1.0f, wheels[2].radius) + SafeRatio(1.0f, wheels[3].radius));
  for (std::size_t j = 0; j < 32; ++j) {
    const float v = 3.0f * static_cast<float>(j);
    const float spin = -v * meanInverse;
    // Starts in top gear and shifts down while the engine would turn slower than the shift point
    // of the gear below.
    std::int32_t gear = top;
    const auto engineAt = [&p, spin](std::int32_t g) { return -p.gearRatios[static_cast<std::size_t>(g)] * spin; };
    while (gear > 1 && engineAt(gear) < p.shiftPoints[static_cast<std::size_t>(gear - 1)]) --gear;
    float engineBrake = 0.0f;
    if (gear >= 1) {
      const float w = std::clamp(engineAt(gear), 0.0f, p.revLimit);
      const float t0 = EngineTorque(w, 0.0f, body.intakeAirSpeed);
      // The engine's part is 0.91 in top gear and shrinks towards first: in gear 1 of 5 share is
      // 0.8 and the factor about 0.74.
      const float share = 1.0f - static_cast<float>(gear) / static_cast<float>(top);
      engineBrake = (0.91f - 0.26f * share * share) * t0 * p.gearRatios[static_cast<std::size_t>(gear)] * meanInverse;
    }
    t.deceleration.entries[j] =
        (brakeForce - engineBrake) * t.inverseEffectiveMass[static_cast<std::size_t>(std::max(gear, 0))];
  }
  t.brakingScalar = brakeForce * t.inverseEffectiveMass[static_cast<std::size_t>(std::max(top, 0))];

  float rolling = 0.0f;
  for (std::size_t w = 0; w < 4; ++w) {
    if (!(wheels[w].radius > 0.0f)) continue;
    // The weights of the four wheels add up to 1, with 45 % of the load on the front axle and 55 %
    // on the rear.
    rolling += (w < 2 ? 0.225f : 0.275f) * wp[w].rollingResistance / wheels[w].radius;
  }
  // Rolling resistance follows the load, not the speed squared, so it is fitted at speed 64, whose
  // square is 4096: there the term times the square gives back the full rolling force.
  t.dragTerm = p.dragCoefficient + rolling * (4096.0f * kd + kGravity * m) / 4096.0f;

  float decelUse = performanceUsage[0];
  float scalarUse = performanceUsage[0];
  float brakingUse = performanceUsage[1];
  float lateralUse = performanceUsage[2];
  float tractionUse = 0.97f;
  if (derate) {
    // The tyre grip already carries the performance scale; dividing by it takes the scale out of
    // the derated load tables again.
    const float scale = performanceScale > 0.0f ? performanceScale : 1.0f;
    decelUse = 0.94f;
    scalarUse = 0.95f;
    brakingUse = 0.95f / scale;
    lateralUse = 0.93f / scale;
    tractionUse = 0.96f / scale;
  }
  for (float& entry : t.deceleration.entries) entry *= decelUse;
  t.brakingScalar *= scalarUse;
  for (float& entry : t.braking.entries) entry *= brakingUse;
  for (float& entry : t.lateralRight.entries) entry *= lateralUse;
  for (float& entry : t.lateralLeft.entries) entry *= lateralUse;
  for (float& entry : t.traction.entries) entry *= tractionUse;

  const float k = speedFactor;
  // Finds the speed at which the lateral capacity just meets the demand, by steps halved from 128
  // to 0.5. On a straight the demand stays 0 and each step goes up, which ends at 255.5.
  for (std::size_t i = 0; i < kLoadEntries; ++i) {
    const float c = static_cast<float>(i) / (14.0f * p1);
    float v = 0.0f;
    float step = 128.0f;
    float previousSpeed = 0.0f;
    float previousRatio = 0.0f;
    float ratio = 0.0f;
    for (;;) {
      const float demand = m * v * v * c;
      const float load = kd * v * v + kGravity * m;
      // Grip fades with speed: at v = k half of it is left.
      const float q = k / (v + k);
      const float capacity = std::max(q * LookupTable15(t.lateralRight.entries, t.lateralRight.scale, load),
                                      q * LookupTable15(t.lateralLeft.entries, t.lateralLeft.scale, load));
      ratio = demand == 0.0f ? 1024.0f : capacity / demand;
      if (step < 0.4f) break;
      previousSpeed = v;
      previousRatio = ratio;
      v += capacity >= demand ? step : -step;
      step *= 0.5f;
    }
    if (ratio != previousRatio) {
      // Interpolates between the last two speeds to where the ratio is 1: 1.02 before and 0.98 now
      // give u = 0.5, halfway back. The clamp keeps two nearly equal ratios from throwing the
      // speed far off.
      const float u = std::clamp((ratio - 1.0f) / (ratio - previousRatio), -1.0f, 2.0f);
      v += (previousSpeed - v) * u;
    }
    t.curveSpeed.entries[i] = std::max(v, 0.0f);
  }

  float best = 0.0f;
  for (int n = 0; n < 128; ++n) {
    const float w = static_cast<float>(n) * p.revLimit / 128.0f;
    best = std::max(best, EngineTorque(w, 1.0f, kReferenceAirSpeed) * w / m);
  }
  t.peakSpecificPower = best;
}

// The AI derives its reference values while the derated tables are in place; the second build then
// puts the normal ones back, so the order of the three calls matters.
void Vehicle::ComputeAIReferenceValues() {
  BuildPerformanceTables(true);
  Linked<VehicleAI>().ComputeReferenceValues(*this);
  BuildPerformanceTables(false);
}

// Applies the change relative to the scale in force, so repeated calls do not pile up: going from
// 1.0 to 1.1 and back multiplies the grip by 1.1, then by 1 / 1.1. A scale that is not positive
// and finite is ignored.
void Vehicle::SetPerformanceScale(float scale) {
  if (!(scale > 0.0f) || !std::isfinite(scale) || !(performanceScale > 0.0f)) return;
  BodyParameters& p = body.params;
  const float r = scale / performanceScale;
  for (BodyWheelState& wheel : body.wheels) wheel.tyreGrip *= r;
  if ((p.strengthFlags & 1) != 0) {
    const float gain = std::pow(r, 0.45f);
    // The gain acts on the full-throttle torque, the sum of both values, and leaves the
    // zero-throttle torque alone: -50 and 350 with gain 1.1 make 330 at full throttle, so the
    // increment becomes 380.
    for (TorquePointValues& point : p.torqueTable)
      point.fullIncrement = (point.zeroThrottle + point.fullIncrement) * gain - point.zeroThrottle;
  }
  if ((p.strengthFlags & 2) != 0) {
    const float cut = std::pow(r, 0.27f);
    for (std::int32_t g = 1; g <= p.forwardGears; ++g) p.gearRatios[static_cast<std::size_t>(g)] /= cut;
    appliedGear = kNoGear;  // the ratio in use is taken afresh
  }
  if ((p.strengthFlags & 4) != 0) p.fuelUse *= std::pow(r, 0.25f);
  // Tyres fitted later take their grip times this value, so it has to match what has been applied
  // here.
  performanceScale = scale;
  BuildPerformanceTables(false);
}
