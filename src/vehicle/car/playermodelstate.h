#pragma once
// What the local player's full car model shows of itself after a step, in
// the shape the car object copies into its own fields so that every other
// reader sees the player's car like any other car.
#include <array>
#include <cstdint>

#include "physics/matrix3d.h"
#include "physics/vector3d.h"

struct PlayerModelState {
  struct Wheel {
    float spin = 0.0f;        // rad/s
    float gripUse = 1.0f;     // 1 gripping, below 1 sliding
    float tread = 1.0f;       // remaining tread, 1 new
    float height = 0.0f;      // wheel centre above its rest position
    float load = 0.0f;        // N
    bool tyreFailed = false;
  };

  Matrix3d chassisOrientation;
  Vector3d chassisPosition;
  Vector3d chassisVelocity;
  Vector3d chassisAngularVelocity;  // world axes
  Vector3d chassisForce;            // world axes, the sum of the last step
  Vector3d referenceOffset;         // the reference point in the chassis frame
  std::array<Wheel, 4> wheels{};
  std::int32_t gear = 0;
  float engineSpeed = 0.0f;  // rad/s
  float throttle = 0.0f;
  float steering = 0.0f;
  float brake = 0.0f;
  float fuel = 0.0f;
  // The wear the pit crew sees (the sum of the model's six wear differences)
  // and its wheel-part value.
  float pitWear = 0.0f;
  float wheelPartValue = 0.0f;
};
