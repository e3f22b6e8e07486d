#pragma once
// AeroBox: the drag box of one aerodynamic surface (front wing, rear wing or
// body): a force coefficient vector for motion along each of the six
// directions of the surface's frame, the rake terms for the airflow's angle
// and the rotational drag.
#include <array>
#include <cstdint>

#include "physics/vector3d.h"

struct AeroRake;

struct AeroBox {
  // A rake group: linear coefficient (per radian), quadratic (per radian
  // squared) and limit angle (radians).
  struct RakeGroup {
    double linear = 0.0;
    double quadratic = 0.0;
    double limit = 0.0;
  };
  enum Direction : int { kLeft = 0, kRight, kUp, kDown, kAft, kFore };

  // From a definition's per-degree rake values, directions and rotation.
  void Setup(const AeroRake& rake);
  // Force and torque on the surface for air velocity v (its own frame),
  // lift speed w and angular velocity omega.
  void Evaluate(const Vector3d& v, double w, const Vector3d& omega, Vector3d& force, Vector3d& torque) const;

  std::uint8_t hasRake = 0;
  RakeGroup negDrag;
  RakeGroup posDrag;
  RakeGroup negLift;
  RakeGroup posLift;
  std::array<Vector3d, 6> directions{};
  Vector3d rotation;
};
