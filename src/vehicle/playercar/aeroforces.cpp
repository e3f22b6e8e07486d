// The air's forces on the player's car, once per force evaluation: body,
// diffuser, fender flaps and wings, reduced in another car's wake, and the
// ram pressure at the engine's intake.
#include <algorithm>
#include <cmath>

#include "physics/rigidbody.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/definition/vehicledefinition.h"
#include "vehicle/playercar/hdvehicle.h"

namespace {

// The chassis's motion in its own frame.
struct ChassisMotion {
  RigidBody& body;
  Vector3d velocity;  // of the centre of mass
  Vector3d spin;

  Vector3d PointVelocity(const Vector3d& point) const { return velocity + Cross(spin, point); }
  // A force given in the chassis frame, at a chassis point.
  void AddLocalForce(const Vector3d& point, const Vector3d& force) const {
    body.AddForceAtOffset(body.orientation.Transform(point), body.orientation.Transform(force));
  }
};

// The wake at chassis z: a blend of the front and rear wakes.
struct Wake {
  Vector3d blended;
  Vector3d gradient;
  double zReference = 0.0;

  Vector3d At(double z) const { return blended + gradient * (z - zReference); }
};

Vector3d ToVector3d(const Vector3& v) { return {v.x, v.y, v.z}; }

}  // namespace

void HDVehicle::ApplyAeroForces() {
  if (chassis == nullptr) return;
  RigidBody& body = *chassis;
  const ChassisMotion motion{body, body.orientation.TransformTransposed(body.velocity),
                             body.orientation.TransformTransposed(body.angularVelocity)};

  // Ride heights and the body's drag.
  const auto ride = [this](std::size_t a, std::size_t b) {
    return std::clamp(0.5 * (contactHeights[a] + contactHeights[b]), 0.0, aero.BodyMaxHeight);
  };
  const double hf = ride(0, 1);
  const double hr = ride(2, 3);
  aero.frontRideHeight = hf;
  aero.rearRideHeight = hr;
  aero.bodyDragInUse = std::fabs(hf - hr) * aero.BodyDragHeightDiff + (hf + hr) / 2.0 * aero.BodyDragHeightAvg +
                       aero.bodyDrag;

  // The wake of the cars ahead, in the chassis frame.
  Vector3d front;
  Vector3d rear;
  if (owner != nullptr) {
    front = body.orientation.TransformTransposed(ToVector3d(owner->wakeFront));
    rear = body.orientation.TransformTransposed(ToVector3d(owner->wakeRear));
  }
  const Wake wake{front + (rear - front) * 0.5, (rear - front) * (0.5 * aero.DraftBalanceMult), referenceOffset.z};

  // Body.
  Vector3d torque;
  Vector3d force;
  Vector3d partTorque;
  const Vector3d bodyWake = wake.At(aero.bodyCenter.z);
  aero.body.directions[AeroBox::kFore].z = aero.bodyDragInUse;
  const double bodyLift = motion.velocity.z + aero.BodyDraftLiftMult * std::min(bodyWake.z, 0.0);
  const Vector3d bodyAir = motion.velocity - bodyWake;
  aero.body.Evaluate(bodyAir, bodyLift, motion.spin, force, partTorque);
  motion.AddLocalForce(aero.bodyCenter, force);
  torque += partTorque;

  // Diffuser: pulls the car down while the air comes from the front.
  if (aero.diffuserPresent != 0) {
    const double u = motion.velocity.z + aero.DiffuserDraftLiftMult * std::min(bodyWake.z, 0.0);
    if (u < 0.0) {
      // The base terms see the rear height held to its limit; the damaged
      // base is this car's own copy.
      const VehicleDefinition::DiffuserTerms terms{aero.DiffuserBase, aero.DiffuserRake, aero.DiffuserLimits[2],
                                                   aero.DiffuserFrontHeight};
      double C = DiffuserCoefficient(terms, std::min(hr, aero.DiffuserLimits[1]), hf, hr);
      if (aero.DiffuserLimits[0] != 0.0) {
        const double low = std::min(hf, hr);
        const double corners = (contactHeights[0] + contactHeights[1] + contactHeights[2] + contactHeights[3]) / 4.0;
        const double s = low + (corners - low) * aero.stallBlend;
        if (s < aero.DiffuserLimits[0]) {
          C *= s > 0.0 ? aero.stallConstant + aero.stallLinear * s + aero.stallQuadratic * s * s : aero.stallConstant;
        }
      }
      const double downforce = aero.diffuserYaw.Evaluate(bodyAir.x, bodyAir.z) * C * u * u;
      if (downforce < 0.0) motion.AddLocalForce(aero.diffuserCenter, {0.0, downforce, 0.0});
    }
  }

  // Fender flaps.
  for (const AeroSurface& flap : aero.fenders) {
    if (flap.present != 0) ApplyFenderFlap(flap, wake.blended, wake.gradient);
  }

  // Wings, while attached.
  const auto wing = [&](WingState& w, double lift) {
    const Vector3d pointVelocity = motion.PointVelocity(w.center);
    const Vector3d wingWake = wake.At(w.center.z);
    const Vector3d air = pointVelocity - wingWake;
    const double liftSpeed = pointVelocity.z - w.draftLiftMult * std::min(wingWake.z, 0.0);
    w.liftInUse = lift * w.yaw.Evaluate(air.x, air.z);
    w.box.directions[AeroBox::kFore].y = w.liftInUse;
    w.box.Evaluate(air, liftSpeed, motion.spin, force, partTorque);
    motion.AddLocalForce(w.center, force);
    torque += partTorque;
  };
  if (aero.frontWing.present != 0 && aero.frontWing.detached == 0) {
    const double probe = std::clamp(aero.frontWingProbeHeight, 0.0, aero.frontWing.maxHeight);
    wing(aero.frontWing, aero.frontWing.liftHeight * probe + aero.frontWing.liftCoefficient);
  }
  if (aero.rearWing.present != 0 && aero.rearWing.detached == 0) wing(aero.rearWing, aero.rearWing.liftCoefficient);

  body.torque += body.orientation.Transform(torque);

  // Ram air at the intake: the forward speed, less in a wake.
  const double ramSpeed = motion.PointVelocity(aero.ramCenter).z;
  const double ramWake = wake.At(aero.ramCenter.z).z;
  aero.ramPressure = -ramSpeed + (ramWake <= 0.0 ? ramWake * aero.RamDraftMult : 0.0);
}

void HDVehicle::ApplyFenderFlap(const AeroSurface& flap, const Vector3d& blendedWake, const Vector3d& wakeGradient) {
  if (chassis == nullptr) return;
  RigidBody& body = *chassis;
  const Vector3d velocity = body.orientation.TransformTransposed(body.velocity) +
                            Cross(body.orientation.TransformTransposed(body.angularVelocity), flap.center);
  const Vector3d wake = blendedWake + wakeGradient * (flap.center.z - referenceOffset.z);
  const double u = velocity.z - wake.z;
  if (!(u < 0.0)) return;
  const double liftSpeed = velocity.z - flap.draftLiftMult * std::min(wake.z, 0.0);
  const double yaw = flap.yaw.Evaluate(velocity.x, u);
  const Vector3d force{0.0, yaw * flap.liftCoefficient * liftSpeed * liftSpeed, flap.dragCoefficient * u * u};
  body.AddForceAtOffset(body.orientation.Transform(flap.center), body.orientation.Transform(force));
}
