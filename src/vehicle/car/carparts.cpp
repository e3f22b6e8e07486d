/*
 * Passes requests about the player's car on to the one full physics object, once it is known to be
 * loaded and owned by the car that asks. For another car, the step and the wheel effects fall back
 * to the base class, while the rest do nothing or report that there is no such state. Loading
 * comes first, then the steps, after which the car can read a snapshot narrowed mostly to floats;
 * the release ends the run and clears the turn count kept across steps.
 */
#include "vehicle/car/carparts.h"

#include <cmath>
#include <numbers>

#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "physics/rigidbody.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/car/playermodelstate.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/playercar/hdvehicle.h"
#include "vehicle/slots/slot.h"

namespace {

Vector3d ToDouble(const Vector3& v) { return {v.x, v.y, v.z}; }

}  // namespace

// Comparing the owner as well as the loaded flag keeps one car from driving the physics another
// car holds. Callers take null as "not the player's car".
HDVehicle* CarParts::Driving(const Vehicle& vehicle) const {
  return player_.loaded && player_.owner == &vehicle ? &player_ : nullptr;
}

int CarParts::LoadPlayerPhysics(Vehicle& vehicle) { return player_.LoadPhysics(vehicle.Owner()) ? 0 : -1; }

void CarParts::PlayerPhysicsStep(Vehicle& vehicle, double time) {
  HDVehicle* car = Driving(vehicle);
  if (car == nullptr) {
    VehicleParts::PlayerPhysicsStep(vehicle, time);
    return;
  }
  const PitRecord& pit = vehicle.Owner().pit;
  // Set before the step, so the step finds the current value: in the pit lane, in a pit state
  // other than 3, with the player file's setting on.
  car->pitcrewPush = pit.inPitLane && pit.state != 3 && Linked<PlayerFileItems>().pitcrewPush.value != 0;
  car->PhysicsStep(time);
  if (car->chassis == nullptr) return;
  // The car drives towards its -z axis.
  const Vector3d forward = car->chassis->orientation.Column(2);
  const double heading = std::atan2(-forward.x, -forward.z);
  // The remainder folds the change into half a turn either way: from 179 to -179 degrees counts as
  // 2, not 358. The first step after a release or a non-finite heading just stores its own
  // heading.
  if (headingKnown_ && std::isfinite(heading))
    turned_ += std::fabs(std::remainder(heading - lastHeading_, 2.0 * std::numbers::pi)) * 180.0 / std::numbers::pi;
  lastHeading_ = heading;
  headingKnown_ = std::isfinite(heading);
}

void CarParts::ReleasePlayerPhysics(Vehicle& vehicle) {
  // Tests the owner but not the loaded flag, so an owned object that is not loaded is released
  // too, without the trace.
  if (player_.owner != &vehicle) return;
  if (player_.loaded)
    TRACE(1, "Player car: released after %.1f m, engine up to %.0f rad/s, turned %.0f deg", player_.step.distance,
          player_.step.topEngineSpeed, turned_);
  // Without this the next run would add to the old total and measure its first turn from a stale
  // heading.
  turned_ = 0.0;
  headingKnown_ = false;
  player_.Release();
}

void CarParts::SetPlayerRollingState(Vehicle& vehicle) {
  if (HDVehicle* car = Driving(vehicle)) car->SetRollingState(ToDouble(vehicle.worldVelocity));
}

void CarParts::SetPlayerPose(Vehicle& vehicle) {
  if (HDVehicle* car = Driving(vehicle)) car->PlaceAt(ToDouble(vehicle.position), ToDouble(vehicle.angles));
}

bool CarParts::PlayerLimiterOn(Vehicle& vehicle) {
  const HDVehicle* car = Driving(vehicle);
  return car != nullptr && car->engine.limiterOn != 0;
}

bool CarParts::PlayerState(const Vehicle& vehicle, PlayerModelState& s) {
  const HDVehicle* car = Driving(vehicle);
  // False means s was left untouched.
  if (car == nullptr || car->chassis == nullptr) return false;
  const RigidBody& chassis = *car->chassis;
  s.chassisOrientation = chassis.orientation;
  s.chassisPosition = chassis.position;
  s.chassisVelocity = chassis.velocity;
  s.chassisAngularVelocity = chassis.angularVelocity;
  s.chassisForce = chassis.force;
  s.referenceOffset = car->referenceOffset;
  double worn = 0.0;
  for (std::size_t w = 0; w < s.wheels.size(); ++w) {
    const HDWheel& wheel = car->wheels[w];
    PlayerModelState::Wheel& out = s.wheels[w];
    out.spin = static_cast<float>(wheel.spin);
    out.gripUse = 1.0f;
    out.tread = static_cast<float>(wheel.tyre.tread);
    out.height = static_cast<float>(car->GetWheelHeight(static_cast<int>(w)));
    out.load = static_cast<float>(wheel.load);
    out.tyreFailed = wheel.tyre.failed != 0;
    // Sums the tread gone from the four wheels: treads of 0.9, 0.8, 0.9 and 0.8 make 0.6, which
    // the 0.25 below turns into a mean of 0.15.
    worn += 1.0 - wheel.tyre.tread;
  }
  // The crew sees the mean tread worn away.
  s.pitWear = static_cast<float>(worn * 0.25);
  s.gear = car->engine.gear;
  s.engineSpeed = static_cast<float>(car->engineSpeed);
  s.throttle = static_cast<float>(car->controls.throttle);
  s.steering = static_cast<float>(car->controls.steering);
  s.brake = static_cast<float>(car->controls.brake);
  s.fuel = static_cast<float>(car->engine.fuel);
  return true;
}

bool CarParts::SetPlayerSpeedLimiter(Vehicle& vehicle, bool on, bool silent) {
  HDVehicle* car = Driving(vehicle);
  if (car == nullptr || car->engine.limiterFitted == 0) return false;
  car->SetSpeedLimiter(on, silent);
  return true;
}

void CarParts::SetPlayerWheelHold(Vehicle& vehicle, const float* v) {
  if (HDVehicle* car = Driving(vehicle)) car->SetHold(v[0], v[1], v[2], v[3]);
}

// Puts the whole control struct back to its defaults, then restores the six values that outlive a
// reset. Another lasting member of ControlValues would have to be saved here too, or it would fall
// back to its default.
void CarParts::ResetPlayerControls(Vehicle& vehicle) {
  HDVehicle* car = Driving(vehicle);
  if (car == nullptr) return;
  const std::uint8_t takesInput = car->controls.takesInput;
  const auto brakeTorque = car->controls.brakeTorque;
  const double share = car->controls.rearBrakeShare;
  const double pressure = car->controls.brakePressure;
  const std::uint8_t bias = car->controls.onboardBias;
  const GarageValue rearBrake = car->controls.rearBrakeValue;
  car->controls = ControlValues{};
  car->controls.takesInput = takesInput;
  car->controls.brakeTorque = brakeTorque;
  car->controls.rearBrakeShare = share;
  car->controls.brakePressure = pressure;
  car->controls.onboardBias = bias;
  car->controls.rearBrakeValue = rearBrake;
  car->controlMemory = ControlMemory{};
}

void CarParts::ResetPlayerRandomness(Vehicle& /*vehicle*/, bool /*keep*/) {}

// The value is a step index from 0 to Count - 1; an unknown kind or index is dropped and the
// setting keeps its step. The new step is stored before Value() is read for the physics.
void CarParts::ApplyPlayerSetting(Vehicle& vehicle, std::int32_t kind, std::int32_t /*sub*/, std::int32_t value) {
  HDVehicle* car = Driving(vehicle);
  if (car == nullptr || car->setup == nullptr || kind < 0 || kind >= VehicleSetup::kGeneralValueCount) return;
  GarageValue& setting = car->setup->General(kind);
  if (value < 0 || value >= setting.Count) return;
  setting.Setting = value;
  car->ApplySetting(kind, setting.Value());
}

void CarParts::MovePlayerModel(Vehicle& vehicle, const Vector3& offset) {
  if (HDVehicle* car = Driving(vehicle)) car->MoveBy(ToDouble(offset));
}

void CarParts::UpdateWheelEffects(Vehicle& vehicle, std::int32_t mode) {
  HDVehicle* car = Driving(vehicle);
  if (car == nullptr) {
    VehicleParts::UpdateWheelEffects(vehicle, mode);
    return;
  }
  car->EmitWheelEffects(playerEffects_, false);
}
