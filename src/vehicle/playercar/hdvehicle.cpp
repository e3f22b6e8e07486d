// The player car's physics object: its life, placement and read-outs.
#include "vehicle/playercar/hdvehicle.h"

#include <cmath>

#include "foundation/base/link.h"
#include "foundation/base/precisionguard.h"
#include "physics/rigidbody.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/definition/vehiclesetup.h"
#include "vehicle/links/inputlink.h"

namespace {

constexpr double kHoldSinkPerKilogram = 1.5328125e-05;
constexpr double kNoIntersection = 3.4028235e38;

}  // namespace

bool NearlyEqual(double a, double b) { return std::fabs(a - b) < 1e-9; }

// Solves p + t d = q + s e in x and z, ignoring y, and returns t; s is eliminated by dividing by a
// nonzero component of e. With (x, z) pairs p = (0, 0), d = (1, 0), q = (4, -1) and e = (0, 2), b
// is 4, k is 1 and t is 4.
double IntersectParameterXZ(const Vector3d& p, const Vector3d& d, const Vector3d& q, const Vector3d& e) {
  const double a = e.x;
  const double c = e.z;
  double b = 0.0;
  double k = 0.0;
  if (a != 0.0) {
    b = (q.z - p.z) - (q.x - p.x) * c / a;
    k = d.z - d.x * c / a;
  } else if (c == 0.0) {
    return kNoIntersection;
  } else {
    b = (q.x - p.x) - (q.z - p.z) * a / c;
    k = d.x - d.z * a / c;
  }
  // k is 0 when d is parallel to e or has no length in the plane.
  return k == 0.0 ? kNoIntersection : b / k;
}

HDVehicle::HDVehicle() { Release(); }

HDVehicle::~HDVehicle() { Release(); }

void HDVehicle::Release() {
  // The readings go back to the setup first, because SetDefaults at the end overwrites them.
  if (setup != nullptr) {
    setup->startEngineTemperatures = {static_cast<float>(waterTemperature), static_cast<float>(oilTemperature)};
    for (std::size_t i = 0; i < wheels.size(); ++i) {
      const HDWheel& w = wheels[i];
      const auto wheel = static_cast<int>(i);
      setup->StoreBrakeTemperature(wheel, static_cast<float>(w.brakeTemperature));
      setup->StoreWheelLengthReading(wheel, static_cast<float>(w.discThickness));
      for (std::size_t k = 0; k < 3; ++k)
        setup->StoreTyreTemperature(wheel, static_cast<int>(k), static_cast<float>(w.treadTemperature[k]));
      setup->startPressure[i] = static_cast<float>(w.gaugePressure);
    }
  }
  head.Clear();
  model.Clear();
  alternateTree_.Free();
  static_cast<HDVehicleFields&>(*this) = HDVehicleFields{};
  SetDefaults();
}

void HDVehicle::SetDefaults() {
  waterTemperature = kRoomTemperature;
  oilTemperature = kRoomTemperature;
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    HDWheel& w = wheels[i];
    w.index = static_cast<std::int32_t>(i);
    w.brakeTemperature = kRoomTemperature;
    w.discThickness = kDefaultDiscThickness;
    w.treadTemperature = {kDefaultTreadTemperature, kDefaultTreadTemperature, kDefaultTreadTemperature};
    w.gaugePressure = kDefaultPressure;
  }
}

void HDVehicle::StopMotion() {
  for (RigidBody& body : model.bodies) {
    body.velocity = {};
    body.SetAngularVelocity({});
  }
  for (HDWheel& w : wheels) w.spin = 0.0;
  // Sums left by AddExternalForce would otherwise outlast the stop.
  aidForce = aidTorque = {};
  externalForce = externalTorque = {};
}

// The position is where the reference point lands, not the chassis origin: for an unrotated car
// with an offset y of -0.3 and a position y of 1.0, the chassis goes to 1.3.
void HDVehicle::PlaceAt(const Vector3d& position, const Vector3d& angles) {
  if (chassis == nullptr) return;
  PrecisionGuard precision;
  Matrix3d orientation;
  orientation.FromEuler(angles);
  model.MoveRigidly(*chassis, position - orientation.Transform(referenceOffset), angles, false);
  for (HDWheel& w : wheels) w.ClearAnchor();
}

// The offset is added in world axes. The current angles are read back because MoveRigidly takes
// them along with the position; unlike in PlaceAt, the wheels keep their anchors.
void HDVehicle::MoveBy(const Vector3d& offset) {
  if (chassis == nullptr) return;
  PrecisionGuard precision;
  Vector3d angles;
  chassis->orientation.ToEuler(angles);
  model.MoveRigidly(*chassis, chassis->position + offset, angles, false);
}

void HDVehicle::SetHold(double h0, double h1, double h2, double h3) {
  // Four zeros release the hold, even without a chassis; a zero among nonzero heights is an
  // ordinary height.
  if (h0 == 0.0 && h1 == 0.0 && h2 == 0.0 && h3 == 0.0) {
    hold = 0;
    return;
  }
  if (chassis == nullptr) return;
  hold = 1;
  const std::array<double, 4> heights{h0, h1, h2, h3};
  for (std::size_t i = 0; i < heights.size(); ++i) {
    Vector3d target = chassis->position + chassis->orientation.Transform(contactPoints[i]);
    // The target is worked out once per call from the chassis as it stands now. With a target y of
    // 0.10, contact height 0.02, requested height 0.15, no hold offset and a mass of 600, it
    // becomes about 0.239.
    target.y = (target.y - contactHeights[i]) + heights[i] + holdOffsets[i] + kHoldSinkPerKilogram * chassisMass;
    holdTargets[i] = target;
  }
}

// The results are relative to the chassis axes, with the offset taken from the reference point. A
// missing chassis or wheel body gives zero and identities; a missing carrier leaves just the
// spindle frame at identity.
void HDVehicle::GetWheelFrames(int i, Vector3d& offset, Matrix3d& wheelFrame, Matrix3d& spindleFrame) const {
  offset = {};
  wheelFrame = spindleFrame = Matrix3d::Identity();
  const HDWheel& w = wheels[static_cast<std::size_t>(i)];
  if (chassis == nullptr || w.wheelBody == nullptr) return;
  chassis->orientation.WorldToLocal(chassis->position, w.wheelBody->position, offset);
  offset -= referenceOffset;
  wheelFrame.TransposeMultiply(chassis->orientation, w.wheelBody->orientation);
  const RigidBody* carrier = WheelCarrier(static_cast<std::size_t>(i));
  if (carrier != nullptr) spindleFrame.TransposeMultiply(chassis->orientation, carrier->orientation);
}

void HDVehicle::GetBodyAngularVelocityLocal(Vector3d& out) const {
  out = chassis != nullptr ? chassis->orientation.TransformTransposed(chassis->angularVelocity) : Vector3d{};
}

// This equals the y of the offset from GetWheelFrames. A missing body reads as 0.0, the same as a
// wheel level with the reference point.
double HDVehicle::GetWheelHeight(int wheel) const {
  const HDWheel& w = wheels[static_cast<std::size_t>(wheel)];
  if (chassis == nullptr || w.wheelBody == nullptr) return 0.0;
  Vector3d local;
  chassis->orientation.WorldToLocal(chassis->position, w.wheelBody->position, local);
  return local.y - referenceOffset.y;
}

void HDVehicle::AddExternalForce(const Vector3d& point, const Vector3d& force) {
  // The lever arm runs from the chassis position in world axes. Without a chassis the force still
  // counts, but its torque is zero.
  const Vector3d torque = chassis != nullptr ? Cross(point - chassis->position, force) : Vector3d{};
  externalForce += force;
  externalTorque += torque;
  Linked<VehicleInput>().AddImpact(force, torque);
}
