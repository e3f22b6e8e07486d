// Damage to the player's car outside the physics step: bent and reset
// wheels, aerodynamic repair, and the wear-and-damage record a driver swap
// brings.
#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "foundation/base/trace.h"
#include "foundation/messages/wearstaterecord.h"
#include "physics/modelbar.h"
#include "physics/modelhinge.h"
#include "physics/modeljoint.h"
#include "physics/rigidbody.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/playercar/hdvehicle.h"
#include "vehicle/slots/slot.h"

namespace {

// Changes the car's condition between physics steps, and packs or restores it for a driver swap.
// BendWheel alters a wheel's misalignment and ReanchorCarrierJoints then fits the constraints to
// the new pose; SetWheelDetached switches a corner's constraints and resets the wheel on its
// return. ApplyDamageState drives these two from a decoded record, the counterpart of
// PackWearState. The nominal points set by BuildBodies must exist before a wheel can go back on.
constexpr double kPi = 3.141592653589793;
constexpr double kRadiansPerUnit = kPi / 36.0;  // 5 degrees
constexpr double kBendLimit = 0.17453292519943295;  // 10 degrees
// In radians, about 0.86 degrees; a single BendWheel amount above roughly 0.172 exceeds it.
constexpr double kRetiringBend = 0.015;
constexpr double kTensOfDegrees = 5.729577951308232;  // per radian
constexpr std::int32_t kReasonSuspension = 4;
constexpr std::int32_t kSuspensionRepair = 2;
constexpr double kLargestFuel = std::numeric_limits<double>::max();

}  // namespace

// A negative amount restores the nominal alignment; zero or more adds a bend in units of 5
// degrees. A non-finite amount changes no alignment.
void HDVehicle::BendWheel(int wheel, double amount) {
  if (wheel < 0 || wheel > 3) return;
  HDWheel& w = wheels[static_cast<std::size_t>(wheel)];
  if (amount < 0.0) {
    w.misalignment = w.nominalMisalignment;
    w.bend = 0.0;
    const Vector3d& n = w.nominalMisalignment;
    w.misaligned = n.x != 0.0 || n.y != 0.0 || n.z != 0.0 ? 1 : 0;
    if (owner != nullptr) {
      std::int32_t& reason = owner->Owner().Rules().dnfReason;
      // Clears the retirement only if the suspension caused it; other reasons stand.
      if (reason == kReasonSuspension) reason = 0;
    }
  } else if (std::isfinite(amount)) {
    w.misaligned = 1;
    const double a = amount * kRadiansPerUnit;
    // The bend gets a random direction over half a turn, so the sine is not negative. Toe
    // therefore has a fixed sign per wheel, while the z part may go either way. An amount of 1 at
    // a quarter turn is 5 degrees of pure toe.
    const double phi = static_cast<double>(randomSource.NextUnit()) * kPi;
    const double toe = wheel == 0 || wheel == 3 ? a * std::sin(phi) : -a * std::sin(phi);
    w.misalignment.y = std::clamp(w.misalignment.y + toe, -kBendLimit, kBendLimit);
    w.misalignment.z = std::clamp(w.misalignment.z + a * std::cos(phi), -kBendLimit, kBendLimit);
    // The total keeps growing even when the two angles have reached their limits of 10 degrees.
    w.bend += a;
    if (w.bend > kRetiringBend) SetPlayerRetirementReason(owner, kReasonSuspension);
    if (owner != nullptr) {
      // A bent corner is mended at the next stop when the crew already
      // plans repairs of that extent.
      VehicleRaceControl& race = Linked<VehicleRaceControl>();
      Slot& slot = owner->Owner();
      if (race.PendingRepairLevel(slot) >= kSuspensionRepair) race.RaiseRepairLevel(slot, kSuspensionRepair);
    }
  }
  // The bodies must take the new alignment first, because the reanchoring reads the carrier's
  // pose.
  SyncWheelBodies();
  ReanchorCarrierJoints(wheel);
}

// Without this the constraints would pull a bent carrier back to its old pose.
void HDVehicle::ReanchorCarrierJoints(int wheel) {
  if (wheel < 0 || wheel > 3) return;
  HDWheel& w = wheels[static_cast<std::size_t>(wheel)];
  RigidBody* carrier = WheelCarrier(static_cast<std::size_t>(wheel));
  // A wheel that is off the car lies parked; it is anchored again when it
  // goes back on.
  if (carrier == nullptr || w.detached != 0) return;
  const Matrix3d& frame = carrier->orientation;
  // Each constraint between the carrier and another body: the other body's
  // end is set to where the carrier's end is now.
  const auto reanchor = [carrier](auto& constraints, auto&& place) {
    for (auto& c : constraints) {
      if (!c.Joins(carrier) || c.positiveAttachment == nullptr || c.negativeAttachment == nullptr) continue;
      // The carrier may be either end of a constraint, so own and other attachment are sorted out
      // here before place is called.
      const bool carrierPositive = c.positiveBody == carrier;
      const RigidBody* otherBody = carrierPositive ? c.negativeBody : c.positiveBody;
      if (otherBody == nullptr || otherBody == carrier) continue;
      place(carrierPositive ? *c.positiveAttachment : *c.negativeAttachment,
            carrierPositive ? *c.negativeAttachment : *c.positiveAttachment, *otherBody);
      c.Update();
    }
  };
  reanchor(model.joints, [&](const JointAttachment& own, JointAttachment& other, const RigidBody& body) {
    // The carrier's end is taken to world space and then into the other body's frame, which leaves
    // no gap in the joint.
    const Vector3d point = carrier->position + frame.Transform(own.bodyPoint);
    other.bodyPoint = body.orientation.TransformTransposed(point - body.position);
  });
  reanchor(model.hinges, [&](const HingeAttachment& own, HingeAttachment& other, const RigidBody& body) {
    // Hinges hold directions, so these are rotated from frame to frame without any position.
    const auto expressed = [&](const Vector3d& axis) { return body.orientation.TransformTransposed(frame.Transform(axis)); };
    other.bodyAxis = expressed(own.bodyAxis);
    other.bodyCrossAxis1 = expressed(own.bodyCrossAxis1);
    other.bodyCrossAxis2 = expressed(own.bodyCrossAxis2);
  });
}

namespace {

// Switches a constraint off (the part hangs free) or back on.
template <typename Constraint>
void SwitchConstraint(Constraint& c, bool off) {
  if (off)
    c.flags |= Constraint::kSwitchedOff;
  else
    c.flags &= ~Constraint::kSwitchedOff;
}

// Puts a body at its place in the chassis frame, moving with the chassis.
void PlaceOnChassis(RigidBody& body, const RigidBody& chassis, const Vector3d& point) {
  body.position = chassis.position + chassis.orientation.Transform(point);
  // The orientation comes before the world inertia, which depends on it.
  body.orientation = chassis.orientation;
  body.velocity = chassis.velocity;
  body.UpdateWorldInertia();
  body.SetAngularVelocity(chassis.angularVelocity);
}

}  // namespace

void HDVehicle::SetWheelDetached(int wheel, std::uint8_t detached) {
  if (wheel < 0 || wheel > 3) return;
  HDWheel& w = wheels[static_cast<std::size_t>(wheel)];
  // Set before anything else, since the BendWheel call below reaches ReanchorCarrierJoints, which
  // skips a detached wheel.
  w.detached = detached;
  const bool off = detached != 0;
  // With a spindle, the bars holding it are switched and the wheel leaves together with the
  // spindle. Without one, the wheel's own joints and hinges are switched.
  if (w.spindleBody != nullptr) {
    for (ModelBar& bar : model.bars)
      if (bar.Joins(w.spindleBody)) SwitchConstraint(bar, off);
  } else if (w.wheelBody != nullptr) {
    for (ModelJoint& joint : model.joints)
      if (joint.Joins(w.wheelBody)) SwitchConstraint(joint, off);
    for (ModelHinge& hinge : model.hinges)
      if (hinge.Joins(w.wheelBody)) SwitchConstraint(hinge, off);
  }
  if (off) {
    SyncWheelBodies();
    return;
  }
  if (chassis != nullptr) {
    if (w.spindleBody != nullptr) {
      PlaceOnChassis(*w.spindleBody, *chassis, w.nominalSpindlePoint);
      // The rotation changes the orientation again, so the world inertia is renewed a second time.
      w.spindleBody->orientation.RotateLocal(w.nominalSpindleRotation);
      w.spindleBody->UpdateWorldInertia();
    }
    if (w.wheelBody != nullptr) PlaceOnChassis(*w.wheelBody, *chassis, w.nominalWheelPoint);
  }
  // A refitted wheel comes back straight: this clears the bend, syncs the bodies and anchors the
  // joints afresh.
  BendWheel(wheel, -1.0);
  model.UpdateConstraints();
}

double HDVehicle::GetSuspensionDamage() const {
  double largest = 0.0;
  for (const HDWheel& w : wheels) largest = std::max(largest, w.bend);
  // The worst wheel decides. A bend of 5 degrees reports 0.5, and 10 degrees or more reports 1.
  return std::clamp(largest * kTensOfDegrees, 0.0, 1.0);
}

void HDVehicle::RepairAero(bool resetWheels) {
  AeroState& a = aero;
  // The wings return fully to their set-up constants, and their present settings are then applied
  // again on top.
  a.frontWing.lift[0] = a.frontWing.liftConstantSetUp;
  a.frontWing.drag[0] = a.frontWing.dragConstantSetUp;
  SetFrontWing(a.frontWing.value);
  // Body and diffuser are only brought back to within a margin of the set-up value, so some damage
  // can remain: a set-up of 0.30 and a damaged 0.50 end at 0.45.
  a.bodyLiftBase = std::clamp(a.bodyLiftBase, a.bodyLiftBaseSetUp, a.bodyLiftBaseSetUp + 0.15);
  a.bodyDragBase = std::clamp(a.bodyDragBase, a.bodyDragBaseSetUp, a.bodyDragBaseSetUp + 0.12);
  SetRadiator(a.radiatorValue);
  a.DiffuserBase[0] = std::clamp(a.DiffuserBase[0], a.diffuserBaseSetUp, a.diffuserBaseSetUp + 0.25);
  a.rearWing.lift[0] = a.rearWing.liftConstantSetUp;
  a.rearWing.drag[0] = a.rearWing.dragConstantSetUp;
  SetRearWing(a.rearWing.value);
  if (resetWheels)
    for (int w = 0; w < 4; ++w) BendWheel(w, -1.0);
}

void HDVehicle::PackWearState(WearStateRecord& out) const {
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    const HDWheel& w = wheels[i];
    WearStateWheel& e = out.wheels[i];
    e.wheelDetached = w.detached != 0 ? 1 : 0;
    e.suspensionDetached = w.suspensionDetached != 0 ? 1 : 0;
    e.tyreFailed = w.tyre.failed != 0 ? 1 : 0;
    // The bend travels in tens of degrees, so 5 degrees is packed from 0.5.
    e.bend = WearStateRecord::PackBend(w.bend * kTensOfDegrees);
    for (std::size_t z = 0; z < 3; ++z) e.tread[z] = WearStateRecord::PackTyreTemperature(w.treadTemperature[z]);
    e.innerAir = WearStateRecord::PackTyreTemperature(w.tyre.innerAir);
    e.remaining = WearStateRecord::PackTread(w.tyre.tread);
    e.brakeTemperature = WearStateRecord::PackBrakeTemperature(w.brakeTemperature);
    e.discThickness = WearStateRecord::PackThickness(w.discThickness);
    e.failureThickness = WearStateRecord::PackThickness(w.brake.failureThickness);
  }
  out.fuel = static_cast<float>(engine.fuel);
  // The order of these seven values is the format: ApplyDamageState reads them back by index.
  out.aero = {static_cast<float>(aero.frontWing.lift[0]), static_cast<float>(aero.frontWing.drag[0]),
              static_cast<float>(aero.bodyLiftBase),      static_cast<float>(aero.bodyDragBase),
              static_cast<float>(aero.DiffuserBase[0]),   static_cast<float>(aero.rearWing.lift[0]),
              static_cast<float>(aero.rearWing.drag[0])};
  out.engineLife = WearStateRecord::PackEngineLife(engine.life);
}

bool HDVehicle::ApplyDamageState(std::span<const std::uint8_t> bytes) {
  WearStateRecord r;
  // Everything is checked before the first change, so a refused record leaves the car as it was.
  if (!WearStateRecord::Decode(bytes, r)) {
    TRACE(1, "Player car: a wear record of %zu bytes that is not a whole, finite record was refused", bytes.size());
    return false;
  }
  double tank = kLargestFuel;
  if (setup != nullptr) {
    const GarageValue& fuel = setup->General(VehicleSetup::kFuel);
    // The highest step of the fuel setting is the limit: Min 1, Count 100 and Step 1 allow 100.
    // Without a setup there is no upper limit.
    tank = fuel.Min + (fuel.Count - 1) * fuel.Step;
  }
  if (r.fuel < 0.0f || static_cast<double>(r.fuel) > tank || r.engineLife < 0.0f) {
    TRACE(1, "Player car: a wear record with fuel %g or engine life %g out of range was refused",
          static_cast<double>(r.fuel), static_cast<double>(r.engineLife));
    return false;
  }
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    HDWheel& w = wheels[i];
    const WearStateWheel& e = r.wheels[i];
    // Comes before the bend, because putting a wheel back on resets its alignment and would wipe
    // out the recorded damage.
    if (w.detached != e.wheelDetached) SetWheelDetached(static_cast<int>(i), e.wheelDetached);
    w.suspensionDetached = e.suspensionDetached;
    w.tyre.failed = e.tyreFailed;
    // The record holds the magnitude in tens of degrees; a bend unit is 5.
    const double bend = WearStateRecord::UnpackBend(e.bend);
    // Twice the tens of degrees gives BendWheel's units: 0.5 becomes 1, or 5 degrees. The
    // direction is not in the record and is drawn anew; a negative value resets the wheel.
    BendWheel(static_cast<int>(i), bend < 0.0 ? -1.0 : 2.0 * bend);
    for (std::size_t z = 0; z < 3; ++z) w.treadTemperature[z] = WearStateRecord::UnpackTyreTemperature(e.tread[z]);
    w.tyre.innerAir = WearStateRecord::UnpackTyreTemperature(e.innerAir);
    w.tyre.tread = WearStateRecord::UnpackTread(e.remaining);
    w.brakeTemperature = WearStateRecord::UnpackBrakeTemperature(e.brakeTemperature);
    w.discThickness = WearStateRecord::UnpackThickness(e.discThickness);
    w.brake.failureThickness = WearStateRecord::UnpackThickness(e.failureThickness);
  }
  engine.fuel = static_cast<double>(r.fuel);
  aero.frontWing.lift[0] = static_cast<double>(r.aero[0]);
  aero.frontWing.drag[0] = static_cast<double>(r.aero[1]);
  aero.bodyLiftBase = static_cast<double>(r.aero[2]);
  aero.bodyDragBase = static_cast<double>(r.aero[3]);
  aero.DiffuserBase[0] = static_cast<double>(r.aero[4]);
  aero.rearWing.lift[0] = static_cast<double>(r.aero[5]);
  aero.rearWing.drag[0] = static_cast<double>(r.aero[6]);
  engine.life = static_cast<double>(r.engineLife);
  return true;
}
