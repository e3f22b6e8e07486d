#pragma once
// EngineDefinition: the engine block of a vehicle definition, read from the
// [ENGINE] section of a definition file and from the engine files it names.
// Speeds are held in rad/s (written in rpm), temperatures in kelvin (written
// in degrees Celsius).
#include <array>
#include <cstdint>
#include <string>

#include "vehicle/engine/torquepoint.h"

class EngineSetupLink;
class TextReader;

struct EngineDefinition {
  static constexpr int kMaxTorquePoints = 256;
  // Load modes: a definition, a setup file over it, a definition without its
  // companion files.
  static constexpr int kModeDefinition = 0;
  static constexpr int kModeSetup = 1;
  static constexpr int kModeNoCompanions = 2;
  // General setup values the engine keys fill.
  static constexpr int kRevLimitValue = 41;
  static constexpr int kEngineBoostValue = 42;
  static constexpr int kEngineBrakingMapValue = 43;

  // Reads key lines from the reader's position to its first blank line or its
  // end. vehicleFile is the vehicle file whose folder holds the engine files;
  // setup (may be null) receives the engine's setup values; restrictorPlate
  // is the current season race's flag, which picks the engine file that mode
  // 0 loads. Engine files name further engine files only a few levels deep.
  void Load(TextReader& reader, const std::string& vehicleFile, EngineSetupLink* setup, int mode,
            bool restrictorPlate);
  // Reads a whole engine file (as Load); -1 when it cannot be opened, else 0.
  int LoadFile(const std::string& path, const std::string& vehicleFile, EngineSetupLink* setup, int mode,
               bool restrictorPlate);

  double FuelConsumption = 4.4e-5;
  double FuelEstimate = 1.0;
  double EngineInertia = 0.0;
  std::array<double, 2> IdleRPMLogic{100.0, 200.0};
  double IdleThrottle = 1.0;
  double LaunchEfficiency = 0.0;
  std::array<double, 2> LaunchRPMLogic{300.0, 400.0};
  std::int32_t LaunchVariables = 7;
  double RevLimitLogic = 15.707963267948966;  // 150 rpm
  bool RevLimitAvailable = true;

  std::int32_t RPMTorqueCount = 0;
  std::array<TorquePoint, kMaxTorquePoints> RPMTorque{};

  std::array<double, 3> BoostEffects{0.0, 0.0, 0.0};  // the first a speed
  double BoostTorque = 0.0;
  double BoostPower = 0.0;  // per rad/s
  std::array<double, 3> RamCenter{0.0, 0.25, 1.5};
  double RamDraftMult = 1.0;
  // The file's third and fourth values, then the ram torque factor and the
  // ram power factor (per rad/s).
  std::array<double, 4> RamEffects{0.0, 0.0, 0.0, 0.0};
  double GeneralTorqueMult = 1.0;
  double GeneralPowerMult = 1.0;
  double GeneralEngineBrakeMult = 1.0;
  double TorqueCurveShift = 1.0;

  double OptimumOilTemp = 373.16;
  double CombustionHeat = 75.0;
  double EngineSpeedHeat = 0.0017;
  double OilMinimumCooling = 0.0007;
  std::array<double, 2> OilWaterHeatTransfer{0.0055, 0.000055};
  double WaterMinimumCooling = 0.002;
  std::array<double, 2> RadiatorCooling{0.00047, 0.00019};

  std::array<double, 2> LifetimeEngineRPM{1750.0, 50.0};
  std::array<double, 2> LifetimeOilTemp{393.16, 4.0};
  double LifetimeAvg = 10000.0;
  double LifetimeVar = 3600.0;

  std::array<double, 3> EngineEmission{0.0, 0.6, 0.0};
  std::array<double, 3> EngineSound{0.0, 0.6, 0.0};
  bool SpeedLimiter = true;
  bool OnboardStarter = true;
  std::array<double, 3> StarterTiming{1.4, 0.4, 1.5};

  // Resolved paths of the engine files the definition names.
  std::string NormalEngineFile;
  std::string RestrictorEngineFile;
  // The season race's restrictor-plate flag the block was last read with.
  bool restrictorPlate = false;
};
