#pragma once
// What the vehicles ask of the input module: the player's controls for a
// physics step, the controller's settings and the force feedback. The plain
// form is a driver who holds the brake, with no controller bound and the
// settings' defaults; it keeps the impacts it is given.
#include <cstdint>
#include <string>

#include "physics/vector3d.h"

struct PlayerInputs {
  float steering = 0.0f;
  float throttle = 0.0f;
  float brake = 1.0f;
  float clutch = 0.0f;
  float handbrake = 0.0f;
  std::int32_t gear = -2;  // none
  bool launchControl = false;  // the launch-control control is held
  bool shiftUp = false;
  bool shiftDown = false;
  bool neutral = false;     // the "Neutral" control is held
  bool tcOverride = false;  // traction control is overridden while held
  bool boost = false;       // the push-to-pass control is held
};

// The controller file's settings the car's controls follow.
struct ControllerSettings {
  bool autoReverse = false;
  bool alternateNeutral = false;  // both paddles together select neutral
  bool neutralBound = false;      // the "Neutral" control has a binding
  float steerRatioSpeed = 0.0f;   // m/s
  float speedSensitiveSteering = 0.5f;
};

// A control's binding as the force feedback sees it: whether it is the
// steering on a controller axis, the axis's direction (+1 or -1), its
// present deflection from the centre and its gain.
struct SteeringAxisBinding {
  bool steeringAxis = false;
  double sign = 1.0;
  double deflection = 0.0;
  double gain = 1.0;
};

class VehicleInput {
 public:
  virtual ~VehicleInput() = default;
  virtual void GetInputsAt(double /*stepLength*/, PlayerInputs& out, double /*endTime*/) { out = PlayerInputs{}; }
  virtual ControllerSettings Settings() { return {}; }
  // The steering axis's response curve: the steering input (-1..1) an axis
  // position (-1..1) gives. Plain: straight through.
  virtual double SteeringAxisCurve(double position) { return position; }
  virtual bool HeadlightsBound() { return false; }
  // The name of the speed-limiter control's binding; empty when unbound.
  virtual std::string SpeedLimiterBinding() { return {}; }
  // The name of the headlights control's binding; empty when unbound.
  virtual std::string HeadlightsBinding() { return {}; }
  // The player's game controls in this frame, by name: fired once per press,
  // and held; a keyboard key (set-1 code) held down.
  virtual bool ControlFired(const char* /*control*/) { return false; }
  virtual bool ControlHeld(const char* /*control*/) { return false; }
  virtual bool KeyHeld(std::int32_t /*code*/) { return false; }
  virtual float ForceFeedbackResetInterval() { return 0.0f; }
  virtual void SetUpForceFeedback() {}
  virtual void UpdateForceFeedback() {}
  // A knock on the player's car (world force and torque about the chassis
  // centre), summed until the force feedback's next update consumes it.
  virtual void AddImpact(const Vector3d& force, const Vector3d& torque) {
    impactForce += force;
    impactTorque += torque;
  }

  Vector3d impactForce;
  Vector3d impactTorque;
};
