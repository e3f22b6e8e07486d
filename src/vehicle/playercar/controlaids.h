#pragma once
// The driving aids' and the shifting's values the set-up fixes, and what the
// controls remember from one physics step to the next.
#include <array>
#include <cstdint>

// Indices of the driving-aid levels.
enum DrivingAid : int {
  kTractionAid = 0,
  kAntilockAid = 1,
  kStabilityAid = 2,
  kShiftModeAid = 3,
  kAutoClutchAid = 4,
  kOppositeLockAid = 6,
  kSteeringHelpAid = 7,
  kBrakingHelpAid = 8,
  kSpinRecoveryAid = 9,
  kAutopitAid = 10,
};

struct AidParameters {
  static constexpr int kMaxGears = 8;

  // Engine speeds (rad/s) at which the automatic gearbox shifts: up from
  // any gear, and down from each gear (index = gear).
  double upshiftPoint = 0.0;
  std::array<double, kMaxGears> downshiftPoints{};
  double upshiftGrip = 0.63;
  double downshiftGrip = 0.63;
  bool allowManualOverride = true;
  // Traction control: grip gain and offset, strength by level 1..3.
  std::array<double, 2> tractionGrip{1.0, 0.2};
  std::array<double, 3> tractionStrength{};
  // Anti-lock brakes: per wheel or all four, grip gain and offset,
  // strength by level 1..2.
  bool antilockFourWheel = true;
  std::array<double, 2> antilockGrip{1.0, 0.2};
  std::array<double, 2> antilockStrength{};
  double handbrakePressure = 1.0;
  double engineBrakingMap = 0.0;
  double clutchEngageRate = 0.5;
  // The rig's lock share at low speed (the set share above "Steer Ratio
  // Speed").
  double lowSpeedLockRatio = 0.0;
};

struct ControlMemory {
  std::int32_t lastShift = 0;
  bool lastNeutral = false;
  // Moves between reverse, neutral and first of the automatic gearbox.
  double reverseAccumulator = 0.0;
  std::int32_t holdState = 0;  // 0 none, 1 brake, 2 brake and clutch
  double lastClutch = 0.0;
  // The driver's controls before the aids.
  double rawSteering = 0.0;
  double rawThrottle = 0.0;
  double rawBrake = 0.0;
  double rawClutch = 0.0;
  double tractionCut = 0.0;
  // Each wheel's brake share this step, 0..1.
  std::array<double, 4> brakes{};
  // The nearest waypoint of the track's path and where the chassis was
  // when it was found (x, z).
  std::int32_t pathWaypoint = -1;
  std::array<double, 2> pathSearchPoint{};
  // Set once first gear was reached by an up-shift or reverse selected:
  // the car is pulling away.
  bool pullingAway = false;
  // The car's offset from the path when it entered the pit lane, measured
  // once while the automatic pit lane drives it.
  double pitLaneOffset = 0.0;
  bool pitLaneOffsetKnown = false;
};
