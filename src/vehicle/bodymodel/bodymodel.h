#pragma once
// The running state of a computer-driven car's body model beside the body
// fields every car keeps (Vehicle): per-wheel tyre and suspension state, the
// engine and gearbox, the air state, pending sparks and the AI performance
// tables. `ready` is set once the parameters were checked usable.
#include <array>
#include <cstdint>

#include "foundation/math/vector3.h"
#include "vehicle/bodymodel/bodyparameters.h"

class HatPolygon;

struct BodyWheelState {
  float compression = 0.0f;
  float load = 0.0f;
  float quasiStaticLoad = 0.0f;
  float driveTorque = 0.0f;
  float brakeTorque = 0.0f;
  float inverseInertia = 1.0f;
  float effectiveInertia = 1.0f;
  float step = 0.0f;
  float inverseStep = 0.0f;
  float tyreGrip = 1.0f;
  float wearGrip = 1.0f;
  float wear = 1.0f;    // remaining tread: 1 new, 0 worn
  float warmUp = 0.0f;  // 0 cold .. 1 warm
  float speedValue = 0.0f;  // the compound's speed term; 0 when it gives none
  float surfaceGrip = 1.0f;
  bool sparks = true;
  const HatPolygon* groundHint = nullptr;  // the ground polygon found last
  Vector3 groundNormal{0.0f, 1.0f, 0.0f};  // body axes
  Vector3 contact;                          // world
  float pinnedX = 0.0f;
  float pinnedZ = 0.0f;
  bool pinned = false;
  float longForce = 0.0f;
  float latForce = 0.0f;
  float sliding = 0.0f;
  float inverseSliding = 1.0f;
  float forceRatio = 0.0f;  // the tyre's force over its grip, unclamped
  float slipSpeed = 0.0f;
  Vector3 appliedForce;
};

// One pending spark: kind, strength and a local point.
struct SparkRecord {
  std::uint8_t kind = 0;
  std::uint8_t strength = 0;
  Vector3 point;
  bool pending = false;
};

// A table of 15 entries (or 32 for table E) with its index scale.
template <std::size_t N>
struct ScaledTable {
  float scale = 1.0f;
  std::array<float, N> entries{};
};

struct PerformanceTables {
  ScaledTable<15> braking;   // Z
  ScaledTable<15> lateralRight;  // A
  ScaledTable<15> lateralLeft;   // B
  ScaledTable<15> traction;  // C
  ScaledTable<15> curveSpeed;  // D
  ScaledTable<32> deceleration;  // E
  float brakingScalar = 0.0f;
  float meanRollingRadius = 0.3f;
  float dragTerm = 0.0f;
  float peakSpecificPower = 0.0f;
  float downforce = 0.0f;
  std::array<float, BodyParameters::kMaxGears> inverseEffectiveMass{};
  // A number of its own for every build of the tables in the process (0 before
  // the first): equal stamps mean equal tables, whichever car holds them.
  std::uint64_t stamp = 0;
};

struct BodyModel {
  static constexpr std::size_t kSparkRecords = 16;
  static constexpr std::size_t kRingSamples = 4;

  BodyParameters params;
  bool ready = false;
  std::array<BodyWheelState, 4> wheels{};

  // Engine and gearbox.
  float throttle = 0.0f;  // the throttle in use in this pass
  float engineTorque = 0.0f;
  float wheelDrivenSpeed = 0.0f;
  float clutch = 1.0f;
  bool launch = false;
  float shiftTimer = 0.0f;
  float shiftTime = 0.0f;
  std::int32_t shiftTarget = 0;

  // Air and underbody.
  Vector3 wind;
  float intakeAirSpeed = 0.0f;
  float frontHeight = 0.0f;
  float rearHeight = 0.0f;
  float downforceShare = 0.0f;
  std::array<std::array<float, kRingSamples>, 2> underbodyRing{};
  std::uint32_t ringCursor = 0;

  std::array<SparkRecord, kSparkRecords> sparks{};
  std::uint32_t sparkCursor = 0;

  PerformanceTables tables;
};
