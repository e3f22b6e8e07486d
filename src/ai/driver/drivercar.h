#pragma once
// DriverCar: the car as its computer driver reads and commands it: the
// reference point and motion, the steering lock and the performance queries
// of the car's AI tables. The program adapts the slot's vehicle; tests and
// benchmarks drive a kinematic stand-in.
#include <cstdint>

#include "foundation/math/vector3.h"

class Waypoint;

class DriverCar {
 public:
  virtual ~DriverCar() = default;

  virtual Vector3 Position() const = 0;
  virtual Vector3 Velocity() const = 0;
  virtual Vector3 Acceleration() const { return {}; }
  // Radians; the heading is (-sin yaw, sin pitch, -cos yaw).
  virtual float Yaw() const = 0;
  virtual float Pitch() const { return 0.0f; }
  // Radians at full lock.
  virtual float SteerLock() const = 0;
  // -1 unused, 0 the local player, 1 the AI, 2 a remote driver.
  virtual std::int32_t ControlKind() const { return 1; }
  // In the world (loaded and shown).
  virtual bool Present() const { return true; }
  virtual bool IsSafetyCar() const { return false; }
  // How fast the car may take a bend of this radius; a grip scale g other
  // than 1 multiplies it by sqrt(g).
  virtual float AICornerSpeed(float radius, float gripScale) const = 0;
  // The highest speed the car holds on a line of that geometry and grip.
  virtual float AISpeedLookup(float verticalCurvature, const Vector3& gravity, float curvature,
                              float grip) const = 0;
  // The same, asked by the speed planner about waypoint `waypoint` (its
  // index) on its line code `line`: a car may keep these answers.
  virtual float AIWaypointSpeed(std::int32_t /*waypoint*/, std::int32_t /*line*/, float verticalCurvature,
                                const Vector3& gravity, float curvature, float grip) const {
    return AISpeedLookup(verticalCurvature, gravity, curvature, grip);
  }
  // The longitudinal acceleration still left at that speed on such a line.
  virtual float AICornerLimit(float speed, float verticalCurvature, const Vector3& gravity, float curvature,
                              float grip) const = 0;
  // Four entries, FL, FR, RL, RR: how much grip each tyre has (near 1 when
  // fully gripping) and how much it slides (over 1 once it lets go).
  virtual float TractionRatio(int /*wheel*/) const { return 1.0f; }
  virtual float SlideRatio(int /*wheel*/) const { return 1.0f; }
  // The compounds of the car's tyre brand, by index; the plain car has none.
  virtual std::int32_t TyreCompoundCount() const { return 0; }
  virtual const char* TyreCompoundName(std::int32_t /*index*/) const { return ""; }
  // The compound index wheel 0..3 runs on; -1 unknown.
  virtual std::int32_t FittedTyreCompound(std::int32_t /*wheel*/) const { return -1; }
  // The braking deceleration the car can use at that speed on such a line;
  // the plain answer is the acceleration query's.
  virtual float AIBrakingLimit(float speed, float verticalCurvature, const Vector3& gravity, float curvature,
                               float grip) const {
    return AICornerLimit(speed, verticalCurvature, gravity, curvature, grip);
  }
  // The forward acceleration the car can reach at that speed on such a
  // line (its engine and grip together); the plain answer is the
  // acceleration query's.
  virtual float AIAccelerationLimit(float speed, float verticalCurvature, const Vector3& gravity, float curvature,
                                    float grip) const {
    return AICornerLimit(speed, verticalCurvature, gravity, curvature, grip);
  }
  // The car's length and width (metres); false when the car cannot tell,
  // and the driver keeps its defaults.
  virtual bool Size(float& /*length*/, float& /*width*/) const { return false; }
  // AirflowRatio: the throttle (0..1) needed just to keep this speed against
  // the drag; AirflowGain: the share of drag saved in another car's wake.
  virtual float AirflowRatio() const { return 0.0f; }
  virtual float AirflowGain() const { return 0.0f; }
  // Drag coefficient x air density x forward speed squared: the car's
  // deceleration when coasting.
  virtual float DragDeceleration() const { return 0.0f; }
  // The figure two cars' drivers compare before a pass: a base value of
  // what the car can do times a factor of at most 1; 0 when unknown.
  virtual float PerformanceFigure() const { return 0.0f; }
  // AIBrakeLimit: how far (0..1) the pedal may go before the wheels lock;
  // AIZeroTorqueThrottle: the pedal (0..1) where the engine neither drives
  // nor holds the car back.
  virtual float AIBrakeLimit() const { return 1.0f; }
  virtual float AIZeroTorqueThrottle() const { return 0.0f; }
  // 0 and 1 the usual layouts; 2 the layout handled apart by the pedals.
  virtual std::int32_t DriveLayout() const { return 0; }
  virtual float WheelLoad(int /*wheel*/) const { return 1000.0f; }
  // Traction control fitted, and its activity value (0..1) the driver sets.
  virtual bool HasTractionControl() const { return false; }
  virtual void SetTractionActivity(float /*activity*/) {}
  // Engine and gearbox: speeds in the engine's own unit; gear -1 reverse, 0
  // neutral, 1 and up forward; the timer runs (above 0) while a change lasts.
  virtual float EngineSpeed() const { return 0.0f; }
  virtual float UpshiftSpeed() const { return 1.0f; }
  virtual float DownshiftSpeed(std::int32_t /*gear*/) const { return 0.0f; }
  virtual std::int32_t Gear() const { return 1; }
  virtual std::int32_t ForwardGears() const { return 1; }
  virtual float GearTimer() const { return 0.0f; }
  virtual void RequestGear(std::int32_t /*gear*/) {}
  // Stops the car dead, and puts it at a place with the given yaw.
  virtual void Stop() {}
  virtual void PlaceAt(const Vector3& /*position*/, float /*yaw*/) {}
  // The waypoint the car itself last found nearest; null for none.
  virtual Waypoint* NearestWaypoint() { return nullptr; }
  // The driver's commands of this update, each already finite and in range.
  virtual void SetControls(float /*steer*/, float /*throttle*/, float /*brake*/) {}

  // --- What the states and the decision step read ----------------------------------
  // 0 sound, 1 damaged, 2 out of action.
  virtual std::int32_t DamageState() const { return 0; }
  virtual float Fuel() const { return 1.0f; }
  virtual std::int32_t WheelsAttached() const { return 4; }
  // The car stands in its garage.
  virtual bool InGarage() const { return false; }
  // Engine speeds at the limiter and for a launch (the start holds the
  // engine between them), and the engine switched on (nothing when it runs
  // or its starter turns already).
  virtual float RevLimit() const { return 0.0f; }
  virtual float LaunchRevs() const { return 0.0f; }
  virtual void StartEngine() {}
  // Scales what the car can do (its tyres' grip, and what the AI settings
  // add) to the session's AI strength; 1 is the car as built.
  virtual void SetPerformanceScale(float /*scale*/) {}

  // --- What the pit strategy reads and sets ----------------------------------------
  // Litres of a full tank; laps one litre lasts (0: unknown); the car's
  // fuel use per unit of the track's fuel figure (its fuel-use coefficient
  // times its boost's share).
  virtual float TankCapacity() const { return 0.0f; }
  virtual float LapsPerFuel() const { return 0.0f; }
  virtual float FuelUseFactor() const { return 0.0f; }
  // Tread left on wheel 0..3 (1 new), and the tread below which the fitted
  // compound of that wheel wants changing.
  virtual float WheelWear(int /*wheel*/) const { return 1.0f; }
  virtual float TyrePitThreshold(int /*wheel*/) const { return 0.85f; }
  // A mechanical part has failed (the car limps on).
  virtual bool MechanicalFailure() const { return false; }
  // The definition's "Rules" value (1: the car starts with a full tank).
  virtual std::int32_t DefinitionRules() const { return 0; }
  virtual void SetFuel(float /*litres*/) {}
  // Fits compound index front and rear.
  virtual void FitTyres(std::int32_t /*front*/, std::int32_t /*rear*/) {}
};
