#pragma once
// AeroSurface: a fender flap of the player's car: lift and drag as
// quadratics in its flare setting, its draft and yaw response.
#include <array>
#include <cstdint>

#include "physics/vector3d.h"
#include "vehicle/playercar/yawfactor.h"

struct FenderDefinition;

struct AeroSurface {
  void Setup(const FenderDefinition& fender);
  // Lift and drag at the flare value v.
  void SetValue(double v);
  void Clear() { *this = AeroSurface{}; }

  std::uint8_t present = 0;
  std::array<double, 3> lift{};
  std::array<double, 3> drag{};
  double liftCoefficient = 0.0;
  double dragCoefficient = 0.0;
  double draftLiftMult = 1.0;
  YawFactor yaw;
  std::array<double, 3> flap{};
  // The flap's point in the chassis frame.
  Vector3d center;
};
