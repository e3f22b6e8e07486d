#pragma once
// Lightweight unconstrained rigid body, stepped by whoever owns it (effect
// particles). All state is in world space. Call CopyToPreviousState before
// each integration to hand the current velocities to the step; skip it and
// the body goes on using whatever velocities were copied last time.
#include "physics/matrix3d.h"
#include "physics/vector3d.h"

class SimpleBody {
 public:
  // Length of each shared default parameter table.
  static constexpr int kParameterTableLength = 12;

  // A body in the state of Reset.
  SimpleBody() { Reset(); }

  // Unit mass and inertia, at the origin with the identity orientation, at
  // rest, accumulators clear, both parameter tables the shared defaults.
  void Reset();
  // R = FromEuler(angles); the world inverse inertia follows; w = W L (the
  // angular momentum is kept).
  void SetOrientation(const Vector3d& angles);
  // angularVelocity = w; the angular momentum follows.
  void SetSpin(const Vector3d& w);
  // W = R diag(inverseInertia) transpose(R).
  void UpdateWorldInertia();
  // L = R diag(inertia) transpose(R) w.
  void UpdateAngularMomentum();
  // out = R in.
  void LocalToWorld(const Vector3d& in, Vector3d& out) const { out = orientation.Transform(in); }
  // out = transpose(R) in.
  void WorldToLocal(const Vector3d& in, Vector3d& out) const { out = orientation.TransformTransposed(in); }
  // force += F; torque += r x F.
  void AddForceAtOffset(const Vector3d& leverArm, const Vector3d& force);
  // One explicit step: the position moves with the step velocity, the
  // orientation turns with the step angular velocity, the velocity and the
  // angular momentum take the accumulated force and torque; then w = W L.
  void Integrate(double h);

  double mass = 0.0;
  double inverseMass = 0.0;
  Vector3d inertia;
  Vector3d inverseInertia;
  Matrix3d worldInverseInertia;
  Vector3d angularVelocity;
  Vector3d position;
  Matrix3d orientation;
  Vector3d velocity;
  Vector3d angularMomentum;
  Vector3d stepVelocity;
  Vector3d stepAngularVelocity;
  Vector3d force;
  Vector3d torque;
  // Tables of the owner, not read here; Reset points them at shared,
  // read-only tables of zeros.
  const double* parameterTable1 = nullptr;
  const double* parameterTable2 = nullptr;
};

// The owner's copy of the start-of-step values: stepVelocity = velocity and
// stepAngularVelocity = angularVelocity.
void CopyToPreviousState(SimpleBody& body);
