// After each physics step: fuel burnt and the tank's mass, oil and water
// temperatures with their pressure gauges, and the engine's wear until it
// fails.
#include <algorithm>
#include <cmath>

#include "foundation/base/random.h"
#include "physics/rigidbody.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/playercar/hdvehicle.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr double kCelsius = 273.16;
constexpr double kAmbient = 20.0 + kCelsius;
constexpr double kFuelDensity = 0.74;
constexpr double kEmptyTankMass = 0.5;
constexpr double kOilPressurePerSpeed = 0.5358549222797928;
constexpr double kWaterPressurePerSpeed = 0.301625;
constexpr double kBoiling = 373.16;
constexpr double kPi = 3.141592653589793;
constexpr double kWornOutMark = 2.2250738585072014e-308;
constexpr std::int32_t kReasonEngine = 1;
constexpr std::int32_t kReasonFuel = 9;

}  // namespace

void SetPlayerRetirementReason(Vehicle* car, std::int32_t reason) {
  if (car != nullptr) car->Owner().Rules().NoteRetirementReason(reason);
}

// The order matters: the fuel use found first heats the oil, one exchange figure from the old
// temperatures moves heat between oil and water, and the wear comes last, so that it sees the new
// oil temperature.
void HDVehicle::UpdateEngineThermals() {
  EngineValues& e = engine;
  const double h = step.stepLength;
  const double speed = std::fabs(engineSpeed);
  const double boost = std::max(e.boostLevel, 0);
  // Fuel.
  double use = 0.0;
  // With a dry tank use stays 0, so combustion adds no heat, and the retirement reason is noted
  // just in the step that empties the tank.
  if (e.fuel > 0.0) {
    use = (1.0 + e.ramEffects[0] * e.ramPressure) * (1.0 + boost * e.boostEffects[1]) * e.fuelConsumption *
          controls.throttle * speed;
    e.fuel -= e.fuelUseFactor * use;
    if (e.fuel <= 0.0) {
      e.fuel = 0.0;
      SetPlayerRetirementReason(owner, kReasonFuel);
    }
    if (fuelTank != nullptr) {
      fuelTank->mass = e.fuel * kFuelDensity + kEmptyTankMass + e.ballast;
      fuelTank->inverseMass = 1.0 / fuelTank->mass;
    }
  }
  // Oil and water.
  double transfer = e.oilWaterTransfer[0];
  if (oilTemperature > e.optimumOil - 10.0) transfer += e.oilWaterTransfer[1] * speed;
  const double exchange = (oilTemperature - waterTemperature) * transfer;
  oilTemperature += h * ((kAmbient - oilTemperature) * e.oilMinimumCooling + e.engineSpeedHeat * speed +
                         e.combustionHeat * use - exchange);
  double oilTarget = speed * kOilPressurePerSpeed;
  // The sine is 1 at the optimum, so the target has no jump there, and it falls as the oil gets
  // hotter: at twice the optimum it is sin(pi/4), about 0.71.
  if (oilTemperature > e.optimumOil) oilTarget *= std::max(0.0, std::sin(kPi * e.optimumOil / (2.0 * oilTemperature)));
  e.oilPressure += (oilTarget - e.oilPressure) * h * 4.0;
  double airflow = chassis != nullptr ? Dot(chassis->velocity, chassis->orientation.Column(2)) : 0.0;
  // Motion against the body's third axis cools in full, motion along it by a fifth: -50 counts as
  // 50, +50 as 10.
  airflow = airflow < 0.0 ? -airflow : airflow * 0.2;
  waterTemperature += h * ((kAmbient - waterTemperature) * (airflow * aero.cooling + e.waterMinimumCooling) + exchange);
  e.waterPressure += (WaterPressureTarget(speed, waterTemperature) - e.waterPressure) * h * 4.0;
  WearEngine(speed);
}

double WaterPressureTarget(double speed, double water) {
  double target = speed * kWaterPressurePerSpeed;
  if (water > kBoiling) target *= std::max(0.0, std::sin(kBoiling * kPi / (2.0 * water)));
  return target;
}

void HDVehicle::WearEngine(double speed) {
  EngineValues& e = engine;
  const double h = step.stepLength;
  if (!(e.life > 0.0)) {
    // A failed engine: the levels fade while the car stands.
    const double chassisSpeed = chassis != nullptr ? chassis->velocity.Length() : 0.0;
    // From 0 downwards life is a clock that runs while the car is slower than 5: after 26.4 of
    // step time the first two levels halve once and the third goes, after 10 more they are cleared
    // and the clock stops.
    if (e.life >= -36.4 && chassisSpeed < 5.0) {
      const double before = e.life;
      e.life -= h;
      if (e.life < -36.4) {
        e.failureLevels = {};
      } else if (e.life < -26.4 && before >= -26.4) {
        e.failureLevels[0] *= 0.5;
        e.failureLevels[1] *= 0.5;
        e.failureLevels[2] = 0.0;
      }
    }
    if (e.life < -36.4 && e.roughness > 0.0) e.roughness = std::min(e.roughness + 0.002 * h, 0.6);
    return;
  }
  const double boost = std::max(e.boostLevel, 0);
  // Both factors are 1 at their reference values, so an engine there without roughness, ram or
  // boost effects loses one step length of life per step.
  const double wr = std::exp((speed - e.lifetimeRpm) * e.lifetimeRpmScale);
  const double wo = std::exp((oilTemperature - e.lifetimeOil) * e.lifetimeOilScale);
  const double before = e.life;
  e.life -= h * (0.5 * (wr + wo) + e.roughness) * (1.0 + e.ramEffects[1] * e.ramPressure) *
            (1.0 + boost * e.boostEffects[2]);
  if (e.life > 0.0) return;
  e.life = 0.0;
  SetPlayerRetirementReason(owner, kReasonEngine);
  const bool shown = before == kWornOutMark ? randomSource.NextSigned() > 0.3f : true;
  const double r = randomSource.NextUnit();
  auto& level = e.failureLevels;
  const bool none = level[0] == 0.0 && level[1] == 0.0 && level[2] == 0.0;
  // A first exhaustion can end in a reprieve that sets one level and restarts life. Dominant speed
  // wear shifts the draw up, otherwise it goes down: r = 0.28 becomes 0.32, the second level and a
  // life of 12, or 0.24, the first level and 265.
  if (none && r < 0.5 && shown) {
    const double x = std::clamp(wr > wo ? r + 0.04 : r - 0.04, 0.0, 0.5);
    const double s = randomSource.NextSigned();
    if (x < 0.3) {
      level[0] = 0.4 * s - 0.1;
      e.life = 1.0 + 1100.0 * x;
    } else if (x < 0.4) {
      level[1] = 0.4 * s - 0.1;
      e.life = 1.0 + 550.0 * (x - 0.3);
    } else {
      level[2] = 0.4 * s - 0.1;
      e.life = 1.0 + 250.0 * (x - 0.4);
    }
    e.roughness = 0.15 + 0.1 * randomSource.NextSigned();
    return;
  }
  // The 1.0 only marks the level that failed; the block below replaces it with a drawn strength. A
  // d of 0.9 or more marks none.
  if (none && r >= 0.5 && shown) {
    const double d = randomSource.NextUnit();
    if (d < 0.4) level[0] = 1.0;
    else if (d < 0.65) level[1] = 1.0;
    else if (d < 0.9) level[2] = 1.0;
  }
  // A level left by an earlier reprieve also leads here, so the next exhaustion turns it into the
  // full failure.
  if (level[0] != 0.0) {
    level[0] = 1.0 - 0.3 * randomSource.NextUnit();
    const double d2 = randomSource.NextUnit();
    if (d2 < 0.2) level[1] = d2 + 0.1;
  } else if (level[1] != 0.0) {
    level[1] = 1.0 - 0.3 * randomSource.NextUnit();
    const double d2 = randomSource.NextUnit();
    if (d2 < 0.2) {
      level[0] = d2 + 0.1;
    } else if (d2 < 0.8) {
      level[2] = 1.0 - 0.3 * randomSource.NextUnit();
    }
  } else if (level[2] != 0.0) {
    level[2] = 1.0 - 0.3 * randomSource.NextUnit();
    level[1] = 1.0 - 0.3 * randomSource.NextUnit();
  }
  e.roughness = 0.0;
  // The closed-throttle torque stays. Where it is negative, a zero range makes
  // EngineTorqueCurve::Evaluate skip its multiplier, and the throttle adds only the speed term.
  for (EngineTorqueCurve::Pair& pair : e.torque.table) pair.range = 0.0;
}
