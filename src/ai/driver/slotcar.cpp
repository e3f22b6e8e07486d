#include "ai/driver/slotcar.h"

#include <algorithm>

#include "ai/driver/frictionlimits.h"
#include "app/services/vehicles.h"
#include "foundation/base/link.h"
#include "vehicle/car/carfootprint.h"
#include "vehicle/slots/slot.h"
#include "vehicle/tyres/tirebrand.h"

Vector3 SlotCar::Position() const { return slot_.vehicle.position; }
Vector3 SlotCar::Velocity() const { return slot_.vehicle.worldVelocity; }
Vector3 SlotCar::Acceleration() const { return slot_.vehicle.worldAcceleration; }
float SlotCar::Yaw() const { return slot_.vehicle.angles.y; }
float SlotCar::Pitch() const { return slot_.vehicle.angles.x; }
std::int32_t SlotCar::ControlKind() const { return slot_.ControlKind(); }
bool SlotCar::Present() const { return slot_.ControlKind() >= 0 && slot_.shown; }
bool SlotCar::IsSafetyCar() const { return slot_.isSafetyCar != 0; }

// Null unless the body model is ready and its peak power figure is above 0, so tables that were
// never filled are not consulted. Callers must take null as the sign to use their fallback.
const Vehicle* SlotCar::Tabled() const {
  const Vehicle& vehicle = slot_.vehicle;
  return vehicle.body.ready && vehicle.body.tables.peakSpecificPower > 0.0f ? &vehicle : nullptr;
}

float SlotCar::AICornerSpeed(float radius, float gripScale) const {
  if (const Vehicle* vehicle = Tabled()) return vehicle->AICurveSpeed(radius, gripScale);
  return FrictionLimits::CornerSpeed(kFriction, radius, gripScale);
}

float SlotCar::AISpeedLookup(float verticalCurvature, const Vector3& gravity, float curvature, float grip) const {
  if (const Vehicle* vehicle = Tabled()) return vehicle->AISpeedLookup(verticalCurvature, gravity, curvature, grip);
  return FrictionLimits::LineSpeed(kFriction, curvature, grip);
}

float SlotCar::AIWaypointSpeed(std::int32_t waypoint, std::int32_t line, float verticalCurvature,
                               const Vector3& gravity, float curvature, float grip) const {
  // The waypoint and line numbers matter only to speeds_. The friction formula below works from
  // curvature and grip alone, so without tables two waypoints with equal values get the same
  // speed.
  if (const Vehicle* vehicle = Tabled())
    return speeds_.Lookup(*vehicle, waypoint, line, verticalCurvature, gravity, curvature, grip);
  return FrictionLimits::LineSpeed(kFriction, curvature, grip);
}

float SlotCar::AICornerLimit(float speed, float verticalCurvature, const Vector3& gravity, float curvature,
                             float grip) const {
  if (const Vehicle* vehicle = Tabled())
    return vehicle->AICornerLimit(speed, verticalCurvature, gravity, curvature, grip);
  // What the corner leaves of the friction circle: with a total limit of 10 m/s² at 20 m/s on a
  // curvature of 0.015, the lateral part is 400 * 0.015 = 6, which leaves sqrt(100 - 36) = 8. Once
  // the lateral part reaches the limit the answer is 0.
  return FrictionLimits::AccelerationLeft(kFriction, speed, curvature, grip);
}

float SlotCar::AIBrakingLimit(float speed, float verticalCurvature, const Vector3& gravity, float curvature,
                              float grip) const {
  if (const Vehicle* vehicle = Tabled())
    return vehicle->AIBrakingLimit(speed, verticalCurvature, gravity, curvature, grip);
  // The circle has the same radius in both directions, so without tables braking and accelerating
  // share one limit.
  return FrictionLimits::AccelerationLeft(kFriction, speed, curvature, grip);
}

float SlotCar::AirflowRatio() const { return Tabled() != nullptr ? slot_.vehicle.AirflowRatio() : 0.0f; }
bool SlotCar::Size(float& length, float& width) const {
  const CarFootprint box = FootprintOf(slot_.vehicle);
  // Written as a negated test so that a size that is not a number fails as well. On false, length
  // and width are left untouched.
  if (!(box.Length() > 0.5f && box.Width() > 0.5f)) return false;
  length = box.Length();
  width = box.Width();
  return true;
}

float SlotCar::AirflowGain() const { return Tabled() != nullptr ? slot_.vehicle.AirflowGain() : 0.0f; }

float SlotCar::DragDeceleration() const {
  const Vehicle& vehicle = slot_.vehicle;
  const float forward = vehicle.localVelocity.z;
  // Drag force over mass, growing with the square of the forward speed: a coefficient of 0.5 and
  // an inverse mass of 0.001 give 1.8 at 60 m/s. The square drops the sign, so rolling backwards
  // gives a positive figure too.
  return vehicle.body.params.dragCoefficient * vehicle.inverseMass * forward * forward;
}

float SlotCar::PerformanceFigure() const {
  const Vehicle* vehicle = Tabled();
  // The scale can only lower the figure: 0.9 takes a tenth off, while 1.2 counts as 1.
  return vehicle != nullptr ? vehicle->body.tables.peakSpecificPower * std::min(1.0f, vehicle->performanceScale) : 0.0f;
}

float SlotCar::AIZeroTorqueThrottle() const { return Tabled() != nullptr ? slot_.vehicle.ZeroThrottleRatio() : 0.0f; }
std::int32_t SlotCar::DriveLayout() const { return slot_.vehicle.body.params.driveLayout; }

float SlotCar::WheelLoad(int wheel) const {
  return wheel >= 0 && wheel < 4 ? slot_.vehicle.body.wheels[static_cast<std::size_t>(wheel)].load : 0.0f;
}

float SlotCar::TractionRatio(int wheel) const {
  return wheel >= 0 && wheel < 4 ? slot_.vehicle.WheelGripUse(static_cast<std::size_t>(wheel)) : 1.0f;
}

float SlotCar::SlideRatio(int wheel) const {
  return wheel >= 0 && wheel < 4 ? slot_.vehicle.WheelSlideRatio(static_cast<std::size_t>(wheel)) : 1.0f;
}

std::int32_t SlotCar::TyreCompoundCount() const {
  const TireBrand* brand = slot_.vehicle.tyreBrand;
  return brand != nullptr ? brand->CompoundCount() : 0;
}

std::int32_t SlotCar::FittedTyreCompound(std::int32_t wheel) const {
  if (wheel < 0 || wheel > 3) return -1;
  return slot_.vehicle.fittedCompound[static_cast<std::size_t>(wheel)];
}

const char* SlotCar::TyreCompoundName(std::int32_t index) const {
  const TireBrand* brand = slot_.vehicle.tyreBrand;
  if (brand == nullptr || index < 0 || index >= brand->CompoundCount()) return "";
  // The pointer refers to the brand's own string, so it must not be kept beyond the life of that
  // brand or a change of the name.
  return brand->compounds[static_cast<std::size_t>(index)].name.c_str();
}

float SlotCar::EngineSpeed() const { return slot_.vehicle.engineSpeed; }
// The body model's launch cap doubles as the speed its driver shifts up at.
float SlotCar::UpshiftSpeed() const { return slot_.vehicle.body.params.launchCap; }

// The body model keeps, for each gear from the second, the engine speed
// below which the gear below takes over.
float SlotCar::DownshiftSpeed(std::int32_t gear) const {
  const auto& points = slot_.vehicle.body.params.shiftPoints;
  // Gear 1 reads entry 0 and the highest gear accepted equals the number of entries; gears outside
  // that range give 0.
  return gear >= 1 && gear <= static_cast<std::int32_t>(points.size()) ? points[static_cast<std::size_t>(gear - 1)]
                                                                       : 0.0f;
}

std::int32_t SlotCar::Gear() const { return slot_.vehicle.gear; }
std::int32_t SlotCar::ForwardGears() const { return slot_.vehicle.body.params.forwardGears; }
float SlotCar::GearTimer() const { return slot_.vehicle.body.shiftTimer; }
void SlotCar::RequestGear(std::int32_t gear) { slot_.vehicle.RequestGear(gear); }

float SlotCar::Fuel() const { return slot_.vehicle.fuel; }
std::int32_t SlotCar::DamageState() const { return slot_.vehicle.aeroSeverity; }
std::int32_t SlotCar::WheelsAttached() const {
  std::int32_t attached = 0;
  // Counts the vehicle's own wheels, not the body model's, from which load and wear are read.
  for (const Vehicle::Wheel& wheel : slot_.vehicle.wheels) attached += wheel.attached ? 1 : 0;
  return attached;
}
bool SlotCar::InGarage() const { return Linked<DynManService>().IsInGarageSpot(slot_.Id()); }
float SlotCar::RevLimit() const { return slot_.vehicle.body.params.revLimit; }
float SlotCar::LaunchRevs() const { return slot_.vehicle.body.params.launchSpeed; }

void SlotCar::StartEngine() {
  Vehicle& vehicle = slot_.vehicle;
  // An engine that already turns, or a starter already running, is left alone, so repeated calls
  // do not start the sequence over.
  if (vehicle.engineSpeed > 0.0f || vehicle.starterTimer > 0.0f) return;
  vehicle.SetEngineState(1);
  // An engine without a starter time (none in its file) catches at once.
  if (!(vehicle.body.params.starterTime > 0.0f)) vehicle.engineSpeed = vehicle.body.params.idleSpeed;
}

void SlotCar::SetPerformanceScale(float scale) {
  // A car without its body model has no tyres or tables to scale.
  if (slot_.vehicle.body.ready) slot_.vehicle.SetPerformanceScale(scale);
}

void SlotCar::Stop() {
  // World and local velocity are separate fields and both must be cleared, as DragDeceleration,
  // for one, reads the local one. Position, angles, gear and engine speed stay as they are.
  Vehicle& vehicle = slot_.vehicle;
  vehicle.worldVelocity = {};
  vehicle.localVelocity = {};
  vehicle.localAngularVelocity = {};
}

void SlotCar::PlaceAt(const Vector3& position, float yaw) {
  Vehicle& vehicle = slot_.vehicle;
  // Starts from the present angles so that only the yaw changes; the other two carry over into the
  // new place.
  Vector3 angles = vehicle.angles;
  angles.y = yaw;
  vehicle.PlaceAt(position, angles, true);
}

void SlotCar::SetControls(float steer, float throttle, float brake) {
  Vehicle& vehicle = slot_.vehicle;
  DriverControls& inputs = vehicle.inputs;
  const float lock = vehicle.body.params.steeringLock;
  // The driver steers in shares of kSteerLock, the vehicle in shares of its own lock. On a car
  // with half of kSteerLock, a steer of 0.3 becomes 0.6 for the same wheel angle, and 0.7 would
  // become 1.4 and is held at 1. Without a ready body or a lock above 0 the value passes through
  // unscaled and unclamped, which also avoids dividing by 0.
  inputs.steering = vehicle.body.ready && lock > 0.0f ? std::clamp(steer * kSteerLock / lock, -1.0f, 1.0f) : steer;
  inputs.throttle = throttle;
  inputs.brake = brake;
}

float SlotCar::TankCapacity() const { return slot_.vehicle.upkeep.fuelCapacity; }
float SlotCar::LapsPerFuel() const { return slot_.vehicle.definition.lapsPerFuel; }
float SlotCar::FuelUseFactor() const {
  const Vehicle& car = slot_.vehicle;
  // Boost raises the base use in proportion: a fuelUse of 2 with boost level 3 and boostFuel 0.1
  // gives 2 * 1.3 = 2.6. At level 0 the base use stands.
  return car.body.params.fuelUse * (1.0f + car.body.params.boostLevel * car.upkeep.boostFuel);
}
float SlotCar::WheelWear(int wheel) const {
  return wheel >= 0 && wheel < 4 ? slot_.vehicle.body.wheels[static_cast<std::size_t>(wheel)].wear : 1.0f;
}
float SlotCar::TyrePitThreshold(int wheel) const {
  return wheel >= 0 && wheel < 4 ? slot_.vehicle.body.params.wheels[static_cast<std::size_t>(wheel)].pitThreshold
                                 : 0.85f;
}
// Only kPartial answers true; any other failure state reads as false here.
bool SlotCar::MechanicalFailure() const { return slot_.vehicle.upkeep.failureState == VehicleUpkeep::kPartial; }
std::int32_t SlotCar::DefinitionRules() const { return slot_.vehicle.definition.rules; }
void SlotCar::SetFuel(float litres) { slot_.vehicle.SetFuelLevel(litres); }
void SlotCar::FitTyres(std::int32_t front, std::int32_t rear) {
  slot_.vehicle.SetTyreCompounds(front, rear, true, true);
}
