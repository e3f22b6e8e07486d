#pragma once
// KinematicCar: a stand-in car for the driver tests and benchmarks: a
// bicycle model on the ground plane with the car's steering lock, whose
// throttle and brake accelerate and slow it within a friction circle. It
// answers the performance queries from the same friction limit, so a test
// knows exactly what the car can do.
#include <algorithm>
#include <cmath>

#include "ai/driver/drivercar.h"
#include "ai/driver/frictionlimits.h"

class KinematicCar final : public DriverCar {
 public:
  static constexpr float kMu = 1.2f;
  static constexpr float kGravity = FrictionLimits::kGravity;
  static constexpr float kWheelbase = 2.7f;
  static constexpr float kMaxAcceleration = 6.0f;
  static constexpr float kMaxDeceleration = 12.0f;

  KinematicCar(const Vector3& start, float startYaw, float lock = 0.35f) : position(start), yaw(startYaw), lock(lock) {}

  // Heading and yaw of a direction of travel.
  static float YawOf(const Vector3& direction) { return std::atan2(-direction.x, -direction.z); }

  // One step of dt seconds under the commands given last.
  void Step(float dt) {
    const float grip = kMu * kGravity;
    const float delta = std::clamp(steer, -1.0f, 1.0f) * lock;
    float yawRate = speed / kWheelbase * std::tan(delta);
    // Beyond the friction circle the car runs wide: the turn is cut back.
    const float lateralLimit = speed > 0.0f ? grip / speed : 0.0f;
    yawRate = std::clamp(yawRate, -lateralLimit, lateralLimit);
    const float lateralUsed = std::fabs(speed * yawRate);
    const float longitudinalLeft = std::sqrt(std::max(0.0f, grip * grip - lateralUsed * lateralUsed));
    float a = throttle * kMaxAcceleration - brake * kMaxDeceleration;
    a = std::clamp(a, -longitudinalLeft, longitudinalLeft);
    acceleration = a;
    speed = std::max(0.0f, speed + a * dt);
    yaw += yawRate * dt;
    position.x += -std::sin(yaw) * speed * dt;
    position.z += -std::cos(yaw) * speed * dt;
  }

  Vector3 Position() const override { return position; }
  Vector3 Velocity() const override { return {-std::sin(yaw) * speed, 0.0f, -std::cos(yaw) * speed}; }
  Vector3 Acceleration() const override { return {-std::sin(yaw) * acceleration, 0.0f, -std::cos(yaw) * acceleration}; }
  float Yaw() const override { return yaw; }
  float SteerLock() const override { return lock; }
  std::int32_t ControlKind() const override { return controlKind; }
  bool Present() const override { return present; }
  bool IsSafetyCar() const override { return safetyCar; }
  float AICornerSpeed(float radius, float gripScale) const override {
    return FrictionLimits::CornerSpeed(kMu, radius, gripScale);
  }
  float AISpeedLookup(float, const Vector3&, float curvature, float grip) const override {
    return FrictionLimits::LineSpeed(kMu, curvature, grip);
  }
  float AICornerLimit(float atSpeed, float, const Vector3&, float curvature, float grip) const override {
    return FrictionLimits::AccelerationLeft(kMu, atSpeed, curvature, grip);
  }
  void SetControls(float s, float t, float b) override {
    steer = s;
    throttle = t;
    brake = b;
  }

  Vector3 position;
  float yaw = 0.0f;
  float lock = 0.35f;
  float speed = 0.0f;
  float acceleration = 0.0f;
  float steer = 0.0f;
  float throttle = 0.0f;
  float brake = 0.0f;
  std::int32_t controlKind = 1;
  bool present = true;
  bool safetyCar = false;
};
