#pragma once
// What a car's effects keep between effects steps: each wheel's marks,
// smoke, dust and dirt, the spray thrown up under the body and the engine's
// smoke and flames.
#include <array>

#include "world/terrain/vehiclesmokestate.h"
#include "world/terrain/wheeleffectstate.h"

struct CarEffectRecord {
  std::array<WheelEffectState, 4> wheels{};
  WheelEffectState underBody;
  VehicleSmokeState engine;
};
