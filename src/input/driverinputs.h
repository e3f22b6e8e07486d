#pragma once
// DriverInputs: the driver's inputs for one physics step.
#include <cstdint>

struct DriverInputs {
  float steering = 0.0f;   // -1 (left) .. 1 (right)
  float throttle = 0.0f;   // 0..1
  float handbrake = 0.0f;  // 0..1
  float brake = 0.0f;      // 0..1
  float clutch = 0.0f;     // 0..1, 1 = pedal pressed
  std::int32_t gearRequest = -2;  // -2 none, -1 reverse, 0 neutral, 1..7
  std::uint8_t shiftUp = 0;
  std::uint8_t shiftDown = 0;
  std::uint8_t neutral = 0;
  std::uint8_t tcOverride = 0;
  std::uint8_t launchControl = 0;
};
static_assert(sizeof(DriverInputs) == 32);
