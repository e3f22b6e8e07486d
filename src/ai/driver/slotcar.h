#pragma once
// SlotCar: a slot's vehicle as its computer driver reads and commands it.
// The performance queries answer a plain friction circle until the car's own
// AI tables answer them.
#include "ai/driver/drivercar.h"

class Slot;

class SlotCar final : public DriverCar {
 public:
  static constexpr float kFriction = 1.2f;
  static constexpr float kSteerLock = 0.35f;

  explicit SlotCar(Slot& slot) : slot_(slot) {}

  Vector3 Position() const override;
  Vector3 Velocity() const override;
  Vector3 Acceleration() const override;
  float Yaw() const override;
  float Pitch() const override;
  float SteerLock() const override { return kSteerLock; }
  std::int32_t ControlKind() const override;
  bool Present() const override;
  bool IsSafetyCar() const override;
  float AICornerSpeed(float radius, float gripScale) const override;
  float AISpeedLookup(float verticalCurvature, const Vector3& gravity, float curvature, float grip) const override;
  float AICornerLimit(float speed, float verticalCurvature, const Vector3& gravity, float curvature,
                      float grip) const override;
  void SetControls(float steer, float throttle, float brake) override;

 private:
  Slot& slot_;
};
