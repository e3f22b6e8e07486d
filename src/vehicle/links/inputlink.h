#pragma once
// What the vehicles ask of the input module: the player's controls for a
// physics step and the force feedback. The plain form is a driver who holds
// the brake, with no controller bound; it keeps the impacts it is given.
#include <cstdint>

#include "physics/vector3d.h"

struct PlayerInputs {
  float steering = 0.0f;
  float throttle = 0.0f;
  float brake = 1.0f;
  float clutch = 0.0f;
  float handbrake = 0.0f;
  std::int32_t gear = -2;  // none
  bool launchControl = false;  // the launch-control control is held
};

class VehicleInput {
 public:
  virtual ~VehicleInput() = default;
  virtual void GetInputsAt(double /*stepLength*/, PlayerInputs& out, double /*endTime*/) { out = PlayerInputs{}; }
  virtual bool HeadlightsBound() { return false; }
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
