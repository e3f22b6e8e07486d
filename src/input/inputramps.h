#pragma once
// InputRamps: the driving inputs as the physics receives them. An input on
// a controller axis passes straight through; one on a key or button moves
// towards its target at the controller file's keyboard rates, either in
// fixed steps or, with "Keyboard Weighted", as a damped spring.
#include <cstdint>

class InputRamps {
 public:
  struct Settings {
    bool weighted = false;
    float damping = 1.6f;
    float steering = 0.2f;
    float throttle = 0.5f;
    float brake = 0.5f;  // brake and handbrake
    float clutch = 0.2f;
  };
  enum class Pedal : std::uint8_t { kThrottle, kBrake, kHandbrake, kClutch };
  struct Channel {
    float value = 0.0f;
    float velocity = 0.0f;
  };
  // One pedal's input for a step of dt seconds. axis: the control is on an
  // axis half and analog is its value; otherwise pressed drives the ramp.
  // brakeHeld speeds up the throttle's release by half.
  float StepPedal(Pedal pedal, bool axis, float analog, bool pressed, bool brakeHeld, float dt);
  // The steering likewise: analog when both halves are on axes, otherwise
  // from the left and right presses.
  float StepSteering(bool axis, float analog, bool left, bool right, float dt);

  Settings settings;
  Channel throttle;
  Channel brake;
  Channel handbrake;
  Channel steering;
  Channel clutch;

 private:
  Channel& Of(Pedal pedal);
  // The damped spring towards target force for one step; the value held to
  // low..high, where it stops.
  void Spring(Channel& channel, float rate, float drive, float dt, float low, float high) const;
};
