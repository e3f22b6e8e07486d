#pragma once
// Double-precision rigid body used throughout the simulation: multibody
// model parts, moving collision objects, loose trackside objects.
//
// The state is in world coordinates. Forces and torques gather in the
// accumulators between steps. A step is a predictor (Integrate), which saves
// the state, and optionally a corrector (Reintegrate), which restarts from the
// saved state with the forces found since and reports how abruptly they
// changed; RevertStep returns to the saved state. Every operation that changes
// the orientation or the angular momentum keeps w = W L; Init, SetInertia and
// SetAngularVelocity instead keep w and set L from it.
//
// Owners may set position, velocity and the accumulators directly.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "physics/barattachment.h"
#include "physics/blockfill.h"
#include "physics/hingeattachment.h"
#include "physics/jointattachment.h"
#include "physics/matrix3d.h"
#include "physics/vector3d.h"

class ModelHinge;

class RigidBody {
 public:
  // No name, no attachments, no links, every value 0 (an immovable body: its
  // inverse mass and inverse inertia are 0).
  RigidBody() = default;
  ~RigidBody() { FreeArrays(); }
  // Constraints of a model point into the attachment arrays: a body is moved,
  // never copied, and moving keeps the arrays where they are.
  RigidBody(const RigidBody&) = delete;
  RigidBody& operator=(const RigidBody&) = delete;
  RigidBody(RigidBody&&) = default;
  RigidBody& operator=(RigidBody&&) = default;

  // Frees the name and the attachment arrays; counts 0; links to the model's
  // system null.
  void FreeArrays();
  // Name, mass and principal moments with their reciprocals; the world
  // inverse inertia and the angular momentum follow (w kept). A mass or moment
  // that is not positive and finite is refused: false, nothing changed.
  bool Init(std::string_view bodyName, double bodyMass, const Vector3d& bodyInertia);
  // The principal moments and their reciprocals, as Init.
  bool SetInertia(const Vector3d& bodyInertia);
  // R = FromEuler(angles); W follows; w = W L (the angular momentum is kept).
  void SetOrientation(const Vector3d& angles);
  // angularVelocity = w; the angular momentum follows.
  void SetAngularVelocity(const Vector3d& w);
  // W = R diag(inverseInertia) transpose(R), exactly symmetric.
  void UpdateWorldInertia();
  // L = R diag(inertia) transpose(R) w.
  void UpdateAngularMomentum();
  // out = W in.
  void ApplyInverseInertia(const Vector3d& in, Vector3d& out) const { out = worldInverseInertia.Transform(in); }

  // Predictor: saves the state and the accumulators, then moves the position
  // with the velocity and turns the orientation with the angular velocity of
  // the start of the step, and adds h F / m and h T.
  void Integrate(double h);
  // Corrector: from the saved state, moves with the velocities the predictor
  // left and adds the present accumulators over h. Returns the step fraction
  // in (0, 1]: below 1 when the force changed since the predictor by more than
  // half its old size plus 128 m, or the torque by more than half its old size
  // plus 128 times the smallest moment. The accumulators are left as they are.
  double Reintegrate(double h);
  // Back to the state the last Integrate saved (accumulators included).
  void RevertStep();

  // Contact quantities at world point p along unit direction n: the speed of
  // the point along n, the reciprocal of the mass an impulse along n at p
  // meets, and, when asked for, the point's velocity across n.
  void GetPointVelocity(const Vector3d& point, const Vector3d& direction, double& speed,
                        double& inverseEffectiveMass, Vector3d* tangentialVelocity = nullptr) const;
  // offset = centre of mass minus the point of application: v += J / m,
  // L += J x offset, w = W L.
  void ApplyImpulseAtOffset(const Vector3d& impulse, const Vector3d& offset);
  // force += F; torque += (p - position) x F.
  void AddForceAtPoint(const Vector3d& point, const Vector3d& f);
  // force += F; torque += r x F.
  void AddForceAtOffset(const Vector3d& leverArm, const Vector3d& f) {
    force += f;
    torque += Cross(leverArm, f);
  }
  // force -= F; torque -= r x F.
  void SubtractForceAtOffset(const Vector3d& leverArm, const Vector3d& f) {
    force -= f;
    torque -= Cross(leverArm, f);
  }

  // Sizes the three attachment arrays to the counts the loader gathered, then
  // sets the counts to 0 for the adds below.
  void AllocateAttachments();
  // The next attachment, its point or axis taken into the body frame; null
  // when its array is full (never an overrun).
  JointAttachment* AddJointAttachment(const Vector3d& worldPoint, std::int32_t firstUnknown, std::uint8_t side);
  // The axis is normalised in the body frame and gets two cross axes; a zero
  // axis gives a zero frame (BuildPerpendicularFrame).
  HingeAttachment* AddHingeAttachment(const Vector3d& worldAxis, std::int32_t firstUnknown, std::uint8_t side,
                                      ModelHinge* hinge);
  BarAttachment* AddBarAttachment(const Vector3d& worldPoint, std::int32_t firstUnknown, std::uint8_t side,
                                  double restLength);

  // Writes 1 at (p, q) and (q, p) of the structure matrix for every unknown p
  // of one attachment and every unknown q of any attachment of this body.
  void WriteStructure(double* const* structureRows) const;
  // Adds this body's terms to the owning model's system through the rows and
  // right side links: the lower triangle of J M^-1 J^T (the upper one when
  // the system asks for it) for the pairs of its
  // attachments, and minus the free accelerations of its attachment rows with
  // the position and velocity feedback of ConstraintFeedback.
  void FillSystem();
  // Sets the links to the owning model's system (null for none) and the
  // triangle it takes, the upper one with `upper`; where the body's products
  // go is worked out again on the next fill.
  void LinkSystem(double** systemRows, double* systemRightSide, bool upper = false);

  // Empty for bodies outside multibody models.
  std::string name;
  Vector3d position;
  Matrix3d orientation;
  Vector3d velocity;
  Vector3d angularVelocity;
  Vector3d angularMomentum;
  double mass = 0.0;
  double inverseMass = 0.0;
  Vector3d inertia;
  Vector3d inverseInertia;
  Matrix3d worldInverseInertia;
  Vector3d force;
  Vector3d torque;

  Vector3d savedPosition;
  Matrix3d savedOrientation;
  Vector3d savedVelocity;
  Vector3d savedAngularMomentum;
  Vector3d savedForce;
  Vector3d savedTorque;

  // Set by an owner that places the orientation and the angular velocity
  // itself right after every Integrate and Reintegrate (a wheel turning with
  // its carrier): those two then move only the position and the velocity and
  // leave the turning state (orientation, angular momentum and velocity,
  // world inverse inertia) for the owner to overwrite.
  bool turnedByOwner = false;

  // Links into the owning model's system; null outside models.
  double* rightSide = nullptr;
  double** rows = nullptr;
  // The system takes the upper triangle rather than the lower one.
  bool rowsUpper = false;

  // Before AllocateAttachments the loader's counts; afterwards the number of
  // entries in use at the front of each array.
  std::int32_t jointAttachmentCount = 0;
  std::vector<JointAttachment> jointAttachments;
  std::int32_t hingeAttachmentCount = 0;
  std::vector<HingeAttachment> hingeAttachments;
  std::int32_t barAttachmentCount = 0;
  std::vector<BarAttachment> barAttachments;

 private:
  void SetMomentsOfInertia(const Vector3d& bodyInertia);
  // The parts of FillSystem, given the free linear and angular accelerations.
  void FillJointRightSide(const Vector3d& acceleration, const Vector3d& angularAcceleration);
  void FillHingeRightSide(const Vector3d& angularAcceleration);
  void FillBarRightSide(const Vector3d& acceleration, const Vector3d& angularAcceleration);
  // The system's triangle of J M^-1 J^T for every pair of the body's rows.
  void FillBlocks() { blockFill_.Fill(*this, rows, rowsUpper); }
  // w = W L after W was refreshed.
  void UpdateAngularVelocity();

  BlockFill blockFill_;
};
