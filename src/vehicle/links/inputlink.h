#pragma once
// What the vehicles ask of the input module: the player's controls for a
// physics step and the force feedback. The plain form is a driver who holds
// the brake, with no controller bound.
#include <cstdint>

struct PlayerInputs {
  float steering = 0.0f;
  float throttle = 0.0f;
  float brake = 1.0f;
  float clutch = 0.0f;
  float handbrake = 0.0f;
  std::int32_t gear = -2;  // none
};

class VehicleInput {
 public:
  virtual ~VehicleInput() = default;
  virtual void GetInputsAt(double /*stepLength*/, PlayerInputs& out, double /*endTime*/) { out = PlayerInputs{}; }
  virtual bool HeadlightsBound() { return false; }
  virtual float ForceFeedbackResetInterval() { return 0.0f; }
  virtual void SetUpForceFeedback() {}
  virtual void UpdateForceFeedback() {}
};
