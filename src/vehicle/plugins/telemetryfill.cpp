/*
 * Builds the telemetry records for one car by reading its state and copying it, narrowed to float,
 * into fixed plugin layouts. DrivingPhysics makes the central choice: it yields the player's full
 * model or null, and the helpers take that pointer and fall back to the car's simpler body model
 * when it is null. FillTelemetry writes the common part, which the wheel and extended records
 * embed and then add to. The hardware record has its own layout, so it is filled separately
 * through the same templated helpers. Each fill clears its target before writing, so values that a
 * model does not supply stay zero.
 */
#include "vehicle/plugins/telemetryfill.h"

#include <string>

#include "foundation/base/link.h"
#include "profile/content/seasonraces.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/car/vehicleparts.h"
#include "vehicle/links/profilelink.h"
#include "vehicle/playercar/hdvehicle.h"
#include "vehicle/plugins/pluginpose.h"
#include "vehicle/plugins/pluginracecontrol.h"
#include "vehicle/plugins/plugintext.h"
#include "vehicle/slots/slot.h"
#include "world/heighttree/hatpolygon.h"
#include "world/terrain/terrainmaterial.h"

namespace {

// 60 / (2 * pi): an engine turning at 800 rad/s reads as about 7639 rpm.
constexpr float kRpmPerRadPerSecond = 9.549296585513721f;
// Subtracted while the temperatures are still double; the narrowing to float comes afterwards.
constexpr double kCelsiusZero = 273.16;
// The road sound slot a ground material gives by default.
constexpr std::int32_t kDefaultRoadSound = 17;
// DetachPart's numbers: the wings 4 and 5, the body parts 6..17.
constexpr std::uint32_t kWingAndBodyParts = 0x3FFF0u;

// The full model of the player's car while the player drives it.
const HDVehicle* DrivingPhysics(Vehicle& vehicle) {
  // Null when anyone but the player drives, and also when PlayerPhysics has no model to give, so
  // callers test the pointer and not the control kind.
  return vehicle.ControlKind() == 0 ? Linked<VehicleParts>().PlayerPhysics(vehicle) : nullptr;
}

// The name is cut to 64 here and again by CopyPluginText to the size of the receiving field.
std::string TrackName() {
  std::string name;
  GetSeasonRaceTrackName(name, 64);
  return name;
}

// The body's angular value: the full model's own angular velocity, else the
// torque over the principal inertias.
PluginVector AngularValue(const Vehicle& vehicle, const HDVehicle* physics) {
  // The two sources are different quantities, a velocity and an acceleration, so the meaning of
  // angularValue changes with the driver.
  if (physics != nullptr) {
    Vector3d value;
    physics->GetBodyAngularVelocityLocal(value);
    return ToPlugin(value);
  }
  return AngularAcceleration(vehicle);
}

// Uses the same model that fills the wheel's other values, so ground and load agree. Index w must
// be 0..3, and the result may be null.
const HatPolygon* GroundUnder(Vehicle& vehicle, const HDVehicle* physics, std::int32_t w) {
  return physics != nullptr ? physics->wheels[static_cast<std::size_t>(w)].groundHint
                            : vehicle.body.wheels[static_cast<std::size_t>(w)].groundHint;
}

// The kind is the distance from the default sound slot: slot 17 gives 0 and slot 20 gives 3. No
// ground and no material also give 0, so a reader cannot tell them from the default surface.
std::uint8_t SurfaceKind(const HatPolygon* ground) {
  if (ground == nullptr || ground->material == nullptr) return 0;
  return static_cast<std::uint8_t>(ground->material->soundSlots[0] - kDefaultRoadSound);
}

// The mask covers bits 4..17 only. Bits 0..3 belong to the wheels and are reported by
// WheelDetached, so a lost wheel alone does not set this.
bool PartDetached(const Vehicle& vehicle) { return (vehicle.detachedParts & kWingAndBodyParts) != 0; }

// Either sign is enough: the wheel's own attached flag is cleared, or bit w of detachedParts is
// set. Wheel 2, for example, is bit 0x4.
bool WheelDetached(const Vehicle& vehicle, std::int32_t w) {
  return !vehicle.wheels[static_cast<std::size_t>(w)].attached || (vehicle.detachedParts & (1u << w)) != 0;
}

// Five values the car takes from its definition and keeps all session: its
// dry mass, its three principal inertias and its centre of mass's height.
template <typename Record>
void PutCarValues(const Vehicle& vehicle, Record& out) {
  // The order of these five entries is part of the record's layout and is the same in the extended
  // and the hardware record.
  out.carValues[0] = vehicle.dryMass;
  out.carValues[1] = vehicle.body.params.inertia[0];
  out.carValues[2] = vehicle.body.params.inertia[1];
  out.carValues[3] = vehicle.body.params.inertia[2];
  out.carValues[4] = vehicle.body.params.centreHeight;
}

// The car body's pose and motion, shared by every telemetry record.
template <typename Record>
void PutBody(Vehicle& vehicle, const HDVehicle* physics, Record& out) {
  // The pose comes from the car itself in both cases; only the angular value depends on the full
  // model.
  PutPose(vehicle, out);
  out.angularValue = AngularValue(vehicle, physics);
}

// Engine and driver values, shared by every telemetry record.
template <typename Record>
void PutDriving(Vehicle& vehicle, const HDVehicle* physics, Record& out) {
  out.gear = vehicle.gear;
  // engineRpm is taken from the car's own engine speed whoever drives, while engineRpmInUse below
  // follows the model that is driving. The two can differ while the player drives.
  out.engineRpm = vehicle.engineSpeed * kRpmPerRadPerSecond;
  // The temperatures are the full model's whoever drives; none without it.
  if (const HDVehicle* model = Linked<VehicleParts>().PlayerPhysics(vehicle)) {
    out.waterTemperature = static_cast<float>(model->waterTemperature - kCelsiusZero);
    out.oilTemperature = static_cast<float>(model->oilTemperature - kCelsiusZero);
  }
  // The test here is on the driving model, not on the one looked up for the temperatures. A
  // player's car driven by someone else thus shows the full model's temperatures next to the body
  // model's controls.
  if (physics != nullptr) {
    out.engineRpmInUse = static_cast<float>(physics->engineSpeed) * kRpmPerRadPerSecond;
    out.throttle = static_cast<float>(physics->controls.throttle);
    out.brake = static_cast<float>(physics->controls.brake);
    out.steering = static_cast<float>(physics->controls.steering);
    out.clutch = static_cast<float>(physics->controls.clutch);
  } else {
    // The body model branch writes no clutch, so that field keeps the zero from the caller's
    // clear.
    out.engineRpmInUse = out.engineRpm;
    out.throttle = vehicle.inputs.throttle;
    out.brake = vehicle.inputs.brake;
    out.steering = vehicle.inputs.steering;
  }
}

// Both fillers clear the wheel record they are given, so fields of that record must not be set
// before this call. Fields of an enclosing wheel record are not affected.
void FillWheels(Vehicle& vehicle, const HDVehicle* physics, std::int32_t w, PluginWheelTelemetry& out) {
  if (physics != nullptr) {
    FillWheelTelemetryFromPhysics(*physics, w, out);
  } else {
    FillWheelTelemetryFromModel(vehicle, w, out);
  }
}

}  // namespace

// Needs a car that has an owning slot, since the standing and the vehicle name come from it. The
// full model pointer is looked up once here so that body, driving values and steering force agree.
void FillTelemetry(Vehicle& vehicle, float dt, PluginTelemetryCommon& out) {
  out = {};
  const Slot& slot = vehicle.Owner();
  const HDVehicle* physics = DrivingPhysics(vehicle);
  const PluginCarStanding standing = Linked<PluginRaceControl>().Standing(slot);
  out.deltaTime = dt;
  out.laps = standing.laps;
  out.lapStartTime = standing.lapStartTime;
  CopyPluginText(out.vehicleName, slot.vehicleName);
  // TrackName returns a temporary string. It lives until the copy has returned, so the view passed
  // on stays valid.
  CopyPluginText(out.trackName, TrackName());
  PutBody(vehicle, physics, out);
  PutDriving(vehicle, physics, out);
  // Only the full model works out a steering force; for other cars the field stays zero.
  if (physics != nullptr) out.steeringForce = static_cast<float>(physics->step.steeringForce);
}

void FillTelemetryWithWheels(Vehicle& vehicle, float dt, PluginTelemetry& out) {
  out = {};
  // The whole record is cleared first and the common part filled next; the other way round the
  // clear would wipe it.
  FillTelemetry(vehicle, dt, out.common);
  const HDVehicle* physics = DrivingPhysics(vehicle);
  for (std::int32_t w = 0; w < 4; ++w) FillWheels(vehicle, physics, w, out.wheels[w]);
}

// Adds car condition and per-wheel detail to the common part. The full model supplies tyre failure
// and overheating, so both stay false for a car on the body model.
void FillTelemetryExtended(Vehicle& vehicle, float dt, PluginTelemetryExtended& out) {
  out = {};
  FillTelemetry(vehicle, dt, out.common);
  const HDVehicle* physics = DrivingPhysics(vehicle);
  const PluginCarStanding standing = Linked<PluginRaceControl>().Standing(vehicle.Owner());
  out.fuel = vehicle.fuel;
  out.revLimit = vehicle.body.params.revLimit * kRpmPerRadPerSecond;
  out.plannedStops = static_cast<std::uint8_t>(standing.plannedStops);
  // The limit lies three scales above the oil lifetime temperature: with a lifetime value of 400
  // and a scale of 5 the flag comes on above 415. Both sides are in the model's own unit, before
  // any Celsius conversion.
  if (physics != nullptr)
    out.overheating = physics->oilTemperature > physics->engine.lifetimeOil + 3.0 * physics->engine.lifetimeOilScale;
  out.partDetached = PartDetached(vehicle);
  PutCarValues(vehicle, out);
  for (std::int32_t w = 0; w < 4; ++w) {
    PluginWheelTelemetryExtended& wheel = out.wheels[w];
    const auto k = static_cast<std::size_t>(w);
    FillWheels(vehicle, physics, w, wheel.wheel);
    const HatPolygon* ground = GroundUnder(vehicle, physics, w);
    // Without ground or material the name stays empty. SurfaceKind does the same null checks
    // itself.
    if (ground != nullptr && ground->material != nullptr) CopyPluginText(wheel.terrainName, ground->material->names.Text());
    wheel.surfaceKind = SurfaceKind(ground);
    wheel.detached = WheelDetached(vehicle, w);
    if (physics != nullptr) {
      const HDWheel& model = physics->wheels[k];
      wheel.treadRemaining = static_cast<float>(model.tyre.tread);
      wheel.tyreFailed = model.tyre.failed != 0;
      // Deflection is load over spring rate: 4000 over 200000 gives 0.02. The guard avoids
      // dividing by a zero spring rate and reports no deflection then.
      wheel.tyreDeflection = model.tyreSpring > 0.0 ? static_cast<float>(model.load / model.tyreSpring) : 0.0f;
      wheel.wheelHeight = static_cast<float>(physics->GetWheelHeight(w));
    } else {
      wheel.treadRemaining = vehicle.body.wheels[k].wear;
      // The body model stores compliance rather than stiffness, so the load is multiplied: 4000 *
      // 2 * 0.0000025 gives 0.02.
      wheel.tyreDeflection = vehicle.body.wheels[k].load * 2.0f * vehicle.body.params.wheels[k].compliance;
      wheel.wheelHeight = vehicle.wheels[k].mount.y;
    }
  }
}

// Repeats the steps of FillTelemetry because this record has its own layout, and adds session
// time, idle speed and rev limit. A change to a shared field has to be made in both functions.
void FillHardwareTelemetry(Vehicle& vehicle, float dt, HardwareTelemetry& out) {
  out = {};
  const Slot& slot = vehicle.Owner();
  const HDVehicle* physics = DrivingPhysics(vehicle);
  const PluginCarStanding standing = Linked<PluginRaceControl>().Standing(slot);
  out.deltaTime = dt;
  out.sessionTime = static_cast<float>(Linked<PluginRaceControl>().Session().sessionTime);
  out.laps = standing.laps;
  out.lapStartTime = standing.lapStartTime;
  CopyPluginText(out.vehicleName, slot.vehicleName);
  CopyPluginText(out.trackName, TrackName());
  // Stricter than the test in DrivingPhysics: with the menu shown this is false, yet the values
  // still come from the full model.
  out.playerDriving = vehicle.ControlKind() == 0 && !Linked<VehicleProfile>().MenuShown();
  PutBody(vehicle, physics, out);
  PutDriving(vehicle, physics, out);
  out.idleRpm = vehicle.body.params.idleSpeed * kRpmPerRadPerSecond;
  out.revLimit = vehicle.body.params.revLimit * kRpmPerRadPerSecond;
  for (std::int32_t w = 0; w < 4; ++w) {
    // The wheel is filled into a full local record first, since the hardware layout keeps only
    // four of its values.
    PluginWheelTelemetry wheel{};
    FillWheels(vehicle, physics, w, wheel);
    HardwareWheelTelemetry& hardware = out.wheels[w];
    hardware.spin = wheel.spin;
    hardware.deflection = wheel.deflection;
    hardware.rideHeight = wheel.rideHeight;
    hardware.load = wheel.load;
    hardware.surfaceKind = SurfaceKind(GroundUnder(vehicle, physics, w));
    // The body model has no failed state, so the flag stays false without the full model.
    if (physics != nullptr) hardware.tyreFailed = physics->wheels[static_cast<std::size_t>(w)].tyre.failed != 0;
    hardware.detached = WheelDetached(vehicle, w);
  }
  out.partDetached = PartDetached(vehicle);
  PutCarValues(vehicle, out);
}

// Copies the wheel's values without converting units, only narrowing them to float. Index w must
// be 0..3.
void FillWheelTelemetryFromPhysics(const HDVehicle& physics, std::int32_t w, PluginWheelTelemetry& out) {
  out = {};
  const HDWheel& wheel = physics.wheels[static_cast<std::size_t>(w)];
  out.spin = static_cast<float>(wheel.spin);
  out.deflection = static_cast<float>(wheel.springDeflection);
  out.rideHeight = static_cast<float>(physics.contactHeights[static_cast<std::size_t>(w)]);
  out.load = static_cast<float>(wheel.load);
  out.lateralForce = static_cast<float>(wheel.lateralForce);
  out.gripUsage = static_cast<float>(wheel.gripUsage);
  out.brakeTemperature = static_cast<float>(wheel.brakeTemperature);
  out.pressure = static_cast<float>(wheel.gaugePressure);
  // The three tread zones keep the model's own order.
  for (int zone = 0; zone < 3; ++zone)
    out.treadTemperature[zone] = static_cast<float>(wheel.treadTemperature[static_cast<std::size_t>(zone)]);
}

// Brake temperature, pressure and tread temperatures have no source in this model and stay zero.
void FillWheelTelemetryFromModel(const Vehicle& vehicle, std::int32_t w, PluginWheelTelemetry& out) {
  out = {};
  const auto k = static_cast<std::size_t>(w);
  const Vehicle::Wheel& wheel = vehicle.wheels[k];
  const BodyWheelState& state = vehicle.body.wheels[k];
  out.spin = wheel.spin;
  out.deflection = wheel.travel;
  // Wheels 0 and 1 use the front height and 2 and 3 the rear. A front height of 0.30 and a wheel
  // centre height of 0.25 give 0.05.
  out.rideHeight = (w < 2 ? vehicle.body.frontHeight : vehicle.body.rearHeight) - wheel.centreHeight;
  out.load = state.load;
  out.lateralForce = state.latForce;
  out.gripUsage = vehicle.WheelGripUse(k);
}
