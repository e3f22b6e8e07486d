#pragma once
// DebrisBody: a small rigid piece with four corners that tumbles and rests
// on the ground plane it was thrown over (one per particle of a debris
// reaction, made at session load).
#include <array>

#include "physics/bodystepper.h"
#include "physics/simplebody.h"

class DebrisBody {
 public:
  DebrisBody();
  DebrisBody(const DebrisBody&) = delete;
  DebrisBody& operator=(const DebrisBody&) = delete;

  // Gravity and the ground's push and friction at the corners.
  void ApplyGroundForces();
  // Advances the body by time seconds in steps the error estimate allows
  // (never shorter than a thousandth of the time).
  void Advance(double time);

  std::array<Vector3d, 4> corners{};  // body frame
  SimpleBody body;
  Vector3d groundNormal{0.0, 1.0, 0.0};
  double groundPlane = -3.4028234663852886e38;

 private:
  SimpleBody* bodies_[1] = {&body};
  BodyStepper stepper_{bodies_};
};
