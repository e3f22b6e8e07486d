#pragma once
// The plain records of the player car's driving state that the set-up fills
// and the physics step, the drivetrain and the engine management advance:
// controls, drivetrain, engine and the step's own read-outs. Part of
// HDVehicleFields, so a release zeroes them with the rest.
#include <array>
#include <cstdint>

#include <vector>

#include "physics/matrix3d.h"
#include "vehicle/definition/garagevalue.h"
#include "physics/vector3d.h"
#include "vehicle/playercar/enginetorquecurve.h"

class HatPolygon;
class TireBrand;

// The driver's controls of the present step, 0..1 (steering -1..1).
struct ControlValues {
  double throttle = 0.0;
  double brake = 0.0;
  double clutch = 0.0;
  double gearChangeClutch = 0.0;
  double handbrake = 0.0;
  double steering = 0.0;
  // Brake torque limit of each wheel for this step (N m).
  std::array<double, 4> brakeCapacity{};
  // Brake torque of each wheel at full pedal.
  std::array<double, 4> brakeTorque{};
  double rearBrakeShare = 0.5;
  double brakePressure = 1.0;
  std::uint8_t onboardBias = 1;
  GarageValue rearBrakeValue;
  double handbrakeTorque = 0.0;
  // 0: the car takes no driver input.
  std::uint8_t takesInput = 1;
};

struct DrivetrainValues {
  static constexpr std::int32_t kMaxGears = 8;  // reverse and seven forward

  std::int32_t layout = 0;  // 0 rear, 1 four-wheel, 2 front
  std::int32_t forwardGears = 0;
  std::array<double, kMaxGears> ratios{};  // [0] reverse (negative)
  double finalDrive = 0.0;
  double inverseFinalDrive = 0.0;
  double inverseDrivelineInertia = 0.0;
  double inverseEngineInertia = 0.0;
  double clutchTorque = 0.0;
  double clutchFriction = 0.0;
  double baulkTorque = 0.0;
  double pump = 0.0;
  double power = 0.0;
  double coast = 0.0;
  double preload = 0.0;
  double rearSplit = 0.5;
  // Centre, front, rear factors of the four-wheel drive's differentials.
  std::array<double, 3> pump4wd{1.0, 1.0, 1.0};
  std::array<double, 3> power4wd{};
  std::array<double, 3> coast4wd{};
  std::array<double, 3> preload4wd{};
  double handbrakeRelease = 2.0;
  double lastDriveTorque = 0.0;
  double driveTorque = 0.0;  // read-out: the gearbox torque of the last solve
  std::array<double, 4> baseBrakeTorque{};
  std::array<double, 4> brakeHeatingTorque{};
  // The last segment's unknowns: four brake torques, gearbox, clutch (N m,
  // before the segment's share is taken); kept when a system is singular.
  std::array<double, 6> solved{};
  // Segments of the last step, and whether their bound was ever reached.
  std::int32_t segments = 0;
  bool segmentBoundTraced = false;
};

struct EngineValues {
  std::int32_t gear = 0;  // -1 reverse, 0 neutral
  std::int32_t targetGear = 0;
  std::int32_t shiftDirection = 0;
  std::int32_t shiftDirectionCopy = 0;
  double shiftTimer = 0.0;
  double upshiftDelay = 0.1;
  double downshiftDelay = 0.1;
  std::int32_t requestedGear = 0;
  std::int32_t requestKind = 0;
  double requestTime = 0.0;
  double upshiftClutchTime = -0.2;  // negated
  double upshiftLiftThrottle = 0.0;
  double downshiftClutchTime = -0.2;  // negated
  double downshiftBlipThrottle = 1.0;
  std::uint8_t semiAutomatic = 1;
  double revLimit = 0.0;
  double limiterBand = 0.0;
  std::int32_t boostLevel = -1;
  std::int32_t boostsRemaining = 8;
  double boostLimitStep = 0.0;
  double idleLow = 100.0;
  double idleHigh = 200.0;
  double idleThrottle = 1.0;
  double inverseIdleSpan = 0.01;
  std::uint8_t limiterFitted = 1;
  std::uint8_t limiterOn = 0;
  std::uint8_t limiterReminder = 0;
  double limiterCut = 0.0;
  std::array<double, 3> starterTiming{1.4, 0.4, 1.5};
  double starterTimer = 0.0;
  std::uint8_t ignition = 1;
  std::uint8_t onboardStarter = 1;
  double roughness = 0.0;
  double fuel = 0.0;
  double fuelUseFactor = 0.0;
  // Weight the fuel tank carries besides fuel: race control's and the
  // driving aids' penalties (kg).
  double ballast = 0.0;
  double oilPressure = 0.0;
  double waterPressure = 0.0;
  double life = 0.0;
  std::array<double, 3> failureLevels{};
  double lifetimeRpm = 0.0;
  double lifetimeRpmScale = 0.0;
  double lifetimeOil = 0.0;
  double lifetimeOilScale = 0.0;
  double oilSmokeThreshold = 0.0;
  std::int32_t boostCount = 0;
  double boostStart = -1.0;
  double lastBoostEnd = -999999.0;
  std::int32_t launchState = 0;  // 0 off, 1 armed, 2 launching
  bool launchHeld = false;
  bool boostHeld = false;
  double launchEfficiency = 0.0;
  double launchLow = 300.0;
  double launchHigh = 400.0;
  std::int32_t launchVariables = 7;
  double ramPressure = 0.0;
  EngineTorqueCurve torque;
  // Engine file values the management and thermals read.
  double boostTorque = 0.0;
  double boostPower = 0.0;
  std::array<double, 4> ramEffects{};
  std::array<double, 3> boostEffects{};
  double fuelConsumption = 0.0;
  double optimumOil = 373.16;
  double combustionHeat = 0.0;
  double engineSpeedHeat = 0.0;
  double oilMinimumCooling = 0.0;
  std::array<double, 2> oilWaterTransfer{};
  double waterMinimumCooling = 0.0;
};

// A body's state at the start of a step, kept to undo a step that went
// non-finite.
struct BodyStart {
  Vector3d position;
  Matrix3d orientation;
  Vector3d velocity;
  Vector3d angularMomentum;
};

// Read-outs and working values of the physics step.
struct StepValues {
  double stepLength = 1.0 / 360.0;
  double steeringForce = 0.0;
  std::array<double, 4> aligningRing{};
  std::uint32_t aligningCounter = 0;
  double aligningAverage = 0.0;
  bool groundContact = false;
  double largestContactLoad = 0.0;
  // The strongest spark of the undertray scraping since the car's effects
  // last took it: where (chassis frame), how strong (0..1) and how big.
  Vector3d sparkPoint;
  double sparkLevel = 0.0;
  double sparkSize = 0.0;
  // Undertray stiffness and damping (stored negative) and friction.
  double undertrayStiffness = -385000.0;
  double undertrayDamping = -17500.0;
  double undertrayFriction = 2.0;
  std::int32_t contactCount = 4;
  std::array<const HatPolygon*, 12> contactHints{};
  std::array<double, 12> contactDepths{};
  double frontBarRate = 0.0;
  double rearBarRate = 0.0;
  Vector3d fuelTankMount;
  double fuelTankStiffness = 560.0;  // per unit mass
  double fuelTankDamping = 1.4;      // the file's value doubled
  // Set after a non-finite state was reverted and the car stopped.
  bool nonFiniteTraced = false;
  // Distance the chassis has covered since the load (m), and the engine's
  // highest speed (rad/s): the summary a release traces.
  double distance = 0.0;
  double topEngineSpeed = 0.0;
  // Sub-steps of the last step.
  std::int32_t subSteps = 0;
  std::vector<BodyStart> start;
  double startEngineSpeed = 0.0;
  double startDrivelineSpeed = 0.0;
  std::array<double, 4> startSpin{};
  std::array<double, 4> startRotation{};
};

// What the set-up chose.
struct SetupChoices {
  const TireBrand* tyreBrand = nullptr;
  std::int32_t frontCompound = 0;
  std::int32_t rearCompound = 0;
  double fingerprint = 0.0;
  double wetGripRatio = 0.0;
  std::array<std::int32_t, 13> aids{};
  std::int32_t shiftAssistance = 0;
  double speedSensitiveSteering = 0.0;
};
