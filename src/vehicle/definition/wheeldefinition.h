#pragma once
// WheelDefinition: one wheel's section of a definition ([FRONTLEFT],
// [FRONTRIGHT], [REARLEFT], [REARRIGHT]): its spring stops, suspension
// mounts, inertia and brakes, and its twelve corner setup values.
#include <array>

#include "vehicle/definition/springstops.h"

class ConfigLine;
class VehicleSetup;

struct WheelDefinition {
  // A brake response temperature the file did not give.
  static constexpr double kNotGivenTemperature = static_cast<double>(-2e18f);

  // Reads one line of the wheel's section; corner 0 front-left to 3
  // rear-right picks the setup's corner values.
  void Read(ConfigLine& line, VehicleSetup& setup, int corner);

  SpringStops stops;
  double SpringMult = 1.0;
  double DamperMult = 1.0;
  double CGOffsetX = 0.0;
  std::array<double, 3> PushrodSpindle{0.0, -0.1, 0.0};
  std::array<double, 3> PushrodBody{0.0, 0.2, 0.0};
  double SpinInertia = 1.0;
  double SpinInertiaAI = 0.0;
  // Two values no key sets; kept and copied with the others.
  std::array<double, 2> reserved{1.0, 0.1};
  double FrictionTorque = 1.0;
  double BrakeTorque = 1000.0;
  double BrakeTorqueAI = 0.0;
  std::array<double, 2> BrakeOptimumTemp{500.0, 500.0};  // low, high
  double BrakeFadeRange = 1250.0;
  double BrakeColdTemp = kNotGivenTemperature;
  double BrakeHotTemp = kNotGivenTemperature;
  std::array<double, 2> BrakeGlow{750.0, 1000.0};
  double BrakeHeating = 0.00122;
  std::array<double, 2> BrakeCooling{0.011, 0.00016};
  double BrakeDuctCooling = 0.00015;
  double BrakeDiscInertia = 0.7;
  double BrakeWearRate = 0.000026;
  std::array<double, 2> BrakeFailure{0.0065, 0.0005};
};
