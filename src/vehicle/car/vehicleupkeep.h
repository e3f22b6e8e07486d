#pragma once
// The slow condition of a computer-driven car that its body model does not
// keep: fuel use terms, brake heat and glow, and the mechanical failures
// with their timers. Filled at set-up, kept once a second and at 8 Hz.
#include <array>
#include <cstdint>

struct VehicleUpkeep {
  static constexpr float kNever = 3.4028235e38f;
  // Timers: engine, brakes, gearbox, suspension.
  enum Timer { kEngine = 0, kBrakes = 1, kGearbox = 2, kSuspension = 3, kTimers = 4 };
  // Failure states.
  static constexpr std::int32_t kSound = 0;
  static constexpr std::int32_t kPartial = 1;
  static constexpr std::int32_t kTerminal = 2;

  float fuelCapacity = 0.0f;  // litres of a full tank
  // Per boost level and per m/s of intake air: the extra fuel use and engine wear.
  float boostFuel = 0.0f;
  float boostWear = 0.0f;
  float ramFuel = 0.0f;
  float ramWear = 0.0f;

  // Brakes, per axle (front, rear): heating per watt and cooling at rest and per m/s.
  std::array<float, 2> brakeHeating{};
  std::array<float, 2> brakeCoolingAtRest{};
  std::array<float, 2> brakeCoolingPerSpeed{};
  // Per wheel (kelvin): the axle's temperature, where glowing starts and how fast.
  std::array<float, 4> brakeTemperature{293.16f, 293.16f, 293.16f, 293.16f};
  std::array<float, 4> glowStart{1023.16f, 1023.16f, 1023.16f, 1023.16f};
  std::array<float, 4> glowScale{};
  std::array<float, 4> glow{};

  std::array<float, kTimers> failureTimers{kNever, kNever, kNever, kNever};
  std::int32_t failureState = kSound;
  bool engineFailed = false;
  bool gearboxFault = false;
};
