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

// The body's part of its model's constraint system.

namespace {

// One row of the body's attachments in the system, linear in the body's
// velocity and angular velocity as g . v + h . w (a hinge row has g = 0),
// times the side's sign (+1 on a constraint's positive body, -1 on its
// negative body, which makes the product of two rows carry the sign of their
// block). Plain values, so that a tile of rows costs nothing until it is
// loaded.
struct SystemRow {
  double g[3];
  double h[3];
  // g / m and W h, for the products.
  double gm[3];
  double wh[3];
  std::int32_t unknown;
};

double SideSign(std::uint8_t side) { return side != 0 ? 1.0 : -1.0; }

// The body's rows in the order joints (3 rows each: v + w x r), hinges (2:
// u1 . w and u2 . w), bars (1: n . v + (r x n) . w), numbered from 0.
class SystemRows {
 public:
  explicit SystemRows(const RigidBody& body)
      : body_(body),
        joints_(std::min(static_cast<std::size_t>(std::max(body.jointAttachmentCount, 0)), body.jointAttachments.size())),
        hinges_(std::min(static_cast<std::size_t>(std::max(body.hingeAttachmentCount, 0)), body.hingeAttachments.size())),
        bars_(std::min(static_cast<std::size_t>(std::max(body.barAttachmentCount, 0)), body.barAttachments.size())) {}

  std::size_t Count() const { return 3 * joints_ + 2 * hinges_ + bars_; }

  // Rows first .. first + count - 1 into out.
  void Load(std::size_t first, std::size_t count, SystemRow* out) const {
    for (std::size_t k = 0; k < count; ++k) {
      Vector3d g, h;
      double sign;
      SystemRow& row = out[k];
      Make(first + k, g, h, row.unknown, sign);
      g *= sign;
      h *= sign;
      const Vector3d gm = body_.inverseMass * g;
      Vector3d wh;
      body_.ApplyInverseInertia(h, wh);
      const Vector3d* from[4] = {&g, &h, &gm, &wh};
      double* to[4] = {row.g, row.h, row.gm, row.wh};
      for (int v = 0; v < 4; ++v) {
        to[v][0] = from[v]->x;
        to[v][1] = from[v]->y;
        to[v][2] = from[v]->z;
      }
    }
  }

 private:
  void Make(std::size_t index, Vector3d& g, Vector3d& h, std::int32_t& unknown, double& sign) const {
    if (index < 3 * joints_) {
      const JointAttachment& a = body_.jointAttachments[index / 3];
      const Vector3d& r = a.worldLeverArm;
      const std::size_t axis = index % 3;
      g = axis == 0 ? Vector3d{1, 0, 0} : axis == 1 ? Vector3d{0, 1, 0} : Vector3d{0, 0, 1};
      h = axis == 0 ? Vector3d{0, r.z, -r.y} : axis == 1 ? Vector3d{-r.z, 0, r.x} : Vector3d{r.y, -r.x, 0};
      unknown = a.firstUnknown + static_cast<std::int32_t>(axis);
      sign = SideSign(a.side);
      return;
    }
    index -= 3 * joints_;
    if (index < 2 * hinges_) {
      const HingeAttachment& a = body_.hingeAttachments[index / 2];
      g = {};
      h = index % 2 == 0 ? a.worldCrossAxis1 : a.worldCrossAxis2;
      unknown = a.firstUnknown + static_cast<std::int32_t>(index % 2);
      sign = SideSign(a.side);
      return;
    }
    const BarAttachment& a = body_.barAttachments[index - 2 * hinges_];
    g = a.worldDirection;
    h = Cross(a.worldLeverArm, a.worldDirection);
    unknown = a.firstUnknown;
    sign = SideSign(a.side);
  }

  const RigidBody& body_;
  std::size_t joints_;
  std::size_t hinges_;
  std::size_t bars_;
};

// For rows a of `left` and b of `right` (b >= a when both are one tile),
// adds g_a . g_b / m + h_a W h_b, signed rows, to the entry of their unknowns
// in the lower triangle.
void AddProducts(double* const* rows, const SystemRow* left, std::size_t leftCount, const SystemRow* right,
                 std::size_t rightCount, bool sameTile) {
  for (std::size_t a = 0; a < leftCount; ++a) {
    const SystemRow& i = left[a];
    for (std::size_t b = sameTile ? a : 0; b < rightCount; ++b) {
      const SystemRow& j = right[b];
      const double value = (i.gm[0] * j.g[0] + i.gm[1] * j.g[1] + i.gm[2] * j.g[2]) +
                           (i.wh[0] * j.h[0] + i.wh[1] * j.h[1] + i.wh[2] * j.h[2]);
      // The lower triangle's entry, picked without a branch: which unknown
      // is the larger changes from pair to pair.
      rows[std::max(i.unknown, j.unknown)][std::min(i.unknown, j.unknown)] += value;
    }
  }
}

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
Vector3d PointTerm(const RigidBody& body, const Vector3d& acceleration, const Vector3d& angularAcceleration,
                   const Vector3d& r) {
  const Vector3d& w = body.angularVelocity;
  const Vector3d wr = Cross(w, r);
  return acceleration + Cross(angularAcceleration, r) + Cross(w, wr) +
         constraintFeedback.positionGain * (body.position + r) +
         constraintFeedback.velocityGain * (body.velocity + wr);
}

}  // namespace

void RigidBody::FillJointRightSide(const Vector3d& acceleration, const Vector3d& angularAcceleration) {
  for (std::int32_t i = 0; i < jointAttachmentCount; ++i) {
    const JointAttachment& a = jointAttachments[static_cast<std::size_t>(i)];
    const Vector3d q = PointTerm(*this, acceleration, angularAcceleration, a.worldLeverArm);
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
      const Vector3d negativeAxis = hinge.negativeBody->orientation.Transform(hinge.negativeAttachment->bodyAxis);
      const Vector3d theta = RotationBetween(negativeAxis, orientation.Transform(a.bodyAxis));
      g += constraintFeedback.positionGain * theta;
    }
    const double s = SideSign(a.side);
    const double we = Dot(w, e);
    double* b = rightSide + a.firstUnknown;
    b[0] -= s * (Dot(g, u1) - Dot(w, u2) * we);
    b[1] -= s * (Dot(g, u2) + we * Dot(w, u1));
  }
}

void RigidBody::FillBarRightSide(const Vector3d& acceleration, const Vector3d& angularAcceleration) {
  for (std::int32_t i = 0; i < barAttachmentCount; ++i) {
    const BarAttachment& a = barAttachments[static_cast<std::size_t>(i)];
    const double qn = Dot(PointTerm(*this, acceleration, angularAcceleration, a.worldLeverArm), a.worldDirection);
    if (a.side != 0) {
      rightSide[a.firstUnknown] -= qn - constraintFeedback.positionGain * a.restLength;
    } else {
      rightSide[a.firstUnknown] += qn;
    }
  }
}

void RigidBody::FillBlocks() {
  // Every pair of the body's rows once (a row with itself included). Each
  // entry of the system receives at most one term from a body, so the order
  // of the pairs does not change the result. The rows are made once per
  // fill, in tiles that bound the stack.
  constexpr std::size_t kTile = 32;
  const SystemRows all(*this);
  const std::size_t count = all.Count();
  SystemRow left[kTile];
  SystemRow right[kTile];
  for (std::size_t first = 0; first < count; first += kTile) {
    const std::size_t leftCount = std::min(kTile, count - first);
    all.Load(first, leftCount, left);
    AddProducts(rows, left, leftCount, left, leftCount, true);
    for (std::size_t second = first + kTile; second < count; second += kTile) {
      const std::size_t rightCount = std::min(kTile, count - second);
      all.Load(second, rightCount, right);
      AddProducts(rows, left, leftCount, right, rightCount, false);
    }
  }
}
