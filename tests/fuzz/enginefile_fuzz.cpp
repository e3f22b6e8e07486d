// An engine file comes with a car's content: any file reads to a finite
// engine whose curve evaluates to finite torques, and engine files that name
// each other stop.
#include <cmath>
#include <cstdint>
#include <string>

#include "app/config.h"
#include "fuzzinput.h"
#include "vehicle/engine/enginedefinition.h"
#include "vehicle/engine/torquecurve.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  config.VehiclesDir = FuzzFolder();
  const std::string path = WriteFuzzInput(data, size, "engine.ini");
  EngineDefinition engine;
  engine.LoadFile(path, FuzzFolder() + "car.hdv", nullptr, EngineDefinition::kModeDefinition, false);
  const double held[] = {engine.RevLimitLogic, engine.OptimumOilTemp, engine.BoostPower, engine.RamEffects[3],
                         engine.IdleThrottle,  engine.LifetimeOilTemp[0]};
  for (const double value : held) {
    if (!std::isfinite(value)) __builtin_trap();
  }
  if (engine.RPMTorqueCount < 0 || engine.RPMTorqueCount > EngineDefinition::kMaxTorquePoints) __builtin_trap();
  for (const double speed : {-100.0, 0.0, 50.0, 400.0, 1e6}) {
    double brake = 0.0, throttle = 0.0;
    TorqueCurve::Evaluate(engine, speed, 1.0, 1.0, brake, throttle);
    if (!std::isfinite(brake) || !std::isfinite(throttle)) __builtin_trap();
  }
  return 0;
}
