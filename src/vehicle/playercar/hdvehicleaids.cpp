// Driving-aid levels, the rolling state a placed car starts in, and the
// driver's head: its set-up, rest and read-out.
#include <algorithm>
#include <cmath>

#include "foundation/base/link.h"
#include "foundation/base/precisionguard.h"
#include "physics/rigidbody.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/links/inputlink.h"
#include "vehicle/links/profilelink.h"
#include "vehicle/playercar/hdvehicle.h"

namespace {

// Indices into the 13 aid levels. They must agree with the order in PlayerAidSettings and
// kAidMaxima; the positions skipped here have no rule between aids.
enum Aid : std::size_t { kTraction, kAntilock, kStability, kShiftMode, kAutoClutch, kBrakeHelp = 8, kAutoLift = 11, kAutoBlip = 12 };
constexpr std::array<std::int32_t, 13> kAidMaxima{3, 2, 2, 3, 1, 1, 1, 3, 2, 1, 1, 1, 1};

}  // namespace

std::array<std::int32_t, 13> ResolveDrivingAids(std::array<std::int32_t, 13> aids, const std::array<std::int32_t, 13>& allowed) {
  for (std::size_t i = 0; i < aids.size(); ++i) {
    aids[i] = std::clamp(aids[i], 0, kAidMaxima[i]);
    aids[i] = std::min(aids[i], allowed[i]);
  }
  // The rules between aids run after the caps, so a level forced here does not depend on the
  // allowed one.
  if (aids[kStability] != 0 || aids[kBrakeHelp] != 0) aids[kAntilock] = 2;
  // Must come before the clutch test below: automatic shifting turns the clutch aid on, so lift
  // and blip are cleared only with manual shifting.
  if (aids[kShiftMode] != 0) aids[kAutoClutch] = 1;
  if (aids[kAutoClutch] == 0) {
    aids[kAutoLift] = aids[kAutoBlip] = 0;
  } else {
    // The shift mode is read as two bits, 1 for lift and 2 for blip. Mode 2 forces the blip and
    // leaves the lift at the driver's own level; mode 3 forces both.
    if ((aids[kShiftMode] & 1) != 0) aids[kAutoLift] = 1;
    if ((aids[kShiftMode] & 2) != 0) aids[kAutoBlip] = 1;
  }
  return aids;
}

// Packs lift and blip into the same two bits as the shift mode. It expects levels that
// ResolveDrivingAids has already settled.
std::int32_t ShiftAssistanceMode(const std::array<std::int32_t, 13>& aids) {
  const bool lift = aids[kAutoLift] != 0;
  const bool blip = aids[kAutoBlip] != 0;
  return lift && blip ? 3 : (lift ? 1 : (blip ? 2 : 0));
}

std::array<std::int32_t, 13> PlayerAidSettings(const PlayerFileItems& p) {
  return {p.throttleControl.value, p.antilockBrakes.value, p.stabilityControl.value, p.shiftMode.value,
          p.autoClutch.value,      p.invulnerability.value, p.oppositeLock.value,   p.steeringHelp.value,
          p.brakeHelp.value,       p.spinRecovery.value,   p.autopit.value,         p.autoLift.value,
          p.autoBlip.value};
}

void HDVehicle::ApplyDrivingAids() {
  // The player's own levels, each capped by what the session allows (a
  // network server may allow less than the aid's top level).
  VehicleProfile& profile = Linked<VehicleProfile>();
  std::array<std::int32_t, 13> allowed{};
  for (std::size_t i = 0; i < allowed.size(); ++i)
    allowed[i] = std::min(kAidMaxima[i], profile.DrivingAid(static_cast<std::int32_t>(i)));
  choices.aids = ResolveDrivingAids(PlayerAidSettings(Linked<PlayerFileItems>()), allowed);
  choices.shiftAssistance = ShiftAssistanceMode(choices.aids);
  choices.speedSensitiveSteering = static_cast<double>(Linked<VehicleInput>().Settings().speedSensitiveSteering) * 0.95;
  // The owner is null for a car loaded without a car object.
  if (owner != nullptr && owner->ControlKind() == 0) owner->RecordAidsUsed();
}

// Grows from 0.45 at rest by 0.01 per m/s, giving 0.55 at 10 m/s, and stays at 0.85 from 40 m/s
// on.
double RollingTargetFraction(double forwardSpeed) { return std::clamp(std::fabs(forwardSpeed) * 0.01 + 0.45, 0.0, 0.85); }

void HDVehicle::SetRollingState(const Vector3d& velocity) {
  if (chassis == nullptr) return;
  PrecisionGuard precision;
  // All bodies get one velocity and no rotation, so the parts do not move against each other at
  // the start.
  for (RigidBody& body : model.bodies) {
    body.velocity = velocity;
    body.SetAngularVelocity({});
  }
  const double forward = Dot(chassis->orientation.Column(2), velocity);
  for (HDWheel& w : wheels) {
    // Spin is negative when rolling forwards, hence the minus signs in the engine speeds below. A
    // wheel without a radius gets no spin, which avoids a division by zero.
    w.spin = w.savedSpin = w.Radius > 0.0 ? forward / w.Radius : 0.0;
    w.ClearAnchor();
  }
  double driven = 0.0;
  int count = 0;
  for (int k = 0; k < 4; ++k) {
    if (!IsDriven(k)) continue;
    driven += wheels[static_cast<std::size_t>(k)].spin;
    ++count;
  }
  driven = count > 0 ? driven / count : 0.0;
  const double h = RollingTargetFraction(forward);
  std::int32_t gear = drive.forwardGears;
  double speed = -(GearRatio(gear) * driven);
  // Going down from the top gear, each gear that stays under the target replaces the last, so the
  // lowest such gear wins. With a rev limit of 800 at 10 m/s the target is 440; speeds of 600, 400
  // and 300 in gears 1 to 3 pick gear 2. If none fits, the top gear stays.
  for (std::int32_t g = drive.forwardGears; g >= 1; --g) {
    const double s = -(GearRatio(g) * driven);
    if (s < h * engine.revLimit) {
      gear = g;
      speed = s;
    }
  }
  // Too slow for any chosen gear to hold the engine at idle, or no forward gears: neutral, with
  // the engine idling.
  if (speed < engine.idleLow || gear < 1) {
    engine.gear = engine.targetGear = 0;
    speed = engine.idleLow;
  } else {
    engine.gear = engine.targetGear = gear;
    engine.requestedGear = gear;
    engine.requestKind = 4;
  }
  engine.shiftDirection = 0;
  // Engine and driveline start at the same speed, so there is no slip between them, and the saved
  // copies match the present state.
  engineSpeed = savedEngineSpeed = drivelineSpeed = savedDrivelineSpeed = speed;
  engine.ignition = 1;
  engine.starterTimer = 0.0;
  engine.launchState = 0;
  RealignSpindles(true);
}

void HDVehicle::LoadHeadPhysics(const std::string& file, const Vector3d& eyePoint) {
  if (chassis == nullptr) return;
  Vector3d rest = eyePoint;
  if (driverHead != nullptr) {
    // The head's offset from the chassis, in the chassis frame, plus the eye point: 0.5 up and an
    // eye point 0.1 up give 0.6. The body is then moved there, so the sum counts on the head still
    // being at its model position.
    rest = chassis->orientation.TransformTransposed(driverHead->position - chassis->position) + eyePoint;
    driverHead->position = chassis->position + chassis->orientation.Transform(rest);
    driverHead->orientation = chassis->orientation;
    // The world inertia depends on the orientation just set.
    driverHead->UpdateWorldInertia();
  }
  head.Load(driverHead, file, rest, Vector3d{});
  head.Settle(*chassis);
}

void HDVehicle::GetHeadOffset(Vector3& offset, Vector3& rotation) {
  Vector3d o;
  Vector3d r;
  if (chassis != nullptr) head.GetOffset(*chassis, o, r, true);
  offset = {static_cast<float>(o.x), static_cast<float>(o.y), static_cast<float>(o.z)};
  rotation = {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.z)};
}
