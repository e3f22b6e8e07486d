/*
 * Moves a free rigid body through time by accumulating force and torque and advancing it in
 * explicit steps. Angular momentum is the integrated quantity; angular velocity is derived from it
 * through the world inverse inertia, which must be rebuilt whenever the orientation changes.
 */
#include "physics/simplebody.h"

#include <array>

namespace {

// Static storage keeps these tables alive for the whole run, so the bodies can hold bare pointers
// to them.
constexpr std::array<double, SimpleBody::kParameterTableLength> kDefaultParameterTable1{};
constexpr std::array<double, SimpleBody::kParameterTableLength> kDefaultParameterTable2{};

}  // namespace

void SimpleBody::Reset() {
  mass = 1.0;
  inverseMass = 1.0;
  inertia = {1.0, 1.0, 1.0};
  inverseInertia = {1.0, 1.0, 1.0};
  position = {};
  orientation.FromEuler({0.0, 0.0, 0.0});
  velocity = {};
  angularMomentum = {};
  stepVelocity = {};
  stepAngularVelocity = {};
  force = {};
  torque = {};
  UpdateWorldInertia();
  angularVelocity = worldInverseInertia.Transform(angularMomentum);
  parameterTable1 = kDefaultParameterTable1.data();
  parameterTable2 = kDefaultParameterTable2.data();
}

void SimpleBody::SetOrientation(const Vector3d& angles) {
  orientation.FromEuler(angles);
  UpdateWorldInertia();
  angularVelocity = worldInverseInertia.Transform(angularMomentum);
}

void SimpleBody::SetSpin(const Vector3d& w) {
  angularVelocity = w;
  UpdateAngularMomentum();
}

void SimpleBody::UpdateWorldInertia() { worldInverseInertia.SetRotatedDiagonal(orientation, inverseInertia); }

void SimpleBody::UpdateAngularMomentum() {
  angularMomentum = ApplyRotatedDiagonal(orientation, inertia, angularVelocity);
}

void SimpleBody::AddForceAtOffset(const Vector3d& leverArm, const Vector3d& f) {
  force += f;
  torque += Cross(leverArm, f);
}

void SimpleBody::Integrate(double h) {
  position += h * stepVelocity;
  velocity += h * inverseMass * force;
  // Turn first, then rebuild the inertia, then derive the spin: otherwise angularVelocity would
  // belong to the old orientation. Force and torque are not cleared here, so they act again in the
  // next step unless reset.
  orientation.RotateWorld(h * stepAngularVelocity);
  angularMomentum += h * torque;
  UpdateWorldInertia();
  angularVelocity = worldInverseInertia.Transform(angularMomentum);
}

void CopyToPreviousState(SimpleBody& body) {
  body.stepVelocity = body.velocity;
  body.stepAngularVelocity = body.angularVelocity;
}
