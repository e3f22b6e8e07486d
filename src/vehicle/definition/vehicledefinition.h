#pragma once
// VehicleDefinition: every fixed property of a car, read from its
// definition file (".HDV") together with the car's VehicleSetup; a setup
// file (".SVM") is read by the same loader over a loaded definition.
//
// Fields are named after their keys. The constructor gives every field its
// default; fields the file is expected to give start at zero or empty.
#include <array>
#include <cstdint>
#include <string>

#include "vehicle/damage/damagedefinition.h"
#include "vehicle/definition/aerorake.h"
#include "vehicle/definition/fenderdefinition.h"
#include "vehicle/definition/springstops.h"
#include "vehicle/definition/wheeldefinition.h"
#include "vehicle/engine/enginedefinition.h"

class ConfigLine;
class TextReader;
class VehicleSetup;

class VehicleDefinition {
 public:
  using Triple = std::array<double, 3>;
  using FloatTriple = std::array<float, 3>;
  using Pair = std::array<double, 2>;

  // Load modes.
  static constexpr int kReadDefinition = 0;  // resets the setup first
  static constexpr int kReadSetupFile = 1;   // a setup file over a loaded definition
  static constexpr int kReadWithoutCompanions = 2;  // engine, gear and damage files are not read

  static constexpr std::size_t kMaxTireBrand = 63;
  static constexpr int kAidCount = 13;
  static constexpr int kAidLevels = 4;
  static constexpr int kUndertrayPoints = 12;
  static constexpr int kFeelerCount = 13;
  static constexpr int kWheelCount = 4;
  // Forward gears a car may have: the setup holds seven, tables eight.
  static constexpr std::int32_t kMaxForwardGears = 7;
  // Added to a brand file's checksum to give TireFileCheck; the same on
  // every machine that compares definitions.
  static constexpr std::int32_t kTireFileCheckAddend = 0x2F6B1D37;

  // The driving aids in the order of the penalty table.
  enum Aid : int {
    kTC, kABS, kStability, kAutoshift, kClutch, kInvulnerable, kOpposite,
    kSteering, kBraking, kSpinRecovery, kAutoPit, kAutoLift, kAutoBlip,
  };
  enum Fender : int { kLeftFender = 0, kRightFender = 1 };
  enum Drive : std::int32_t { kRearDrive = 0, kFourWheelDrive = 1, kFrontDrive = 2 };

  VehicleDefinition();

  // Reads the file at path into this definition and setup. vehicleFile is
  // the vehicle's file, whose folder holds the companion files (null: the
  // path's folder). mode: kReadDefinition, kReadSetupFile or
  // kReadWithoutCompanions. 0 on success; -1 when the path is empty, the
  // file cannot be opened or a setup file holds other keys than settings
  // (nothing is then applied).
  int Load(const char* path, VehicleSetup& setup, const char* vehicleFile, int mode);

  // Aerodynamic coefficients at a setting's physical value s.
  // Front wing at height h: lift, and the force triple (sideways, vertical,
  // drag); zeros without a front wing.
  void FrontWingAero(double s, double h, float& lift, FloatTriple& force) const;
  void RearWingAero(double s, float& lift, FloatTriple& force) const;
  // Body with the brake-duct value a, the radiator value b and the two ride
  // heights.
  void BodyAero(double a, double b, double h1, double h2, float& lift, FloatTriple& force) const;
  // Diffuser lift at the front and rear heights; 0 without a diffuser.
  float DiffuserAero(double frontHeight, double rearHeight) const;
  // The diffuser's terms: base quadratic, rake offset and its two terms,
  // the rake's limit and the front-height term.
  struct DiffuserTerms {
    const std::array<double, 3>& base;
    const std::array<double, 3>& rake;
    double rakeLimit;
    double frontHeight;
  };

  // Anti-sway bar rates at the anti-sway setting's physical value x. Only the
  // front bar may be taken off (x of 0 with AllowNoAntiSway gives 0).
  double FrontAntiSwayRate(double x) const;
  double RearAntiSwayRate(double x) const;

  // Companion files (resolved paths).
  std::string TireFile;
  std::int32_t TireFileCheck = 0;
  std::string GearFile, RestrictorEngineFile, NormalEngineFile, DamageFile, PhysicalModelFile;

  // General.
  std::int32_t Rules = 0;
  std::int32_t GarageDisplayFlags = 0;
  double Mass = 0.0;
  Triple Inertia{};
  double CGHeight = 0.2;
  double WedgePushrod = 0.0;
  Triple GraphicalOffset{};
  std::string TireBrand;
  Triple FuelTankPos{};
  std::array<double, 2> FuelTankMotion{560.0, 0.7};

  // Weight penalty of each driving aid per level 0 to 3.
  std::array<std::array<double, kAidLevels>, kAidCount> aidPenalties{};

  // Computer driver values.
  std::array<float, 8> AIAimSpeedsPerWP{10.0f, 35.0f, 45.0f, 60.0f, 70.0f, 1000.0f, 1000.0f, 1000.0f};
  std::array<float, 2> AISlipReaction{500.0f, 60.0f};
  std::int32_t AIMinPassesPerTick = 2;
  double AIRotationThreshold = 0.03;
  double AIEvenSuspension = 0.5;
  double AISpringRate = 0.4;
  double AIDamperSlow = 1.2;
  double AIDamperFast = 0.5;
  double AIDownforceZArm = 0.225;
  double AIDownforceBias = 1.0;
  Triple AITorqueStab{1.0, 1.0, 1.0};
  double AIFuelMult = -1.0;  // -1: not given
  Triple AIPerfUsage{-1.0, -1.0, -1.0};
  std::array<double, 2> AITableParams{-1.0, -1.0};

  // Aerodynamics.
  std::array<FenderDefinition, 2> fenders;
  bool FrontWingPresent = false;
  double FWMaxHeight = 0.0;
  Triple FWDragParams{}, FWLiftParams{};
  double FWDraftLiftMult = 1.0;
  double FWLiftHeight = 0.0;
  double FWLiftSideways = 0.0;
  std::array<double, 2> FWLiftPeakYaw{0.0, 1.0};
  AeroRake frontWingRake;
  Triple FWCenter{};

  bool RearWingPresent = false;
  Triple RWDragParams{}, RWLiftParams{};
  double RWDraftLiftMult = 1.0;
  double RWLiftSideways = 0.0;
  std::array<double, 2> RWLiftPeakYaw{0.0, 1.0};
  AeroRake rearWingRake;
  Triple RWCenter{};

  double BodyDragBase = 0.0, BodyDragHeightAvg = 0.0, BodyDragHeightDiff = 0.0, BodyMaxHeight = 0.0;
  double DraftBalanceMult = 1.0;
  double BodyDraftLiftMult = 1.0;
  Triple BodyCenter{};
  AeroRake bodyRake;

  // Drafting: kNotGiven leaves the dynamics manager's value in force.
  static constexpr double kNotGiven = -5e50;
  double BaseDropoff = kNotGiven, LeadingExponent = kNotGiven, FollowingExponent = kNotGiven,
         VehicleWidth = kNotGiven, SideEffect = kNotGiven, SideLeadingExponent = kNotGiven,
         SideFollowingExponent = kNotGiven;

  bool DiffuserPresent = false;
  Triple DiffuserBase{};
  double DiffuserFrontHeight = 0.0;
  Triple DiffuserRake{};
  Triple DiffuserLimits;
  std::array<double, 2> DiffuserStall{};
  double DiffuserDraftLiftMult = 1.0;
  double DiffuserSideways = 0.0;
  std::array<double, 2> DiffuserPeakYaw{0.0, 1.0};
  Triple DiffuserCenter{};

  double RadiatorDrag = 0.0, RadiatorLift = 0.0, BrakeDuctDrag = 0.0, BrakeDuctLift = 0.0;

  // Suspension.
  double FixInnerSuspHeight = -1.0;
  double CorrectedInnerSuspHeight = -1.0;
  bool AdjustSuspRates = true;
  bool AlignWheels = true;
  bool CenterWheelsOnBodyX = false;
  double FrontWheelTrack = 0.0, RearWheelTrack = 0.0, LeftWheelBase = 0.0, RightWheelBase = 0.0;
  bool SpringBasedAntiSway = false;
  bool AllowNoAntiSway = true;
  double FrontAntiSwayBase = 0.0;
  Pair FrontAntiSwayRateParams{};  // multiplier, exponent
  double RearAntiSwayBase = 0.0;
  Pair RearAntiSwayRateParams{};
  SpringStops front3rd, rear3rd;

  // Controls.
  double SteeringFFBMult = 1.0;
  double AutoUpshiftGripThresh = 0.63;
  double AutoDownshiftGripThresh = 0.63;
  Pair TractionControlGrip{1.0, 0.2};
  Pair TractionControlLevel{0.3, 0.9};
  bool OnboardBrakeBias = true;
  bool ABS4Wheel = true;
  Pair ABSGrip{1.0, 0.2};
  Pair ABSLevel{0.3, 0.9};
  double Handbrake4WDRelease = 2.0;

  // Engine block.
  EngineDefinition engine;

  // Driveline.
  double ClutchEngageRate = 0.5;
  double ClutchInertia = 0.0, ClutchTorque = 0.0, ClutchWear = 0.0, ClutchFriction = 0.0, BaulkTorque = 0.0;
  bool AllowManualOverride = true;
  bool SemiAutomatic = true;
  double UpshiftDelay = 0.1;
  double UpshiftClutchTime = 0.2;
  double UpshiftLiftThrottle = 0.0;
  double DownshiftDelay = 0.1;
  double DownshiftClutchTime = 0.2;
  double DownshiftBlipThrottle = 1.0;
  std::int32_t WheelDrive = kRearDrive;
  std::int32_t ForwardGears = 0;
  double DiffPumpTorque = 200.0;
  Triple Pump4WDEffect{1.0, 1.0, 1.0};
  Triple Power4WDEffect{}, Coast4WDEffect{}, Preload4WDEffect{};
  Pair UpshiftAlgorithm{0.975, 0.0};  // the second in rad/s (written in rpm)
  Triple DownshiftAlgorithm{0.91, 0.8, 0.6};

  // Undertray contact points.
  bool UndertrayCornersOnly = true;
  std::array<Triple, kUndertrayPoints> undertray;
  Triple UndertrayParams{385000.0, 17500.0, 2.0};

  // Collision feelers.
  std::int32_t FeelerFlags = 0;
  bool FeelersAtCGHeight = true;
  std::array<FloatTriple, kFeelerCount> feelers{};
  std::int32_t CollisionBodyChecksum = 0;

  // Front-left, front-right, rear-left, rear-right.
  std::array<WheelDefinition, kWheelCount> wheels;

  DamageDefinition damage;

 private:
  struct LoadContext;

  // A companion file named by the line's text key, completed with
  // defaultExtension and found by the vehicle's file; false (nothing
  // changed) when the key is absent or the file is not found.
  static bool FindCompanionFile(ConfigLine& line, const char* key, const char* defaultExtension,
                                const LoadContext& context, std::string& resolved);
  void ReadSection(int section, TextReader& reader, ConfigLine& line, LoadContext& context);
  void ReadGeneralKeys(ConfigLine& line, LoadContext& context);
  void ReadTireBrand(ConfigLine& line, LoadContext& context);
  void ReadAidPenalties(ConfigLine& line);
  void ReadFrontWingKeys(ConfigLine& line, VehicleSetup& setup);
  void ReadRearWingKeys(ConfigLine& line, VehicleSetup& setup);
  void ReadBodyAeroKeys(ConfigLine& line, VehicleSetup& setup);
  void ReadDiffuserKeys(ConfigLine& line);
  void ReadSuspensionKeys(ConfigLine& line, LoadContext& context);
  void ReadControlsKeys(ConfigLine& line, VehicleSetup& setup);
  void ReadDrivelineKeys(ConfigLine& line, LoadContext& context);
  // The end of a [DRIVELINE] section: defaults, present gears, gear spread.
  void FinishDriveline(LoadContext& context);
};

// The diffuser's lift coefficient: the base quadratic at baseHeight, the
// front-height term and the rake terms of (rear - front - offset), the rake
// held to its limit. Both car models evaluate it.
double DiffuserCoefficient(const VehicleDefinition::DiffuserTerms& terms, double baseHeight, double frontHeight,
                           double rearHeight);
