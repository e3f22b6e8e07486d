#pragma once
// The live state of a car that an instant-replay frame lays the replay's
// pose over: everything that placing a car from a recorded state writes,
// kept exactly, so the race goes on after the frame as if it had not been
// shown. The control kind is set to "driven by the replay" for the frame
// without the hand-over a real change of control makes.
#include <array>
#include <cstdint>

#include "foundation/math/matrix3.h"
#include "foundation/math/vector3.h"
#include "vehicle/car/vehicle.h"

class Slot;

struct LiveCar {
  bool kept = false;
  std::int32_t controlKind = -1;
  bool shown = true;
  std::int32_t currentDriver = 0;
  std::int32_t receivedStatus = 0;
  float lastStateTime = 0.0f;
  Matrix3 orientation;
  Vector3 position;
  Vector3 angles;
  Vector3 worldVelocity;
  Vector3 localVelocity;
  Vector3 localAngularVelocity;
  Vector3 worldAcceleration;
  DriverControls inputs;
  std::array<float, Vehicle::kWheelCount> wheelRotation{};
  std::array<float, Vehicle::kWheelCount> wheelSpin{};
  float engineSpeed = 0.0f;
  std::int32_t gear = 0;
  bool headlights = false;
  std::uint8_t statusA = 0;
  bool horn = false;
  std::uint8_t statusE = 0;
  bool lineEligible = false;
  std::uint8_t graphicsStatus = 0;
  std::uint32_t partStates = 0;
  std::int32_t viewMode = 0;
};

// Keeps the car's live state and hands the car to the replay for a frame.
void TakeOverLiveCar(Slot& slot, LiveCar& live);
// Puts the kept live state back (nothing when none was kept).
void GiveBackLiveCar(Slot& slot, LiveCar& live);
