// The body model's set-up from the car's definition and setup.
#include <algorithm>
#include <cmath>

#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "vehicle/bodymodel/bodyaero.h"
#include "vehicle/bodymodel/bumpstops.h"
#include "vehicle/bodymodel/damagepositions.h"
#include "vehicle/bodymodel/feelers.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/engine/torquecurve.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/tyres/tiremanager.h"

namespace {

constexpr float kGravity = 9.81f;
constexpr float kFuelDensity = 0.74f;
constexpr float kDamperKnee = 0.1f;  // m/s where the slow rates give way to the fast
constexpr std::size_t kMaxTorquePoints = 512;
constexpr float kRpmPerRadPerSecond = 9.549296585513721f;

float Value(const GarageValue& value) { return static_cast<float>(value.Value()); }
// The top of the setting's range, whatever is chosen now: Min 10, Step 5 and Count 11 give 60.
float Largest(const GarageValue& value) { return static_cast<float>(value.Min + (value.Count - 1) * value.Step); }
float Mean(float a, float b) { return 0.5f * (a + b); }
// A zero divisor gives 0, so a missing ratio, rate or distance drops its term instead of spreading
// infinities through the parameters.
float SafeRatio(float a, float b) { return b != 0.0f ? a / b : 0.0f; }

// Each axle's wheels at their mean position along the car, centred
// sideways (about the body's centre line or the wheels' own middle), then
// moved to the definition's tracks and wheelbases where it gives them.
void PlaceWheels(const VehicleDefinition& d, std::array<Vehicle::Wheel, 4>& wheels) {
  // The wheels run front left, front right, rear left, rear right, with x growing to the left and
  // z to the rear. The middle is taken before any wheel moves, so both axles are centred about the
  // same line.
  float middle = 0.0f;
  for (const Vehicle::Wheel& wheel : wheels) middle += 0.25f * wheel.mount.x;
  if (d.CenterWheelsOnBodyX) middle = 0.0f;
  for (std::size_t left = 0; left < 4; left += 2) {
    Vector3& a = wheels[left].mount;
    Vector3& b = wheels[left + 1].mount;
    if (d.AlignWheels || d.CenterWheelsOnBodyX) {
      a.z = b.z = Mean(a.z, b.z);
      const float half = 0.5f * std::fabs(a.x - b.x);
      a.x = middle + half;
      b.x = middle - half;
    }
    // A track of 0 means none is given. Otherwise the axle keeps its own centre: centre 0 and
    // track 1.6 put the wheels at 0.8 and -0.8. This comes after the alignment, which would
    // otherwise be measured from the new track.
    const double track = left == 0 ? d.FrontWheelTrack : d.RearWheelTrack;
    if (track != 0.0) {
      const float centre = Mean(a.x, b.x);
      a.x = centre + 0.5f * static_cast<float>(track);
      b.x = centre - 0.5f * static_cast<float>(track);
    }
  }
  // Works on each side alone, so different left and right wheelbases leave an axle slanted even
  // after the alignment above.
  for (std::size_t side = 0; side < 2; ++side) {
    const double base = side == 0 ? d.LeftWheelBase : d.RightWheelBase;
    if (base == 0.0) continue;
    Vector3& front = wheels[side].mount;
    Vector3& rear = wheels[side + 2].mount;
    const float centre = Mean(front.z, rear.z);
    front.z = centre - 0.5f * static_cast<float>(base);
    rear.z = centre + 0.5f * static_cast<float>(base);
  }
}

}  // namespace

// Works from the wheels inwards: places and masses first, then springs, engine, gearbox and
// brakes, then the aerodynamics, bump stops and feelers that read those results. The performance
// tables come last. Several steps read fields filled further up, so the order can't be changed
// freely.
void Vehicle::SetupBodyModel(VehicleSetup& setup, const VehicleDefinition& d) {
  BodyParameters& p = body.params;
  // Nothing of an earlier set-up stays in the parameters; a field not filled below keeps its
  // default.
  p = BodyParameters{};
  performanceScale = 1.0f;
  // The lowest float there is, so any clock time counts as long after the last rebuild.
  lastTableRebuild = -3.4028235e38f;
  PlaceWheels(d, wheels);

  for (std::size_t w = 0; w < 4; ++w) {
    const WheelDefinition& wheel = d.wheels[w];
    p.wheels[w].baseInertia = static_cast<float>(wheel.SpinInertiaAI > 0.0 ? wheel.SpinInertiaAI : wheel.SpinInertia);
    wheels[w].pressure = Value(setup.Corner(static_cast<int>(w), VehicleSetup::kPressure));
  }

  tyreBrand = Linked<TireManager>().FindBrand(d.TireBrand.c_str());
  SetTyreCompounds(setup.General(VehicleSetup::kFrontTireCompound).Setting,
                   setup.General(VehicleSetup::kRearTireCompound).Setting, false, false);

  // Mass distribution and the centre of mass.
  fuel = Value(setup.General(VehicleSetup::kFuel));
  dryMass = static_cast<float>(d.Mass);
  mass = dryMass + kFuelDensity * fuel + addedMass;
  for (std::size_t i = 0; i < 3; ++i) {
    p.inertia[i] = static_cast<float>(d.Inertia[i]);
    p.torqueStab[i] = static_cast<float>(d.AITorqueStab[i]);
  }
  // Raises a roll value below 1 by half, but not past 1: 0.5 becomes 0.75 and 0.8 becomes 1.
  // Values of 1 or more stay.
  if (p.torqueStab[2] < 1.0f) p.torqueStab[2] = std::min(1.0f, 1.5f * p.torqueStab[2]);
  const float rear = Value(setup.General(VehicleSetup::kCGRear));
  const float right = Value(setup.General(VehicleSetup::kCGRight));
  // Each wheel's share of the weight; the four add up to 1. With 0.55 at the rear and 0.5 at the
  // right, each front wheel bears 0.225 and each rear wheel 0.275.
  const std::array<float, 4> fraction{(1 - rear) * (1 - right), (1 - rear) * right, rear * (1 - right), rear * right};
  // Measured before the mounts move to the centre of mass, and not updated afterwards; that is why
  // later uses subtract centre.z.
  const float frontAxleZ = Mean(wheels[0].mount.z, wheels[1].mount.z);
  const float rearAxleZ = Mean(wheels[2].mount.z, wheels[3].mount.z);
  const float leftX = Mean(wheels[0].mount.x, wheels[2].mount.x);
  const float rightX = Mean(wheels[1].mount.x, wheels[3].mount.x);
  const Vector3 centre{leftX + right * (rightX - leftX), 0.0f, frontAxleZ + rear * (rearAxleZ - frontAxleZ)};
  for (Wheel& wheel : wheels) wheel.mount -= centre;
  // The graphics share the wheels' first frame: their origin lies where
  // the centre of mass's move left it.
  Linked<VehiclePresentation>().SetGraphicalOffset(Owner(), {-centre.x, 0.0f, -centre.z});
  // A fixed fuel load in kilograms, 0.4 of the largest fill plus 0.5, so the centre's height
  // doesn't change with the fuel chosen: a largest fill of 100 gives 100 x 0.4 x 0.74 + 0.5 =
  // 30.1.
  const float reserve = Largest(setup.General(VehicleSetup::kFuel)) * 0.4f * kFuelDensity + 0.5f;
  // CGHeight and fuel alone, above the ground: the graphics' height terms and ride heights wait for car graphics.
  const float cgHeight = static_cast<float>(d.CGHeight);
  p.centreHeight = (reserve * (cgHeight + static_cast<float>(d.FuelTankPos[1])) + (dryMass - reserve) * cgHeight) /
                   (reserve + dryMass);

  // Springs in series with the tyres, dampers, static deflection.
  const float even = static_cast<float>(d.AIEvenSuspension);
  const float scale = static_cast<float>(d.AISpringRate);
  std::array<float, 4> springs{};
  for (std::size_t w = 0; w < 4; ++w)
    springs[w] = Value(setup.Corner(static_cast<int>(w), VehicleSetup::kSpring)) * static_cast<float>(d.wheels[w].SpringMult);
  const float damperScale = static_cast<float>(d.AIDamperSlow + d.AIDamperFast);
  const float wheelbase = rearAxleZ - frontAxleZ;
  std::array<float, 4> staticOffset{};
  for (std::size_t w = 0; w < 4; ++w) {
    BodyWheelParameters& wp = p.wheels[w];
    const int corner = static_cast<int>(w);
    // w & 2 is 0 for the front wheels and 2 for the rear, the first wheel of the axle. It needs
    // both springs of the pair, so the array is filled in a loop of its own beforehand.
    const float axleMean = Mean(springs[w & 2u], springs[(w & 2u) + 1]);
    const float s = springs[w] + (axleMean - springs[w]) * even;
    // Turns the compliance, half the reciprocal of the tyre's rate, back into the rate. With s =
    // 100000, t = 300000 and scale 1, the series rate is 75000 and the spring takes 0.75 of the
    // travel.
    const float t = wp.compliance > 0.0f ? 0.5f / wp.compliance : 0.0f;
    // Without a tyre rate the spring works alone.
    wp.springRate = scale * (t > 0.0f ? SafeRatio(s * t, s + t) : s);
    wp.compressionShare = t > 0.0f ? SafeRatio(t, s + t) : 1.0f;
    const float dampers = damperScale * static_cast<float>(d.wheels[w].DamperMult);
    wp.bumpSlow = dampers * Value(setup.Corner(corner, VehicleSetup::kSlowBump));
    wp.bumpFast = dampers * Value(setup.Corner(corner, VehicleSetup::kFastBump));
    wp.reboundSlow = dampers * Value(setup.Corner(corner, VehicleSetup::kSlowRebound));
    wp.reboundFast = dampers * Value(setup.Corner(corner, VehicleSetup::kFastRebound));
    wp.bumpKnee = wp.reboundKnee = kDamperKnee;
    // Makes the fast line meet the slow one at the knee, so the force doesn't jump there: rates
    // 4000 and 2000 give an offset of 200, and at 0.1 m/s both lines read 400.
    wp.bumpOffset = (wp.bumpSlow - wp.bumpFast) * kDamperKnee;
    wp.reboundOffset = (wp.reboundSlow - wp.reboundFast) * kDamperKnee;
    wp.staticLoadFraction = fraction[w];
    // How far the wheel's share of the weight presses the spring: 0.25 x 1200 kg x 9.81 / 100000
    // is about 0.029 m. The mount is set so that, pressed by this much, the tyre touches the
    // ground at centreHeight below the centre of mass.
    const float deflection = SafeRatio(fraction[w] * mass * kGravity, wp.springRate);
    wheels[w].mount.y = wheels[w].radius - deflection - p.centreHeight;
    staticOffset[w] = deflection;
    // A wheel's share of the weight grows with the other axle's distance from the centre. With
    // that axle 1.5 m away, a wheelbase of 2.5 and scale 0.6, the first term is 0.6 x 0.4 x -0.5 =
    // -0.12; it is negative because the weight is a downward force.
    const float otherAxle = w < 2 ? rearAxleZ - centre.z : frontAxleZ - centre.z;
    const float loose = 1.0f - scale;
    // The loads the springs leave to the quasi-static share: the weight by
    // axle, a pitching torque (about x) spread by the wheel's distance along
    // the car, a rolling torque (about z) by its distance across it, so that
    // the loads hold the body against the torque without rocking it.
    wp.loadTransfer = {std::fabs(SafeRatio(otherAxle, wheelbase)) * loose * -0.5f,
                       SafeRatio(loose * 0.25f, wheels[w].mount.z), SafeRatio(loose * -0.25f, wheels[w].mount.x)};
  }
  const float frontToe = Value(setup.General(VehicleSetup::kFrontToeIn));
  const float rearToe = Value(setup.General(VehicleSetup::kRearToeIn));
  // One toe setting serves both wheels of an axle; the opposite signs turn them as mirror images.
  p.wheels[0].toe = -frontToe;
  p.wheels[1].toe = frontToe;
  p.wheels[2].toe = -rearToe;
  p.wheels[3].toe = rearToe;
  p.quasiStatic = scale != 1.0f;
  p.steeringLock = Largest(setup.General(VehicleSetup::kSteerLock));

  float frontRoll = scale * static_cast<float>(d.FrontAntiSwayRate(setup.General(VehicleSetup::kFrontAntiSway).Value()));
  float rearRoll = scale * static_cast<float>(d.RearAntiSwayRate(setup.General(VehicleSetup::kRearAntiSway).Value()));
  // Taken before either rate changes, so that front and rear are drawn to the same mean.
  const float rollMean = Mean(frontRoll, rearRoll);
  frontRoll += (rollMean - frontRoll) * even;
  rearRoll += (rollMean - rearRoll) * even;
  p.frontAntiRoll = frontRoll;
  p.rearAntiRoll = rearRoll;

  // Engine.
  const EngineDefinition& engine = d.engine;
  p.drivetrainInertia = static_cast<float>(d.ClutchInertia + engine.EngineInertia);
  engineSpeed = 0.0f;
  const GarageValue& revSetting = setup.General(VehicleSetup::kRevLimit);
  p.revLimit = Value(revSetting);
  Linked<VehiclePresentation>().SetTachometerMax(Owner(), p.revLimit * kRpmPerRadPerSecond);
  // At least 0.01, which keeps the limiter's bottom below its top. A limit of 900 with
  // RevLimitLogic 10 gives a band from 895 to 905.
  const float band = std::max(static_cast<float>(engine.RevLimitLogic) * 0.5f, 0.01f);
  p.limiterBottom = p.revLimit - band;
  p.limiterTop = p.revLimit + band;
  p.idleSpeed = static_cast<float>(Mean(static_cast<float>(engine.IdleRPMLogic[0]), static_cast<float>(engine.IdleRPMLogic[1])));
  p.driveLayout = std::clamp(d.WheelDrive, 0, 2);
  const float split = Value(setup.General(VehicleSetup::kRearSplit));
  // The shares are per wheel, so each axle's part is halved: a split of 0.6 gives 0.3 to each rear
  // wheel and 0.2 to each front one.
  p.rearShare = split * 0.5f;
  p.frontShare = (1.0f - split) * 0.5f;
  p.starterTime = static_cast<float>(engine.StarterTiming[0]);
  p.starterSoundTime = static_cast<float>(engine.StarterTiming[1]);
  p.intakeWindFactor = static_cast<float>(engine.RamDraftMult);

  const GarageValue& boost = setup.General(VehicleSetup::kEngineBoost);
  p.boostStep = static_cast<float>(engine.BoostEffects[0]);
  p.boostLevel = static_cast<float>(boost.Setting);
  // The highest speed the limiter allows at full boost. The table reaches about a quarter beyond
  // it, as 0.15625 is 1.25 / 8: a top of 905 gives 143 points, the last at 1136 rad/s.
  const float top = static_cast<float>(boost.Count - 1) * p.boostStep + p.limiterTop;
  const std::size_t points = std::clamp<std::size_t>(
      static_cast<std::size_t>(std::max(std::lround(top * 0.15625f + 2.0f), 2L)), 2, kMaxTorquePoints);
  p.torqueTable.resize(points);
  float largest = 0.0f;
  std::size_t largestAt = 0;
  for (std::size_t i = 0; i < points; ++i) {
    double zero = 0.0;
    double full = 0.0;
    TorqueCurve::Evaluate(engine, 8.0 * static_cast<double>(i), 0.0, p.boostLevel, zero, full);
    // Clutch friction is taken off the zero-throttle torque alone. The increment is the difference
    // of the two, so adding it at full throttle gives the full torque less that friction. The
    // largest torque kept below is the curve's own, before friction.
    p.torqueTable[i] = {static_cast<float>(zero - d.ClutchFriction), static_cast<float>(full - zero)};
    if (full > largest) {
      largest = static_cast<float>(full);
      largestAt = i;
    }
  }
  p.airGain = static_cast<float>(engine.RamEffects[2]);
  p.ramGain = static_cast<float>(engine.RamEffects[3]) * BodyParameters::kTorqueStep;

  // Gearbox, launch and shifting.
  p.forwardGears = std::clamp(d.ForwardGears, 0, BodyParameters::kMaxGears - 1);
  p.gearRatios.fill(0.0f);
  // Counts on the setup's gear settings following kReverse in order: index 0 is reverse, and 1
  // upwards are the forward gears. Ratios above the car's last gear stay 0.
  for (std::int32_t i = 0; i <= p.forwardGears; ++i)
    p.gearRatios[static_cast<std::size_t>(i)] = static_cast<float>(setup.GetSettingValue(VehicleSetup::kReverse + i));
  gear = 0;
  appliedGear = kNoGear;
  body.launch = engine.LaunchEfficiency > 0.0;
  const float launchLow = static_cast<float>(engine.LaunchRPMLogic[0]);
  const float launchHigh = static_cast<float>(engine.LaunchRPMLogic[1]);
  // Drawn anew at every set-up, so equal cars don't leave the line alike. The inner max keeps the
  // upper bound from falling below idle, since clamp needs its bounds in order. The clutch rate
  // below takes the next draw, so swapping the two changes both results.
  p.launchSpeed = std::clamp(launchLow + (launchHigh - launchLow) * randomSource.NextUnit(), p.idleSpeed,
                             std::max(p.idleSpeed, p.revLimit));
  body.clutch = 1.0f;
  p.clutchRate = static_cast<float>(d.ClutchEngageRate * d.ClutchTorque / std::max(largest, 0.001f)) *
                 (1.0f + randomSource.NextUnit() / 3.0f);
  p.upshiftTime = static_cast<float>(d.UpshiftDelay + 0.5 * d.UpshiftClutchTime);
  p.downshiftTime = static_cast<float>(d.DownshiftDelay + 0.5 * d.DownshiftClutchTime);
  // A given speed belongs to the lowest rev limit and rises with the chosen one: 850 with a
  // minimum of 880 and a limit of 900 gives 870. Without one, it is a fraction of the limit.
  p.launchCap = d.UpshiftAlgorithm[1] > 0.0
                    ? static_cast<float>(d.UpshiftAlgorithm[1] + (revSetting.Value() - revSetting.Min))
                    : p.revLimit * static_cast<float>(d.UpshiftAlgorithm[0]);

  const auto ratio = [&p](std::int32_t g) { return p.gearRatios[static_cast<std::size_t>(g)]; };
  p.shiftPoints.fill(1.03f * p.idleSpeed);
  const std::array<double, 3>& down = d.DownshiftAlgorithm;
  for (std::int32_t i = 2; i <= p.forwardGears; ++i) {
    // Runs from down[1] in second gear towards down[0] as the ratio nears the top gear's. With a
    // single ratio throughout, SafeRatio gives 0 and down[1] stands.
    float r = static_cast<float>(down[1]) +
              static_cast<float>(down[0] - down[1]) * SafeRatio(ratio(i - 1) - ratio(1), ratio(p.forwardGears) - ratio(1));
    // Always averaged: race control has no rules flag that would keep r as it is.
    r = Mean(r, static_cast<float>(down[2]));
    // Stored under the lower gear: the engine speed in gear i that becomes r times launchCap one
    // gear down. Ratios 3 and 2, a cap of 800 and r = 0.9 give 2/3 x 720 = 480. It never falls
    // below 1.03 times idle.
    p.shiftPoints[static_cast<std::size_t>(i - 1)] =
        std::max(1.03f * p.idleSpeed, SafeRatio(ratio(i), ratio(i - 1)) * p.launchCap * r);
  }

  // Differential per gear -1..7.
  const float power = Value(setup.General(VehicleSetup::kDiffPower));
  const float coast = Value(setup.General(VehicleSetup::kDiffCoast));
  const float preload = Value(setup.General(VehicleSetup::kDiffPreload));
  const float pump = Value(setup.General(VehicleSetup::kDiffPump));
  const float divisor = p.driveLayout == 1 ? 4.0f : 2.0f;
  float drivenInertia = 0.0f;
  // Relies on driveLayout and the two shares set above; wheels without drive add nothing.
  for (std::size_t w = 0; w < 4; ++w) drivenInertia += DrivenShare(w) > 0.0f ? p.wheels[w].baseInertia : 0.0f;
  for (std::int32_t g = -1; g < BodyParameters::kMaxGears; ++g) {
    // Neutral and gears the car lacks count as ratio 0, which leaves the cap with preload and pump
    // and the inertia with the wheels. Reverse, g = -1, reads index 0, and fabs drops a negative
    // sign.
    const float n = g == 0 || g > p.forwardGears ? 0.0f : std::fabs(ratio(g < 0 ? 0 : g));
    const float q = 0.375f * n * largest * power - 0.125f * n * coast * p.torqueTable[largestAt].zeroThrottle + preload +
                    2.5f * pump * static_cast<float>(d.DiffPumpTorque);
    p.diffTorqueCap[static_cast<std::size_t>(g + 1)] = q / divisor;
    // The drivetrain's inertia grows with the square of the ratio: ratio 10, inertia 0.2 and
    // driven wheels of 2 make 22, or 11 per wheel with two driven.
    p.diffInertia[static_cast<std::size_t>(g + 1)] = (n * n * p.drivetrainInertia + drivenInertia) / divisor;
  }

  // Brakes: the corners' torques, split by the bias setting.
  const auto brake = [&d](std::size_t w) {
    const WheelDefinition& wheel = d.wheels[w];
    return static_cast<float>(wheel.BrakeTorqueAI > 0.0 ? wheel.BrakeTorqueAI : wheel.BrakeTorque);
  };
  const float bias = Value(setup.General(VehicleSetup::kRearBrake));
  // The bias is the rear's part: mean torques of 2000 on both axles and a bias of 0.4 give 1200 in
  // front and 800 at the rear.
  p.frontBrake = Mean(brake(0), brake(1)) * (1.0f - bias);
  p.rearBrake = Mean(brake(2), brake(3)) * bias;
  p.frontBrakeBase = static_cast<float>(0.5 * (d.wheels[0].FrictionTorque + d.wheels[1].FrictionTorque));
  p.rearBrakeBase = static_cast<float>(0.5 * (d.wheels[2].FrictionTorque + d.wheels[3].FrictionTorque));

  // Needs the spring rates, the drive layout and the static deflections from above. The axles go
  // in measured from the centre of mass, as the downforce arm is.
  SetupAero(d, setup, staticOffset, p, frontAxleZ - centre.z, rearAxleZ - centre.z);
  SetupBumpStops(d, setup, staticOffset, p);
  body.underbodyRing = {};
  body.ringCursor = 0;
  damage = d.damage;
  // Works on the car's own copy, so the definition's positions stay as they are for the next
  // set-up.
  PlaceDamageAboutCentre(damage, {centre.x, p.centreHeight, centre.z});
  FeelerBounds bounds;
  bounds.ground = -p.centreHeight;
  // Left is the larger x and front the smaller z, hence max for left and rear but min for right
  // and front. A wheel at x = 0.8 and z = -1.4 with radius 0.3 reaches 0.95 sideways and -1.7
  // forwards.
  for (const Wheel& wheel : wheels) {
    bounds.left = std::max(bounds.left, wheel.mount.x + 0.5f * wheel.radius);
    bounds.right = std::min(bounds.right, wheel.mount.x - 0.5f * wheel.radius);
    bounds.front = std::min(bounds.front, wheel.mount.z - wheel.radius);
    bounds.rear = std::max(bounds.rear, wheel.mount.z + wheel.radius);
  }
  for (std::size_t w = 0; w < 4; ++w) bounds.wheels[w] = wheels[w].mount;
  bounds.rearWing = d.RearWingPresent;
  // The definition's point is moved into the body's axes, like the mounts: sideways and along by
  // the centre, down by its height above the ground.
  bounds.rearWingCentre = Vector3{static_cast<float>(d.RWCenter[0]), static_cast<float>(d.RWCenter[1]),
                                  static_cast<float>(d.RWCenter[2])} -
                          Vector3{centre.x, p.centreHeight, centre.z};
  feelersOnRearWing = SetupFeelers(d, bounds, {centre.x, p.centreHeight, centre.z}, bodyPoints, collisionRadius);
  collisionBodyChecksum = d.CollisionBodyChecksum;
  // A value of 0 or less means none is given, and the car keeps what it had. These fields lie
  // outside the parameters, so the reset at the top doesn't touch them.
  tableParameter1 = d.AITableParams[0] > 0.0 ? static_cast<float>(d.AITableParams[0]) : tableParameter1;
  tableParameter2 = d.AITableParams[1] > 0.0 ? static_cast<float>(d.AITableParams[1]) : tableParameter2;
  for (std::size_t i = 0; i < 3; ++i)
    if (d.AIPerfUsage[i] > 0.0) performanceUsage[i] = static_cast<float>(d.AIPerfUsage[i]);
  SetupUpkeep(d, Largest(setup.General(VehicleSetup::kFuel)));
  InitFailureTimers(d);
  // Must stay last: PrepareBodyModel judges the finished parameters, and the tables are built only
  // if it accepts them.
  if (PrepareBodyModel()) BuildPerformanceTables(false);
}
