/*
 * Steps one rigid body through time and adds its share to a model's constraint equations. World
 * inverse inertia, angular velocity and angular momentum are tied together, so each change to the
 * orientation refreshes the inverse inertia first and then derives the angular velocity from the
 * momentum. Integrate saves the state that Reintegrate and RevertStep start from. For constraints,
 * the arrays are sized, attachments are added and the system is linked; FillSystem then adds to
 * whatever the right side already holds, so the owner clears it before the bodies of a model
 * contribute.
 */
#include "physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "physics/constraintfeedback.h"
#include "physics/modelhinge.h"

namespace {

bool IsPositiveFinite(double value) { return value > 0.0 && std::isfinite(value); }

// Step-fraction limit of one accumulator: 1 unless the change since the
// predictor is more than half the old size plus `allowance`. A zero
// denominator (a body without mass) sets no limit.
double ChangeFraction(const Vector3d& saved, const Vector3d& now, double allowance) {
  const Vector3d change = now - saved;
  // Comparing squares tests for a change above half the old size without taking a root. The
  // negated form also sends a NaN to "no limit", and an unchanged zero leaves here.
  if (!(saved.LengthSquared() / 4.0 < change.LengthSquared())) return 1.0;
  const double denominator = saved.Length() + allowance;
  if (!(denominator > 0.0)) return 1.0;
  const double ratio = change.Length() / denominator;
  // Worked case: old size 100, allowance 128 and a change of 300 give 300 / 228 = 1.32, so the
  // fraction is 0.5 / 1.32 = 0.38. At a ratio of exactly 0.5 both branches give 1, so the limit
  // sets in without a jump.
  return ratio > 0.5 ? 0.5 / ratio : 1.0;
}

// Next free entry of an attachment array, or null when it is full.
template <typename Attachment>
Attachment* NextAttachment(std::vector<Attachment>& array, std::int32_t& count) {
  if (count < 0 || static_cast<std::size_t>(count) >= array.size()) return nullptr;
  return &array[static_cast<std::size_t>(count++)];
}

// The count goes in as the wanted size and comes out as the number in use. A second call therefore
// keeps no entries: it resizes to those in use at that moment and resets them all.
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
  LinkSystem(nullptr, nullptr);
}

bool RigidBody::Init(std::string_view bodyName, double bodyMass, const Vector3d& bodyInertia) {
  // All values are checked before the first write, so a refusal leaves the body untouched. NaN
  // fails the comparison with zero and is refused too.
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

// Momentum is kept, so an angular velocity set earlier changes here. With moments (1, 4, 1) and w
// = 2 about x, L is 2; after a quarter turn about z the moment along world x is 4 and w becomes
// 0.5. To start with a given angular velocity, set the orientation first.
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

// Relies on the stored world inverse inertia, so UpdateWorldInertia must come first whenever the
// orientation or the moments changed.
void RigidBody::UpdateAngularVelocity() { angularVelocity = worldInverseInertia.Transform(angularMomentum); }

void RigidBody::Integrate(double h) {
  savedPosition = position;
  savedOrientation = orientation;
  savedVelocity = velocity;
  savedAngularMomentum = angularMomentum;
  savedForce = force;
  savedTorque = torque;

  // Position moves before velocity is updated, so it uses the speed at the start of the step. With
  // h = 0.1, v = 2 and an acceleration of 10, position gains 0.2 and velocity becomes 3.
  position += h * velocity;
  velocity += (h * inverseMass) * force;
  if (turnedByOwner) return;
  orientation.RotateWorld(h * angularVelocity);
  angularMomentum += h * torque;
  UpdateWorldInertia();
  UpdateAngularVelocity();
}

double RigidBody::Reintegrate(double h) {
  // The smallest moment gives the tightest torque allowance, whichever axis the torque acts about.
  const double smallestMoment = std::min({inertia.x, inertia.y, inertia.z});
  const double fraction = std::min(ChangeFraction(savedForce, force, 128.0 * mass),
                                   ChangeFraction(savedTorque, torque, 128.0 * smallestMoment));

  // This must precede the velocity line, because it needs the velocity the predictor left. In the
  // example from Integrate, position becomes saved + 0.3. A velocity change made between the two
  // calls thus moves the position but is then dropped from the velocity.
  position = savedPosition + h * velocity;
  velocity = savedVelocity + (h * inverseMass) * force;
  if (turnedByOwner) return fraction;
  orientation = savedOrientation;
  // Still the predictor's angular velocity; it is replaced only by the last update below.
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
  // Neither the inverse inertia nor the angular velocity has a saved copy, so both are rebuilt
  // from the restored orientation and momentum.
  UpdateWorldInertia();
  UpdateAngularVelocity();
}

void RigidBody::GetPointVelocity(const Vector3d& point, const Vector3d& direction, double& speed,
                                 double& inverseEffectiveMass, Vector3d* tangentialVelocity) const {
  const Vector3d r = point - position;
  const Vector3d u = velocity + Cross(angularVelocity, r);
  speed = Dot(u, direction);
  // With inverse mass 0.5, unit inverse inertia and a lever arm of 1 across the direction, this is
  // 0.5 + 1 = 1.5, so an impulse of 2 changes the point's speed by 3. A body with zero inverse
  // mass and inertia gives 0.
  inverseEffectiveMass = inverseMass + Dot(direction, Cross(worldInverseInertia.Transform(Cross(r, direction)), r));
  if (tangentialVelocity != nullptr) *tangentialVelocity = u - speed * direction;
}

void RigidBody::ApplyImpulseAtOffset(const Vector3d& impulse, const Vector3d& offset) {
  velocity += impulse * inverseMass;
  // The offset is the negated lever arm, so J x offset equals r x J. Passing a lever arm as used
  // by AddForceAtOffset would reverse the spin.
  angularMomentum += Cross(impulse, offset);
  UpdateAngularVelocity();
}

void RigidBody::AddForceAtPoint(const Vector3d& point, const Vector3d& f) {
  force += f;
  torque += Cross(point - position, f);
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
  // The point is stored relative to the present pose, so the body must already stand where the
  // constraint was laid out. The world lever arm that FillSystem reads is not set here.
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

// The body's part of its model's constraint system.

namespace {

// Side 0 is the negative body of a constraint and any other value the positive one; the two
// contribute with opposite signs.
double SideSign(std::uint8_t side) { return side != 0 ? 1.0 : -1.0; }

// Every unknown range (first, count) of the body's attachments.
template <typename Visit>
void ForEachUnknownRange(const RigidBody& body, Visit&& visit) {
  for (std::int32_t i = 0; i < body.jointAttachmentCount; ++i) {
    visit(body.jointAttachments[static_cast<std::size_t>(i)].firstUnknown, 3);
  }
  for (std::int32_t i = 0; i < body.hingeAttachmentCount; ++i) {
    visit(body.hingeAttachments[static_cast<std::size_t>(i)].firstUnknown, 2);
  }
  for (std::int32_t i = 0; i < body.barAttachmentCount; ++i) {
    visit(body.barAttachments[static_cast<std::size_t>(i)].firstUnknown, 1);
  }
}

}  // namespace

// Entries are set and none cleared, so the bodies of a model can write in turn into one zeroed
// matrix. A body with a joint at unknown 0 and a hinge at 3 marks the whole 5 by 5 block, diagonal
// included.
void RigidBody::WriteStructure(double* const* structureRows) const {
  ForEachUnknownRange(*this, [&](std::int32_t first, std::int32_t count) {
    ForEachUnknownRange(*this, [&](std::int32_t otherFirst, std::int32_t otherCount) {
      for (std::int32_t p = first; p < first + count; ++p) {
        for (std::int32_t q = otherFirst; q < otherFirst + otherCount; ++q) {
          structureRows[p][q] = 1.0;
          structureRows[q][p] = 1.0;
        }
      }
    });
  });
}

void RigidBody::FillSystem() {
  const Vector3d acceleration = force * inverseMass;
  // Torque changes momentum, not angular velocity directly; subtracting w x L accounts for the
  // inertia turning with the body.
  const Vector3d angularAcceleration =
      worldInverseInertia.Transform(torque - Cross(angularVelocity, angularMomentum));
  FillJointRightSide(acceleration, angularAcceleration);
  FillHingeRightSide(angularAcceleration);
  FillBarRightSide(acceleration, angularAcceleration);
  FillBlocks();
}

namespace {

// The free acceleration of an attachment point with lever arm r, plus the
// feedback of its position and velocity.
// What PointTerm needs of the body and the gains, copied once for all of a
// body's attachments: the stores into the right side cannot change copies.
struct BodyMotion {
  Vector3d acceleration;
  Vector3d angularAcceleration;
  Vector3d angularVelocity;
  Vector3d position;
  Vector3d velocity;
  double positionGain;
  double velocityGain;
};

BodyMotion MotionOf(const RigidBody& body, const Vector3d& acceleration, const Vector3d& angularAcceleration) {
  // The values are matched to the fields by position, so their order must follow the declaration
  // of BodyMotion.
  return {acceleration,  angularAcceleration,           body.angularVelocity,          body.position,
          body.velocity, constraintFeedback.positionGain, constraintFeedback.velocityGain};
}

Vector3d PointTerm(const BodyMotion& m, const Vector3d& r) {
  const Vector3d& w = m.angularVelocity;
  const Vector3d wr = Cross(w, r);
  // The position feedback uses the absolute world point. Only the difference between the two
  // bodies of a constraint matters: points at 10.02 (positive) and 10.00 (negative) leave -0.02
  // times the gain on the right side.
  return m.acceleration + Cross(m.angularAcceleration, r) + Cross(w, wr) + m.positionGain * (m.position + r) +
         m.velocityGain * (m.velocity + wr);
}

}  // namespace

void RigidBody::FillJointRightSide(const Vector3d& acceleration, const Vector3d& angularAcceleration) {
  const BodyMotion motion = MotionOf(*this, acceleration, angularAcceleration);
  for (std::int32_t i = 0; i < jointAttachmentCount; ++i) {
    const JointAttachment& a = jointAttachments[static_cast<std::size_t>(i)];
    const Vector3d q = PointTerm(motion, a.worldLeverArm);
    const double s = SideSign(a.side);
    double* b = rightSide + a.firstUnknown;
    b[0] -= s * q.x;
    b[1] -= s * q.y;
    b[2] -= s * q.z;
  }
}

void RigidBody::FillHingeRightSide(const Vector3d& angularAcceleration) {
  const Vector3d& w = angularVelocity;
  for (std::int32_t i = 0; i < hingeAttachmentCount; ++i) {
    const HingeAttachment& a = hingeAttachments[static_cast<std::size_t>(i)];
    const Vector3d& u1 = a.worldCrossAxis1;
    const Vector3d& u2 = a.worldCrossAxis2;
    const Vector3d e = Cross(u1, u2);
    Vector3d g = angularAcceleration + constraintFeedback.velocityGain * w;
    if (a.side != 0) {
      // Rotation aligning the negative body's hinge axis with ours.
      const ModelHinge& hinge = *a.hinge;
      // Misalignment belongs to the pair, so only the positive side adds it; added by both, the
      // opposite signs would cancel it. This reads the other body's orientation, which must be
      // current before this body is filled.
      const Vector3d negativeAxis = hinge.negativeBody->orientation.Transform(hinge.negativeAttachment->bodyAxis);
      const Vector3d theta = RotationBetween(negativeAxis, orientation.Transform(a.bodyAxis));
      g += constraintFeedback.positionGain * theta;
    }
    const double s = SideSign(a.side);
    const double we = Dot(w, e);
    double* b = rightSide + a.firstUnknown;
    // The products with we account for the cross axes turning with the bodies. They vanish when w
    // lies along the hinge axis or entirely across it.
    b[0] -= s * (Dot(g, u1) - Dot(w, u2) * we);
    b[1] -= s * (Dot(g, u2) + we * Dot(w, u1));
  }
}

void RigidBody::FillBarRightSide(const Vector3d& acceleration, const Vector3d& angularAcceleration) {
  const BodyMotion motion = MotionOf(*this, acceleration, angularAcceleration);
  for (std::int32_t i = 0; i < barAttachmentCount; ++i) {
    const BarAttachment& a = barAttachments[static_cast<std::size_t>(i)];
    const double qn = Dot(PointTerm(motion, a.worldLeverArm), a.worldDirection);
    if (a.side != 0) {
      // The rest length enters once, through the positive side. If the direction points from the
      // negative end to the positive one, ends 2.05 apart with a rest length of 2 leave -0.05
      // times the position gain.
      rightSide[a.firstUnknown] -= qn - motion.positionGain * a.restLength;
    } else {
      rightSide[a.firstUnknown] += qn;
    }
  }
}

void RigidBody::LinkSystem(double** systemRows, double* systemRightSide, bool upper) {
  rows = systemRows;
  rightSide = systemRightSide;
  rowsUpper = upper;
  // The stored destinations depend on the rows and the triangle, so any relinking discards them.
  // The row and right side arrays stay owned by the caller and must outlive the link.
  blockFill_ = BlockFill{};
}
