// The garage's performance estimates: acceleration, top speed and cornering
// grip of the setup on its definition, worked out from the aero sums, the
// tyres' grip and load curves and the engine's torque, one axle at a time.
#include <algorithm>
#include <cmath>

#include "foundation/base/link.h"
#include "foundation/text/texttable.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/definition/setupformat.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/engine/torquecurve.h"
#include "vehicle/tyres/loadcubic.h"
#include "vehicle/tyres/tiremanager.h"

namespace {

using P = TireWheelParams;

constexpr double kGravity = 9.81;
constexpr double kFuelDensity = 0.74;  // kg per litre
// The aero calls get this one height for front and rear, and cornering adds it to CGHeight, so the
// ride height settings of the corners do not affect the estimates.
constexpr double kEstimateRideHeight = 0.025;
constexpr double kTrackFactor = 0.85;
constexpr double kStep = 0.04;          // s, the acceleration's time step
constexpr double kSpeedStep = 0.135;    // m/s, the top-speed and cornering searches
constexpr double kSpeedSearchEnd = 200.0;  // m/s: a car still gaining here has no top speed we show
// Bounds the acceleration loop for a car that creeps towards the target speed: 100000 steps of
// 0.04 s are 4000 s of simulated time.
constexpr int kMaxAccelerationSteps = 100000;
// The cornering estimate also uses the inverse of this radius as a literal 0.01, so both have to
// change together.
constexpr double kCorneringRadius = 100.0;
// This is 1 / 9.81 and has to follow kGravity.
constexpr double kGPerMetrePerSecondSquared = 0.1019367991845056;
constexpr double kMphPerMetrePerSecond = 2.236936292054402;

// The grip fall-off with speed v of a fall-off speed g (none when g is 0).
double FallOff(double g, double v) { return g > 0.0 ? g / (v + g) : 1.0; }

// One axle's tyre as the estimates read it: the parameters of its left wheel.
struct AxleTyre {
  // Borrowed from the compound that FindTyres picked, never owned. It is null until FindTyres
  // returns true, and Value dereferences it unchecked, so callers test that result first.
  const P* params = nullptr;
  double Value(int index) const { return (*params)[index]; }
};

// The compounds of both axles; false when the brand or one is missing.
bool FindTyres(const VehicleSetup& setup, AxleTyre& front, AxleTyre& rear) {
  const TireBrand* brand = Linked<TireManager>().FindBrand(setup.tireBrand.c_str());
  if (brand == nullptr) return false;
  const TireCompound* f = brand->GetCompound(setup.General(VehicleSetup::kFrontTireCompound).Setting);
  const TireCompound* r = brand->GetCompound(setup.General(VehicleSetup::kRearTireCompound).Setting);
  if (f == nullptr || r == nullptr) return false;
  // Both pointers are set only after both compounds were found, so a false return leaves the two
  // axles as they came in.
  front.params = &f->wheels[TireCompound::kFrontLeft];
  rear.params = &r->wheels[TireCompound::kRearLeft];
  return true;
}

LoadCubic Curve(double slope, double endValue, double endLoad) {
  LoadCubic curve;
  curve.Fit(slope, endValue, endLoad);
  return curve;
}

// Expects slope, end value and end load in three consecutive parameters, starting at first.
LoadCubic AxleCurve(const AxleTyre& tyre, int first) {
  return Curve(tyre.Value(first), tyre.Value(first + 1), tyre.Value(first + 2));
}

constexpr int kEstimateTextLength = 127;

// A translated word of its own (the table answers in one shared buffer).
std::string Word(const char* key) { return textTable.Translate(key); }

}  // namespace

// The sums are factors of speed squared, not forces: callers multiply them by v * v. Positive lift
// takes load off the tyres, so downforce appears here as negative lift.
void VehicleSetup::SumAero(const VehicleDefinition& definition, double& drag, double& lift) const {
  drag = lift = 0.0;
  for (int side = 0; side < 2; ++side) {
    float d = 0.0f, l = 0.0f;
    // Relies on the right flare being numbered directly after the left one, in the same order as
    // the fenders array.
    definition.fenders[static_cast<std::size_t>(side)].Evaluate(General(kLeftFenderFlare + side).Value(), d, l);
    drag += d;
    lift += l;
  }
  // The wing and body calls share l and force, so each result is added to the sums before the next
  // call reuses them.
  float l = 0.0f;
  VehicleDefinition::FloatTriple force{};
  definition.FrontWingAero(General(kFW).Value(), kEstimateRideHeight, l, force);
  drag += force[2];
  lift += l;
  definition.RearWingAero(General(kRW).Value(), l, force);
  drag += force[2];
  lift += l;
  definition.BodyAero(General(kBrakeDuct).Value(), General(kRadiator).Value(), kEstimateRideHeight,
                      kEstimateRideHeight, l, force);
  drag += force[2];
  lift += l;
  lift += definition.DiffuserAero(kEstimateRideHeight, kEstimateRideHeight);
}

// Fuel is taken as litres: 100 litres add 74 kg to the definition's mass.
double VehicleSetup::EstimatedMass(const VehicleDefinition& definition) const {
  return General(kFuel).Value() * kFuelDensity + definition.Mass;
}

// Returns the lateral acceleration in m/s² that the tyres can hold at speed v, or 0 without tyres
// or a positive mass. ComputeEstimates takes 0 as the end of its search.
double VehicleSetup::EstimateCornering(const VehicleDefinition& definition, double v) const {
  AxleTyre front, rear;
  const double m = EstimatedMass(definition);
  if (!FindTyres(*this, front, rear) || !(m > 0.0)) return 0.0;
  const double r = General(kCGRear).Value();
  const double f = 1.0 - r;
  double drag = 0.0, lift = 0.0;
  SumAero(definition, drag, lift);
  const double n = m * kGravity - lift * v * v;
  const double nf = n * f;
  const double nr = n * r;
  const double gripFront = front.Value(P::kDryLatLong) * FallOff(front.Value(P::kSpeedEffects), v);
  const double gripRear = rear.Value(P::kDryLatLong) * FallOff(rear.Value(P::kSpeedEffects), v);
  // Load moved from the inside to the outside wheels. It needs a lateral force before the real one
  // is known, so it takes load times grip without the load curves.
  const double transfer = (nr * gripRear + nf * gripFront) * (definition.CGHeight + kEstimateRideHeight) / kTrackFactor;
  const LoadCubic frontCurve = AxleCurve(front, P::kLoadSensLat);
  const LoadCubic rearCurve = AxleCurve(rear, P::kLoadSensLat);
  // The inside and outside wheel of an axle; an inside wheel in the air
  // leaves the whole load to the outside one.
  const auto axleForce = [](double load, double shift, double grip, const LoadCubic& curve) {
    // With a load of 4000 and a shift of 5000 the wheels come to -500 and 4500, which the check
    // below turns into 0 and 4000, so the axle's total is kept.
    double inside = (load - shift) / 2.0;
    double outside = (load + shift) / 2.0;
    if (inside < 0.0) {
      outside += inside;
      inside = 0.0;
    }
    return inside * grip * curve.Evaluate(inside) + outside * grip * curve.Evaluate(outside);
  };
  const double force =
      axleForce(nf, transfer * f, gripFront, frontCurve) + axleForce(nr, transfer * r, gripRear, rearCurve);
  return force / m;
}

// Net acceleration at speed v: the strongest gear's drive force, capped by traction, less drag and
// rolling resistance, divided by mass. It turns negative above the top speed. gearOut is written
// only when a gear gives positive force, so the caller must initialise it.
double VehicleSetup::EstimateAcceleration(const VehicleDefinition& definition, double v, int* gearOut) {
  AxleTyre front, rear;
  const double m = EstimatedMass(definition);
  if (!FindTyres(*this, front, rear) || !(m > 0.0)) return 0.0;
  const double r = General(kCGRear).Value();
  const double f = 1.0 - r;
  double radius = 0.0, axle = 0.0, share = 0.0, grip = 0.0;
  int driven = 2;
  LoadCubic curve;
  switch (definition.WheelDrive) {
    case VehicleDefinition::kRearDrive:
      radius = rear.Value(P::kRadius) * 0.98;
      // Pulling away moves load to the rear, so the rear share is raised by 1.18 and the front one
      // lowered by 0.82. With r at 0.55 a rear-driven car puts 0.649 of its weight on the driven
      // axle.
      axle = 1.18 * r;
      share = r;
      grip = rear.Value(P::kDryLatLong + 1) * FallOff(rear.Value(P::kSpeedEffects), v);
      curve = AxleCurve(rear, P::kLoadSensLong);
      break;
    case VehicleDefinition::kFourWheelDrive: {
      radius = (front.Value(P::kRadius) + rear.Value(P::kRadius)) / 2.0;
      axle = 1.0;
      share = 1.0;
      driven = 4;
      const double gf = front.Value(P::kSpeedEffects);
      const double gr = rear.Value(P::kSpeedEffects);
      // The mean fall-off applies only when both axles have one; otherwise grip does not fade with
      // speed.
      const double fallOff = gf > 0.0 && gr > 0.0 ? FallOff((gf + gr) / 2.0, v) : 1.0;
      grip = (1.18 * r * rear.Value(P::kDryLatLong + 1) + 0.82 * f * front.Value(P::kDryLatLong + 1)) * fallOff * 0.5 /
             (0.82 * f + 1.18 * r);
      // The two axles' parameters are averaged first and one curve is fitted to the result.
      const auto mean = [&](int index) { return (front.Value(index) + rear.Value(index)) / 2.0; };
      curve = Curve(mean(P::kLoadSensLong), mean(P::kLoadSensLong + 1), mean(P::kLoadSensLong + 2));
      break;
    }
    case VehicleDefinition::kFrontDrive:
      radius = front.Value(P::kRadius);
      axle = 0.82 * f;
      share = f;
      grip = front.Value(P::kDryLatLong + 1) * FallOff(front.Value(P::kSpeedEffects), v);
      curve = AxleCurve(front, P::kLoadSensLong);
      break;
    default:
      return 0.0;
  }
  radius *= 0.98;
  if (!(radius > 0.0)) return 0.0;
  double drag = 0.0, lift = 0.0;
  SumAero(definition, drag, lift);
  const double normal = m * axle * kGravity - lift * share * v * v;
  // The load curve is read at the load of a single driven wheel, while traction scales with the
  // load of all driven wheels.
  const double wheelLoad = normal / driven;
  const double traction = normal * curve.Evaluate(wheelLoad) * grip;

  double rolling = 0.0;
  for (int wheel = 0; wheel < kCornerCount; ++wheel) {
    const P& params = wheel < 2 ? *front.params : *rear.params;
    const double pressureTerm = TireSpringRate(params, Corner(wheel, kPressure).Value());
    const double wheelRadius = params[P::kRadius];
    // A wheel without a positive pressure term or radius adds no rolling resistance, which also
    // keeps the division below away from zero.
    if (!(pressureTerm > 0.0) || !(wheelRadius > 0.0)) continue;
    rolling += std::fabs(params[P::kRollingResistance] / pressureTerm * wheelLoad / (wheelRadius * 0.98));
  }

  const EngineDefinition& engine = definition.engine;
  const double revLimit = General(kRevLimit).Value();
  // Boost goes in as the setting's index, not as its converted value.
  const double boost = General(kEngineBoost).Setting;
  const auto torqueAt = [&](double w) {
    double brake = 0.0, throttle = 0.0;
    TorqueCurve::Evaluate(engine, w, 0.0, boost, brake, throttle);
    return throttle;
  };
  double best = 0.0;
  // Gears must be present without gaps, since the first absent one ends the loop. A present gear
  // without a positive ratio makes the whole estimate 0.
  for (int gear = 1; gear <= 7 && General(kGear1 + gear - 1).Present; ++gear) {
    const double ratio = GetSettingValue(kGear1 + gear - 1);
    if (!(ratio > 0.0)) return 0.0;
    const double w = ratio * v / radius;
    // Too fast for this gear, but a higher one may still pull. If none does, best stays 0 and only
    // the resistances remain.
    if (w > revLimit) continue;
    double torque = torqueAt(w);
    if (gear == 1) {
      // Pulling away the engine may run above the wheels' speed.
      const double idle = engine.IdleRPMLogic[1];
      // With idle at 100 and the limit at 1100, high is 200. At standstill w is 0, so torque is
      // sampled in steps of 20 up to there and the best is kept. Once w reaches high, the step is
      // no longer positive and nothing is sampled.
      const double high = idle + (revLimit - idle) * 0.1;
      const double step = (high - w) * 0.1;
      if (step > 0.0) {
        for (double speed = w + step; speed <= high; speed += step) torque = std::max(torque, torqueAt(speed));
      }
    }
    const double force = std::min(traction, torque * ratio / radius);
    // The strict comparison keeps the lower gear on a tie, as when two gears both exceed the
    // traction. ComputeEstimates counts upshifts from this gear, so a tie must not add one.
    if (force > best) {
      best = force;
      if (gearOut != nullptr) *gearOut = gear;
    }
  }
  return (best - drag * v * v - rolling) / m;
}

// Road speed at which gear n, counted from 0, reaches its upshift point; 0 when the index, tyres,
// radius or ratio give no answer.
double VehicleSetup::GearTopSpeed(const VehicleDefinition& definition, int n) {
  if (n < 0 || n >= 7) return 0.0;
  AxleTyre front, rear;
  if (!FindTyres(*this, front, rear)) return 0.0;
  double radius = 0.0;
  switch (definition.WheelDrive) {
    case VehicleDefinition::kRearDrive:
      radius = rear.Value(P::kRadius) * 0.98;
      break;
    case VehicleDefinition::kFourWheelDrive:
      radius = (front.Value(P::kRadius) + rear.Value(P::kRadius)) / 2.0;
      break;
    default:
      radius = front.Value(P::kRadius);
      break;
  }
  radius *= 0.98;
  const double ratio = GetSettingValue(kGear1 + n);
  if (!(radius > 0.0) || !(ratio > 0.0)) return 0.0;
  const GarageValue& revLimit = General(kRevLimit);
  // A positive second entry is an upshift speed that rises with the rev limit: 900 with a limit of
  // 1050 and a minimum of 1000 gives 950. Otherwise the first entry is a fraction of the limit.
  const double shift = definition.UpshiftAlgorithm[1] > 0.0 ? definition.UpshiftAlgorithm[1] + (revLimit.Value() - revLimit.Min)
                                                            : revLimit.Value() * definition.UpshiftAlgorithm[0];
  return radius * shift / ratio;
}

void VehicleSetup::ComputeEstimates(const VehicleDefinition& definition) {
  // Acceleration keeps this text when the target is not reached, top speed when the car still
  // gains at the end of the search.
  for (std::string& value : estimateValues) value = Word("N/A").c_str();
  const bool kph = Linked<PlayerFileItems>().speedUnits.value != 0;
  // 150 km/h or 100 mph in m/s, matching the numbers put in the label.
  const double target = kph ? 41.66666666666667 : 44.704;
  const std::string unit = Word(kph ? "kph" : "mph");
  estimateLabels[0] = BoundedText(kEstimateTextLength, "%s (0-%d %s)%s", Word("EST. ACCEL.").c_str(), kph ? 150 : 100, unit.c_str(), Word(":").c_str());

  // Acceleration: half-step (midpoint) integration from standstill.
  double v = 0.0, t = 0.0;
  int gear = 1;
  for (int step = 0; step < kMaxAccelerationSteps; ++step) {
    // The inner call finds the gear and the acceleration at the start of the step, the outer one
    // the acceleration half a step later. The 0.02 is half of kStep and must follow it.
    const double dv = kStep * EstimateAcceleration(definition, v + 0.02 * EstimateAcceleration(definition, v, &gear), nullptr);
    if (target < v + dv) {
      // Interpolates within the last step and adds one delay per upshift. From t = 5.00 and v =
      // 44.5 with dv = 0.4, 100 mph is reached 0.0204 s later; third gear with a delay of 0.1 adds
      // 0.2, giving 5.22.
      const double time = t + (target - v) / dv * kStep + (gear - 1) * definition.UpshiftDelay;
      estimateValues[0] = BoundedText(kEstimateTextLength, "%.2f %s", time, Word("s").c_str());
      break;
    }
    if (!(v + dv > v)) break;  // the car cannot reach the speed
    t += kStep;
    v += dv;
  }

  // Top speed: where the car stops gaining speed.
  estimateLabels[1] = BoundedText(kEstimateTextLength, "%s%s", Word("EST. TOP SPEED").c_str(), Word(":").c_str());
  // Stays at the search end if no top speed is found, so the cornering search below still has a
  // limit.
  double top = kSpeedSearchEnd;
  for (int i = 0;; ++i) {
    const double speed = i * kSpeedStep;
    if (speed >= kSpeedSearchEnd) break;
    if (!(EstimateAcceleration(definition, speed, nullptr) > 0.0)) {
      top = speed;
      estimateValues[1] = BoundedText(kEstimateTextLength, "%d %s", static_cast<int>(std::nearbyint(speed * (kph ? 3.6 : kMphPerMetrePerSecond))), unit.c_str());
      break;
    }
  }

  // Cornering: the lateral grip at the speed that takes a 100 m radius.
  estimateLabels[2] = BoundedText(kEstimateTextLength, "%s%s", Word("EST. CORNERING").c_str(), Word(":").c_str());
  double r0 = 0.0, r1 = 0.0, speed = 0.0;
  for (int i = 0;; ++i) {
    speed = i * kSpeedStep;
    const double a = EstimateCornering(definition, speed);
    if (!(a > 0.0)) break;
    r0 = r1;
    r1 = speed * speed / a;
    // Stops once the last two radii enclose 100 m, or at the top speed, since a faster corner
    // could not be driven.
    if (r1 > kCorneringRadius || !(speed < top - 0.0001)) break;
  }
  double g = 0.0;
  if (r1 > r0) {
    // Linear interpolation between the last two speeds: radii of 99.6 and 100.1 put the result 0.8
    // of a step, or 0.108 m/s, above the earlier speed.
    const double s = (speed - kSpeedStep) + kSpeedStep * (kCorneringRadius - r0) / (r1 - r0);
    g = s * s * 0.01;
  }
  estimateValues[2] = BoundedText(kEstimateTextLength, "%.2f %s", g * kGPerMetrePerSecondSquared, Word("g").c_str());
}
