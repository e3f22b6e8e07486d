#pragma once
// KinematicCar: the stand-in car of the driver tests and benchmarks: a
// point mass steered like a bicycle on the ground plane with the car's
// steering lock. Throttle and brake accelerate and slow it within a
// friction circle, the air drags it, and a fixed gear table turns its speed
// into an engine speed. It answers the performance queries from the same
// friction circle, engine and drag, so a test knows exactly what the car
// can do. Every traction ratio is 1; every slide ratio is a fixed 0.7, what
// the computer cars' body model shows on average over a race (the tyres'
// force over their grip, the rest being grip in hand), and the performance
// figure is the engine's pull times the scale the driver gave
// the car (at most 1).
#include <algorithm>
#include <array>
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
  static constexpr float kTableShare = 0.9f;
  static constexpr float kSlideRatio = 0.7f;
  // Drag per unit mass: the engine's full pull balances it at 85 m/s.
  static constexpr float kDrag = kMaxAcceleration / (85.0f * 85.0f);
  // Engine speed per m/s in each gear (index 0 neutral), the shift points
  // and how long a change lasts.
  static constexpr std::array<float, 7> kGearRatios{0.0f, 400.0f, 270.0f, 200.0f, 155.0f, 125.0f, 100.0f};
  static constexpr float kUpshift = 8000.0f;
  static constexpr float kDownshift = 4500.0f;
  static constexpr float kShiftTime = 0.1f;

  KinematicCar(const Vector3& start, float startYaw, float lock = 0.35f) : position(start), yaw(startYaw), lock(lock) {}

  // Heading and yaw of a direction of travel.
  static float YawOf(const Vector3& direction) { return std::atan2(-direction.x, -direction.z); }

  // One step of dt seconds under the commands given last.
  void Step(float dt) {
    const float grip = kMu * kGravity;
    const float delta = std::clamp(steer, -1.0f, 1.0f) * lock;
    // Understeer: the faster the car, the less it turns for the same lock.
    float yawRate = speed / (kWheelbase + understeer * speed * speed) * std::tan(delta);
    // Beyond the friction circle the car runs wide: the turn is cut back.
    const float lateralLimit = speed > 0.0f ? grip / speed : 0.0f;
    yawRate = std::clamp(yawRate, -lateralLimit, lateralLimit);
    const float lateralUsed = std::fabs(speed * yawRate);
    const float longitudinalLeft = std::sqrt(std::max(0.0f, grip * grip - lateralUsed * lateralUsed));
    const float drive = gear > 0 && shiftTimer <= 0.0f && fuel > 0.0f ? throttle * kMaxAcceleration : 0.0f;
    float a = drive - brake * kMaxDeceleration - kDrag * speed * speed;
    a = std::clamp(a, -longitudinalLeft, longitudinalLeft);
    acceleration = a;
    speed = std::max(0.0f, speed + a * dt);
    shiftTimer = std::max(0.0f, shiftTimer - dt);
    yaw += yawRate * dt;
    fuel = std::max(0.0f, fuel - fuelPerMetre * speed * dt);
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
  // The car's table keeps a tenth of the grip in hand for steering
  // corrections and braking in the bend.
  float AISpeedLookup(float, const Vector3&, float curvature, float grip) const override {
    return FrictionLimits::LineSpeed(kMu * kTableShare, curvature, grip);
  }
  float AICornerLimit(float atSpeed, float, const Vector3&, float curvature, float grip) const override {
    return FrictionLimits::AccelerationLeft(kMu, atSpeed, curvature, grip);
  }
  float AIAccelerationLimit(float atSpeed, float, const Vector3&, float curvature, float grip) const override {
    return std::min(FrictionLimits::AccelerationLeft(kMu, atSpeed, curvature, grip),
                    kMaxAcceleration - kDrag * atSpeed * atSpeed);
  }
  float AIBrakingLimit(float atSpeed, float, const Vector3&, float curvature, float grip) const override {
    return std::min(FrictionLimits::AccelerationLeft(kMu, atSpeed, curvature, grip),
                    kMaxDeceleration + kDrag * atSpeed * atSpeed);
  }
  float AirflowRatio() const override { return std::min(1.0f, kDrag * speed * speed / kMaxAcceleration); }
  float DragDeceleration() const override { return kDrag * speed * speed; }
  float SlideRatio(int) const override { return kSlideRatio; }
  float PerformanceFigure() const override { return kMaxAcceleration * std::min(1.0f, performanceScale); }
  float EngineSpeed() const override {
    return gear > 0 ? speed * kGearRatios[static_cast<std::size_t>(gear)] : 0.0f;
  }
  float UpshiftSpeed() const override { return kUpshift; }
  float DownshiftSpeed(std::int32_t) const override { return kDownshift; }
  std::int32_t Gear() const override { return gear; }
  std::int32_t ForwardGears() const override { return static_cast<std::int32_t>(kGearRatios.size()) - 1; }
  float GearTimer() const override { return shiftTimer; }
  void RequestGear(std::int32_t n) override {
    gear = std::clamp(n, -1, ForwardGears());
    shiftTimer = kShiftTime;
  }
  float Fuel() const override { return fuel; }
  void SetFuel(float litres) override { fuel = litres; }
  float TankCapacity() const override { return tankCapacity; }
  float LapsPerFuel() const override { return lapsPerFuel; }
  void Stop() override { speed = 0.0f; }
  void PlaceAt(const Vector3& p, float newYaw) override {
    placedFrom = position;
    position = p;
    yaw = newYaw;
  }
  void SetControls(float s, float t, float b) override {
    steer = s;
    throttle = t;
    brake = b;
  }
  void SetPerformanceScale(float scale) override { performanceScale = scale; }

  Vector3 position;
  float yaw = 0.0f;
  float lock = 0.35f;
  // Understeer gradient (s^2/m): 0 turns exactly as steered.
  float understeer = 0.0f;
  float speed = 0.0f;
  float acceleration = 0.0f;
  float steer = 0.0f;
  float throttle = 0.0f;
  float brake = 0.0f;
  std::int32_t gear = 1;
  float shiftTimer = 0.0f;
  // Where the car stood when it was last placed elsewhere.
  Vector3 placedFrom;
  std::int32_t controlKind = 1;
  // The tank: burnt at fuelPerMetre over the distance driven (0: never).
  // A lapsPerFuel of 0 leaves the driver no figure to plan by.
  float fuel = 1.0f;
  float fuelPerMetre = 0.0f;
  float tankCapacity = 0.0f;
  float lapsPerFuel = 0.0f;
  // The last scale the driver gave the car (1 when it gave none).
  float performanceScale = 1.0f;
  bool present = true;
  bool safetyCar = false;
};
