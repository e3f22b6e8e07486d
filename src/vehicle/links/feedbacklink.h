#pragma once
// What the force feedback reads of the car the player views, once a frame.
// The plain form has no car: every effect stays quiet.
#include <array>
#include <cstdint>

#include "vehicle/links/inputlink.h"

struct FeedbackReadings {
  // Wheels 0, 1 front, 2, 3 rear: spin (rad/s) and whether the wheel counts
  // (on the car and touching the ground).
  std::array<double, 4> wheelSpin{};
  std::array<bool, 4> wheelCounts{};
  // The front tyres' grip values (0..1).
  std::array<double, 2> frontGrip{};
  // The surface under each wheel as its sound type (17 dry, 18 wet, 19 grass,
  // 20 dirt, 21 gravel, 22 rumble strip); 0 unknown.
  std::array<std::int32_t, 4> surface{};
  // The front axle's steering torque (N m), the engine speed (rad/s) and the
  // brake pedal (0..1).
  double steeringTorque = 0.0;
  double engineSpeed = 0.0;
  double brake = 0.0;
  // The car is not the player's own, not under the local player's control,
  // or driven by the pit-lane aid; then the steering it applies (-1..1).
  bool assisted = false;
  double assistSteering = 0.0;
  // The body's orientation, rows of the matrix; none without a body.
  bool hasBody = false;
  std::array<double, 9> orientation{};
};

class PlayerCarFeedback {
 public:
  virtual ~PlayerCarFeedback() = default;
  // False without a car to read.
  virtual bool Read(FeedbackReadings& /*out*/) { return false; }
  // How far the steering axis stands from the position where the car's
  // steering force vanishes (axis units); 0 without a car.
  virtual double SteeringFeedback(const SteeringAxisBinding& /*binding*/) { return 0.0; }
};
