#include "physics/rigidbody.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsPositiveFinite(double value) { return value > 0.0 && std::isfinite(value); }

// Step-fraction limit of one accumulator: 1 unless the change since the
// predictor is more than half the old size plus `allowance`. A zero
// denominator (a body without mass) sets no limit.
double ChangeFraction(const Vector3d& saved, const Vector3d& now, double allowance) {
  const Vector3d change = now - saved;
  if (!(saved.LengthSquared() / 4.0 < change.LengthSquared())) return 1.0;
  const double denominator = saved.Length() + allowance;
  if (!(denominator > 0.0)) return 1.0;
  const double ratio = change.Length() / denominator;
  return ratio > 0.5 ? 0.5 / ratio : 1.0;
}

// Next free entry of an attachment array, or null when it is full.
template <typename Attachment>
Attachment* NextAttachment(std::vector<Attachment>& array, std::int32_t& count) {
  if (count < 0 || static_cast<std::size_t>(count) >= array.size()) return nullptr;
  return &array[static_cast<std::size_t>(count++)];
}

template <typename Attachment>
void SizeArray(std::vector<Attachment>& array, std::int32_t& count) {
  array.assign(static_cast<std::size_t>(std::max(count, 0)), Attachment{});
  count = 0;
}

}  // namespace

void RigidBody::FreeArrays() {
  name.clear();
  name.shrink_to_fit();
  jointAttachments = {};
  hingeAttachments = {};
  barAttachments = {};
  jointAttachmentCount = hingeAttachmentCount = barAttachmentCount = 0;
  rightSide = nullptr;
  rows = nullptr;
}

bool RigidBody::Init(std::string_view bodyName, double bodyMass, const Vector3d& bodyInertia) {
  if (!IsPositiveFinite(bodyMass) || !IsPositiveFinite(bodyInertia.x) || !IsPositiveFinite(bodyInertia.y) ||
      !IsPositiveFinite(bodyInertia.z)) {
    return false;
  }
  name.assign(bodyName);
  mass = bodyMass;
  inverseMass = 1.0 / bodyMass;
  SetMomentsOfInertia(bodyInertia);
  return true;
}

bool RigidBody::SetInertia(const Vector3d& bodyInertia) {
  if (!IsPositiveFinite(bodyInertia.x) || !IsPositiveFinite(bodyInertia.y) || !IsPositiveFinite(bodyInertia.z)) {
    return false;
  }
  SetMomentsOfInertia(bodyInertia);
  return true;
}

void RigidBody::SetMomentsOfInertia(const Vector3d& bodyInertia) {
  inertia = bodyInertia;
  inverseInertia = {1.0 / bodyInertia.x, 1.0 / bodyInertia.y, 1.0 / bodyInertia.z};
  UpdateWorldInertia();
  UpdateAngularMomentum();
}

void RigidBody::SetOrientation(const Vector3d& angles) {
  orientation.FromEuler(angles);
  UpdateWorldInertia();
  UpdateAngularVelocity();
}

void RigidBody::SetAngularVelocity(const Vector3d& w) {
  angularVelocity = w;
  UpdateAngularMomentum();
}

void RigidBody::UpdateWorldInertia() { worldInverseInertia.SetRotatedDiagonal(orientation, inverseInertia); }

void RigidBody::UpdateAngularMomentum() {
  angularMomentum = ApplyRotatedDiagonal(orientation, inertia, angularVelocity);
}

void RigidBody::UpdateAngularVelocity() { angularVelocity = worldInverseInertia.Transform(angularMomentum); }

void RigidBody::Integrate(double h) {
  savedPosition = position;
  savedOrientation = orientation;
  savedVelocity = velocity;
  savedAngularMomentum = angularMomentum;
  savedForce = force;
  savedTorque = torque;

  position += h * velocity;
  velocity += (h * inverseMass) * force;
  orientation.RotateWorld(h * angularVelocity);
  angularMomentum += h * torque;
  UpdateWorldInertia();
  UpdateAngularVelocity();
}

double RigidBody::Reintegrate(double h) {
  const double smallestMoment = std::min({inertia.x, inertia.y, inertia.z});
  const double fraction = std::min(ChangeFraction(savedForce, force, 128.0 * mass),
                                   ChangeFraction(savedTorque, torque, 128.0 * smallestMoment));

  position = savedPosition + h * velocity;
  velocity = savedVelocity + (h * inverseMass) * force;
  orientation = savedOrientation;
  orientation.RotateWorld(h * angularVelocity);
  angularMomentum = savedAngularMomentum + h * torque;
  UpdateWorldInertia();
  UpdateAngularVelocity();
  return fraction;
}

void RigidBody::RevertStep() {
  position = savedPosition;
  orientation = savedOrientation;
  velocity = savedVelocity;
  angularMomentum = savedAngularMomentum;
  force = savedForce;
  torque = savedTorque;
  UpdateWorldInertia();
  UpdateAngularVelocity();
}

void RigidBody::GetPointVelocity(const Vector3d& point, const Vector3d& direction, double& speed,
                                 double& inverseEffectiveMass, Vector3d* tangentialVelocity) const {
  const Vector3d r = point - position;
  const Vector3d u = velocity + Cross(angularVelocity, r);
  speed = Dot(u, direction);
  inverseEffectiveMass = inverseMass + Dot(direction, Cross(worldInverseInertia.Transform(Cross(r, direction)), r));
  if (tangentialVelocity != nullptr) *tangentialVelocity = u - speed * direction;
}

void RigidBody::ApplyImpulseAtOffset(const Vector3d& impulse, const Vector3d& offset) {
  velocity += impulse * inverseMass;
  angularMomentum += Cross(impulse, offset);
  UpdateAngularVelocity();
}

void RigidBody::AddForceAtPoint(const Vector3d& point, const Vector3d& f) {
  force += f;
  torque += Cross(point - position, f);
}

void RigidBody::AddForceAtOffset(const Vector3d& leverArm, const Vector3d& f) {
  force += f;
  torque += Cross(leverArm, f);
}

void RigidBody::SubtractForceAtOffset(const Vector3d& leverArm, const Vector3d& f) {
  force -= f;
  torque -= Cross(leverArm, f);
}

void RigidBody::AllocateAttachments() {
  SizeArray(jointAttachments, jointAttachmentCount);
  SizeArray(hingeAttachments, hingeAttachmentCount);
  SizeArray(barAttachments, barAttachmentCount);
}

JointAttachment* RigidBody::AddJointAttachment(const Vector3d& worldPoint, std::int32_t firstUnknown,
                                               std::uint8_t side) {
  JointAttachment* a = NextAttachment(jointAttachments, jointAttachmentCount);
  if (a == nullptr) return nullptr;
  orientation.WorldToLocal(position, worldPoint, a->bodyPoint);
  a->firstUnknown = firstUnknown;
  a->side = side;
  return a;
}

HingeAttachment* RigidBody::AddHingeAttachment(const Vector3d& worldAxis, std::int32_t firstUnknown,
                                               std::uint8_t side, ModelHinge* hinge) {
  HingeAttachment* a = NextAttachment(hingeAttachments, hingeAttachmentCount);
  if (a == nullptr) return nullptr;
  a->hinge = hinge;
  a->firstUnknown = firstUnknown;
  a->side = side;
  a->bodyAxis = orientation.TransformTransposed(worldAxis);
  BuildPerpendicularFrame(a->bodyAxis, a->bodyCrossAxis1, a->bodyCrossAxis2);
  return a;
}

BarAttachment* RigidBody::AddBarAttachment(const Vector3d& worldPoint, std::int32_t firstUnknown,
                                           std::uint8_t side, double restLength) {
  BarAttachment* a = NextAttachment(barAttachments, barAttachmentCount);
  if (a == nullptr) return nullptr;
  orientation.WorldToLocal(position, worldPoint, a->bodyPoint);
  a->firstUnknown = firstUnknown;
  a->restLength = restLength;
  a->side = side;
  return a;
}
