#pragma once
// The aerodynamic state of the player's car: what the set-up makes of the
// definition and the setup, what settings and damage change, and what the
// per-step forces leave behind for the read-outs.
#include <array>
#include <cstdint>

#include "physics/vector3d.h"
#include "vehicle/playercar/aerobox.h"
#include "vehicle/playercar/aerosurface.h"
#include "vehicle/playercar/yawfactor.h"

class HatPolygon;

// A wing: its box, lift and drag quadratics in the setting value, and
// the constants as set up (the lower limits of damage).
struct WingState {
  std::uint8_t present = 0;
  double maxHeight = 0.0;   // front wing only
  double liftHeight = 0.0;  // front wing only
  YawFactor yaw;
  AeroBox box;
  std::array<double, 3> lift{};
  std::array<double, 3> drag{};
  double draftLiftMult = 1.0;
  double liftConstantSetUp = 0.0;
  double dragConstantSetUp = 0.0;
  double value = 0.0;
  double liftCoefficient = 0.0;
  double liftInUse = 0.0;  // after height and yaw, per step
  Vector3d center;
  // Set when the car's wing part has come off.
  std::uint8_t detached = 0;
};

struct AeroState {
  WingState frontWing;
  const HatPolygon* frontWingProbeHint = nullptr;
  // The front wing's height above the ground, from the ride-height probe.
  double frontWingProbeHeight = 0.0;
  WingState rearWing;

  // Body.
  double BodyDragHeightAvg = 0.0;
  double BodyDragHeightDiff = 0.0;
  double BodyMaxHeight = 0.0;
  double DraftBalanceMult = 1.0;
  double BodyDraftLiftMult = 1.0;
  AeroBox body;
  double bodyDrag = 0.0;  // from the radiator setting and the drag base
  double bodyLiftBase = 0.0;
  double bodyDragBase = 0.0;
  double bodyLiftBaseSetUp = 0.0;
  double bodyDragBaseSetUp = 0.0;
  double RadiatorLift = 0.0;
  double RadiatorDrag = 0.0;
  double radiatorValue = 0.0;
  double radiatorMax = 0.0;
  Vector3d bodyCenter;
  // Engine cooling from the radiator.
  double coolingBase = 0.0;
  double coolingSlope = 0.0;
  double cooling = 0.0;

  // Diffuser.
  std::uint8_t diffuserPresent = 0;
  std::array<double, 3> DiffuserBase{};
  double diffuserBaseSetUp = 0.0;
  std::array<double, 3> DiffuserLimits{};
  double DiffuserFrontHeight = 0.0;
  std::array<double, 3> DiffuserRake{};
  double stallLinear = 0.0;
  double stallQuadratic = 0.0;
  double stallBlend = 0.0;
  double stallConstant = 0.0;  // 1 - stall depth
  double DiffuserDraftLiftMult = 1.0;
  YawFactor diffuserYaw;
  Vector3d diffuserCenter;

  // Fender flaps, left and right.
  std::array<AeroSurface, 2> fenders;

  // Ram air.
  Vector3d ramCenter;
  double RamDraftMult = 0.0;

  // Per-step read-outs.
  double frontRideHeight = 0.0;
  double rearRideHeight = 0.0;
  double bodyDragInUse = 0.0;
  double ramPressure = 0.0;
};
