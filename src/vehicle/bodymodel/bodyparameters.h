#pragma once
// The constants of a computer-driven car's body model: what the set-up from
// the definition works out once and the model and the performance tables
// read every tick. A plain record, so tests and benchmarks fill it directly.
#include <array>
#include <cstdint>
#include <vector>

#include "vehicle/bodymodel/wearcurve.h"

// A straight line of peak slip over the stiffness load: a at no load,
// rising by span up to the load `load`; slope is span / load. The tyre
// forces read it at n as a + slope x min(n, load).
struct PeakSlipValues {
  float a = 0.1f;
  float span = 0.0f;
  float load = 1.0f;
  float slope = 0.0f;
};

struct BodyWheelParameters {
  float toe = 0.0f;  // radians
  float springRate = 100000.0f;
  // Spring and tyre act in series; this is the fraction of a wheel's travel
  // taken by the spring: k_tyre / (k_tyre + k_spring).
  float compressionShare = 1.0f;
  // Quasi-static load per force y, torque x and torque z of the body.
  std::array<float, 3> loadTransfer{};
  // Dampers: slow rate below the knee speed, fast rate plus offset above.
  float bumpSlow = 3000.0f;
  float bumpFast = 3000.0f;
  float bumpKnee = 0.1f;
  float bumpOffset = 0.0f;
  float reboundSlow = 3000.0f;
  float reboundFast = 3000.0f;
  float reboundKnee = 0.1f;
  float reboundOffset = 0.0f;
  // Tyre.
  float unloadedRadius = 0.3f;
  float radiusGrowth = 0.0f;  // m per rad/s of spin
  float compliance = 0.0f;    // half the reciprocal of the tyre's rate
  float rollingResistance = 0.0f;
  float baseInertia = 1.0f;
  std::array<float, 4> gripCubic{1.0f, 0.0f, 0.0f, 0.0f};  // k0..k3 over load
  float loadCap = 1e9f;
  float speedStiffness = 0.0f;
  PeakSlipValues aiPeakSlip;
  PeakSlipValues meanPeakSlip;
  float shape = 1.0f;  // R of the combined-slip shape
  float staticLoadFraction = 0.25f;
  // The compound's grip terms the wear and warm-up upkeep works with.
  float dryGrip = 1.0f;
  float wetGrip = 1.0f;
  WearCurve wearCurve;
  float wearRate = 0.0f;
  float warmUpRate = 0.0f;
  float coldGrip = 1.0f;  // the grip of a cold tyre, from its temperatures
  // The tread left below which a computer driver wants new tyres.
  float pitThreshold = 0.85f;
};

// One engine torque-table point: torque at zero throttle and what full
// throttle adds; points are 8 rad/s apart.
struct TorquePointValues {
  float zeroThrottle = 0.0f;
  float fullIncrement = 0.0f;
};

struct BodyParameters {
  static constexpr std::int32_t kMaxGears = 8;  // index 0 reverse, 1..7
  static constexpr float kTorqueStep = 8.0f;    // rad/s between table points

  std::array<float, 3> inertia{1000.0f, 1000.0f, 500.0f};
  std::array<float, 3> torqueStab{1.0f, 1.0f, 1.0f};
  float centreHeight = 0.3f;  // centre of mass above the ground at rest

  // Aerodynamics (body axes).
  float sideDrag = 0.0f;      // kx
  float verticalDrag = 0.0f;  // ky
  float dragCoefficient = 0.3f;  // cd, also the reverse drag
  float dragBase = 0.3f;         // c0
  float dragPerHeight = 0.0f;    // c1
  float dragPerHeightDiff = 0.0f;  // c2
  float downforce = 0.0f;     // kd
  // Damage moves the two between these: cd as set up, kd with and without the wings.
  float undamagedDrag = 0.3f;
  float withWingsDownforce = 0.0f;
  float noWingDownforce = 0.0f;
  float downforceArm = 0.0f;
  float dragArm = 0.0f;
  float intakeWindFactor = 0.0f;

  // Engine.
  std::vector<TorquePointValues> torqueTable;
  float airGain = 0.0f;    // the four shaping constants of the air terms
  float fullGain = 1.0f;
  float ramGain = 0.0f;
  float linearGain = 0.0f;
  float idleSpeed = 100.0f;
  float revLimit = 900.0f;
  float limiterBottom = 895.0f;
  float limiterTop = 905.0f;
  float boostStep = 0.0f;
  float boostLevel = 0.0f;
  float drivetrainInertia = 0.2f;
  float launchSpeed = 400.0f;
  float launchCap = 800.0f;  // also the upshift speed of the AI
  float clutchRate = 2.0f;
  float starterTime = 0.0f;
  float starterSoundTime = 0.0f;
  float fuelUse = 1.0f;

  // Gearbox and driveline.
  std::int32_t forwardGears = 0;
  std::array<float, kMaxGears> gearRatios{};  // include the final drive
  float upshiftTime = 0.1f;
  float downshiftTime = 0.1f;
  std::int32_t driveLayout = 0;  // 0 rear, 1 four-wheel, 2 front
  float frontShare = 0.25f;      // four-wheel drive
  float rearShare = 0.25f;
  // Per gear -1..7 (index gear + 1): differential lock inertia and torque cap.
  std::array<float, kMaxGears + 1> diffInertia{};
  std::array<float, kMaxGears + 1> diffTorqueCap{};
  std::array<float, kMaxGears> shiftPoints{};
  bool downshiftBraking = false;

  // Brakes: torque per unit input, base torque, and the maxima for the AI.
  float frontBrake = 2000.0f;
  float frontBrakeBase = 0.0f;
  float rearBrake = 1500.0f;
  float rearBrakeBase = 0.0f;

  // Suspension, bump stops and underbody.
  float steeringLock = 0.3f;
  float frontAntiRoll = 0.0f;
  float rearAntiRoll = 0.0f;
  float frontBumpThreshold = -1.0f;
  float rearBumpThreshold = -1.0f;
  float frontBumpLinear = 0.0f;
  float frontBumpProgressive = 0.0f;
  float rearBumpLinear = 0.0f;
  float rearBumpProgressive = 0.0f;
  float frontUnderbodyHeight = 0.1f;
  float rearUnderbodyHeight = 0.1f;
  float noseFactor = 1.0f;
  float tailFactor = 0.0f;
  bool quasiStatic = false;

  // The AI strength flags the performance scale works through (1 torque,
  // 2 gear ratios, 4 fuel use).
  std::int32_t strengthFlags = 0;

  std::array<BodyWheelParameters, 4> wheels{};
};
