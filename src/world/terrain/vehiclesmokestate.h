#pragma once
// VehicleSmokeState: one car's engine smoke and flames: the amounts the car
// sets, the emission counters and the last time and place of each.
#include <cstdint>

#include "world/terrain/wheeleffectstate.h"

struct SmokeSource {
  float amount = 0.0f;
  EmissionPlace last;
};

struct VehicleSmokeState {
  std::uint8_t whiteCounter = 0;
  std::uint8_t blackCounter = 0;
  std::uint8_t flamesCounter = 0;
  SmokeSource white;
  SmokeSource black;
  SmokeSource flames;
};
