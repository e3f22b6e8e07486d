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

#include "vehicle/definition/aerorake.h"
#include "vehicle/engine/enginedefinition.h"
#include "vehicle/definition/fenderdefinition.h"

class ConfigLine;
class TextReader;
class VehicleSetup;

class VehicleDefinition {
 public:
  using Triple = std::array<double, 3>;
  using FloatTriple = std::array<float, 3>;

  // Load modes.
  static constexpr int kReadDefinition = 0;  // resets the setup first
  static constexpr int kReadSetupFile = 1;   // a setup file over a loaded definition
  static constexpr int kReadWithoutCompanions = 2;  // engine, gear and damage files are not read

  static constexpr std::size_t kMaxTireBrand = 63;
  static constexpr int kAidCount = 13;
  static constexpr int kAidLevels = 4;
  static constexpr int kUndertrayPoints = 12;
  static constexpr int kFeelerCount = 13;
  // Added to a brand file's checksum to give TireFileCheck; the same on
  // every machine that compares definitions.
  static constexpr std::int32_t kTireFileCheckAddend = 0x2F6B1D37;

  // The driving aids in the order of the penalty table.
  enum Aid : int {
    kTC, kABS, kStability, kAutoshift, kClutch, kInvulnerable, kOpposite,
    kSteering, kBraking, kSpinRecovery, kAutoPit, kAutoLift, kAutoBlip,
  };
  enum Fender : int { kLeftFender = 0, kRightFender = 1 };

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

  // Engine block.
  EngineDefinition engine;

  // Undertray contact points.
  bool UndertrayCornersOnly = true;
  std::array<Triple, kUndertrayPoints> undertray;
  Triple UndertrayParams{385000.0, 17500.0, 2.0};

  // Collision feelers.
  std::int32_t FeelerFlags = 0;
  bool FeelersAtCGHeight = true;
  std::array<FloatTriple, kFeelerCount> feelers{};
  std::int32_t CollisionBodyChecksum = 0;

 private:
  struct LoadContext;

  void ReadSection(int section, TextReader& reader, ConfigLine& line, LoadContext& context);
  void ReadGeneralKeys(ConfigLine& line, LoadContext& context);
  void ReadTireBrand(ConfigLine& line, LoadContext& context);
  void ReadAidPenalties(ConfigLine& line);
  void ReadFrontWingKeys(ConfigLine& line, VehicleSetup& setup);
  void ReadRearWingKeys(ConfigLine& line, VehicleSetup& setup);
  void ReadBodyAeroKeys(ConfigLine& line, VehicleSetup& setup);
  void ReadDiffuserKeys(ConfigLine& line);
  // The chassis sections ([SUSPENSION], [CONTROLS], [DRIVELINE] and the four
  // wheels); section is the index of the header.
  void ReadChassisKeys(int section, ConfigLine& line, LoadContext& context);
};
