#pragma once
// The thermal records of one corner of the player's car: the tyre's heat,
// pressure and wear model and the brake's heat, fade and disc wear, each
// with the coefficients the set-up fills and the state a session keeps.
#include <array>
#include <cstdint>
#include <limits>

// The weather around the car (degrees Celsius; rain 0 dry .. 1 pouring).
struct OutsideConditions {
  double airCelsius = 20.0;
  double trackCelsius = 20.0;
  double rain = 0.0;
};

// Grip of a tread by how much of it is left: entry 0 a new tread, entry 16
// a fully worn one, linear between neighbours.
class WearGripTable {
 public:
  static constexpr int kEntries = 17;

  // The grip for a remaining tread, 1 new .. 0 worn; outside values count
  // as the nearest end.
  double Evaluate(double tread) const;

  std::array<double, kEntries> grip{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0,
                                    1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
};

struct TyreThermal {
  static constexpr double kLargest = std::numeric_limits<double>::max();

  // Heat in (rolling, sliding) and out (track, air at rest and per m/s,
  // tread to inner air).
  double rollingHeat = 0.0;
  double slidingHeat = 0.0;
  double trackConduction = 0.0;
  double airCooling = 0.0;
  double airCoolingPerSpeed = 0.0;
  double innerRate = 0.0;
  // How camber (per radian) and pressure off the optimum spread the heat
  // across the three zones.
  double camberSpread = 0.0;
  double pressureSpread = 0.0;
  // Optimum gauge pressure = base + slope x load; grip lost per share of
  // pressure off it.
  double optimumPressureBase = 0.0;
  double optimumPressureSlope = 0.0;
  double pressureSensitivity = 0.0;
  // Temperatures (K) and the grip slopes on each side of the optimum.
  double optimumTemperature = 359.86;
  double inverseOptimum = 1.0 / 359.86;
  double coldSlope = 0.0;
  double hotSlope = 0.0;
  double failTemperature = kLargest;
  double referenceTemperature = 293.16;
  double wearRate = 0.0;
  WearGripTable wearTable;
  // Pressure and the tyre's spring rate.
  double SpringBase = 0.0;
  double SpringkPa = 0.0;
  double setupPressure = 155.0;
  double pressureConstant = 0.0;  // kPa absolute per K of inner air

  // State.
  double innerAir = 359.86;
  double tread = 1.0;
  double wearGrip = 1.0;
  std::uint8_t failed = 0;
  // The contact material's wear factor (1 off any known ground).
  double surfaceWear = 1.0;
};

struct BrakeThermal {
  // Torque and its fade temperatures (K) with the cosine rates either side.
  double maxTorque = 0.0;
  double availableTorque = 0.0;
  double fadeCold = 0.0;  // T0
  double optimumLow = 0.0;  // T1
  double optimumHigh = 0.0;  // T2
  double fadeHot = 0.0;  // T3
  double coldRate = 0.0;
  double hotRate = 0.0;
  // Heat in per unit of friction heat, cooling at rest and per m/s.
  double heating = 0.0;
  double cooling = 0.0;
  double coolingPerSpeed = 0.0;
  double discInertia = 0.0;  // per metre of disc
  double wearRate = 0.0;     // per K^3
  double failureThickness = 0.0;
  double glowStart = 0.0;
  double glowScale = 0.0;
  // The torque beyond the wheel's friction the drivetrain last braked with.
  double excessTorque = 0.0;
};
