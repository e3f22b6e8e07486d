#pragma once
// SlotCar: a slot's vehicle as its computer driver reads and commands it.
// The performance queries answer from the vehicle's own AI tables (its body
// model); a car whose tables are not built yet (no usable body model) answers
// a plain friction circle, so a driver never reads an empty table. The engine,
// gearbox, drag and wheel values are the body model's.
#include "ai/driver/drivercar.h"
#include "ai/driver/speedlookupcache.h"

class Slot;
class Vehicle;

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
  // The lock the driver steers by (read once, while the slot is made); the
  // commands are turned into the body model's own lock on their way.
  float SteerLock() const override { return kSteerLock; }
  std::int32_t ControlKind() const override;
  bool Present() const override;
  bool IsSafetyCar() const override;

  float AICornerSpeed(float radius, float gripScale) const override;
  float AISpeedLookup(float verticalCurvature, const Vector3& gravity, float curvature, float grip) const override;
  float AIWaypointSpeed(std::int32_t waypoint, std::int32_t line, float verticalCurvature, const Vector3& gravity,
                        float curvature, float grip) const override;
  float AICornerLimit(float speed, float verticalCurvature, const Vector3& gravity, float curvature,
                      float grip) const override;
  float AIBrakingLimit(float speed, float verticalCurvature, const Vector3& gravity, float curvature,
                       float grip) const override;

  // The wheels' footprint until the car graphics give the body's box.
  bool Size(float& length, float& width) const override;
  float AirflowRatio() const override;
  float AirflowGain() const override;
  float DragDeceleration() const override;
  float AIZeroTorqueThrottle() const override;
  // The body model's peak power per unit mass times its performance scale
  // (taken as at most 1).
  float PerformanceFigure() const override;
  std::int32_t DriveLayout() const override;
  float WheelLoad(int wheel) const override;
  float TractionRatio(int wheel) const override;
  float SlideRatio(int wheel) const override;
  std::int32_t TyreCompoundCount() const override;
  const char* TyreCompoundName(std::int32_t index) const override;
  std::int32_t FittedTyreCompound(std::int32_t wheel) const override;

  float EngineSpeed() const override;
  float UpshiftSpeed() const override;
  float DownshiftSpeed(std::int32_t gear) const override;
  std::int32_t Gear() const override;
  std::int32_t ForwardGears() const override;
  float GearTimer() const override;
  void RequestGear(std::int32_t gear) override;

  // The car's aero damage severity (0 sound, 1 light, 2 heavy or a wheel lost).
  std::int32_t DamageState() const override;
  float Fuel() const override;
  std::int32_t WheelsAttached() const override;
  bool InGarage() const override;
  float RevLimit() const override;
  float LaunchRevs() const override;
  // Runs the starter unless the engine runs or is starting already; an
  // engine whose file gives no starter time runs at once at idle.
  void StartEngine() override;
  void SetPerformanceScale(float scale) override;

  float TankCapacity() const override;
  float LapsPerFuel() const override;
  float FuelUseFactor() const override;
  float WheelWear(int wheel) const override;
  float TyrePitThreshold(int wheel) const override;
  // A failure that left the car running (partial).
  bool MechanicalFailure() const override;
  std::int32_t DefinitionRules() const override;
  void SetFuel(float litres) override;
  void FitTyres(std::int32_t front, std::int32_t rear) override;

  void Stop() override;
  void PlaceAt(const Vector3& position, float yaw) override;
  // Into the vehicle's driver inputs, which its body model reads each tick:
  // the steering keeps the wheel angle the driver asked for.
  void SetControls(float steer, float throttle, float brake) override;

 private:
  // The vehicle when its body model and AI tables are ready; null otherwise.
  const Vehicle* Tabled() const;

  Slot& slot_;
  // The curve-speed answers of this car, for the speed planner.
  mutable SpeedLookupCache speeds_;
};
