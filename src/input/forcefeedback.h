#pragma once
// ForceFeedback: the effects on the controllers' force-feedback motors,
// created from the controller file's force-feedback settings on the axes
// that carry steering, throttle and brake, and updated each frame from the
// car the player views: the steering force with its vibration, friction and
// damper, centring springs, engine and brake vibrations, jolts from impacts
// and the shaking of rumble strips. Its owner holds the input mutex around
// every call.
#include <array>
#include <cstdint>

#include "platform/hapticeffect.h"
#include "vehicle/links/feedbacklink.h"

class HWInput;

class ForceFeedback {
 public:
  static constexpr int kEffectCount = 11;
  enum Effect : int {
    kSteer = 0, kFriction = 1, kDamper = 2, kFirstSpring = 3, kThrottleVibe = 6, kBrakeVibe = 7, kJolt = 8, kRumble = 9
  };
  enum RoleIndex : int { kSteeringRole = 0, kThrottleRole = 2, kBrakeRole = 3 };
  static constexpr std::int32_t kRumblePad = 3;

  struct Role {
    int slot = -1;  // -1: none
    int axis = 0;
    std::int32_t direction = 0;
  };
  struct EffectState {
    bool started = false;
    int id = -1;
    int slot = -1;
    platform::HapticEffect params;
  };
  // What one frame reads besides the car.
  struct Frame {
    bool paused = false;
    double frameTime = 0.0;
  };

  explicit ForceFeedback(HWInput& owner) : owner_(owner) {}

  // Releases the effects and creates them again from the settings.
  void Setup();
  // One frame's update from the car's readings.
  void Update(const FeedbackReadings& car, const Frame& frame);
  void ReleaseEffects();
  // An impact on the car in world axes, summed until the next update.
  void AddImpulse(const std::array<double, 3>& force, const std::array<double, 3>& moment);

  bool created = false;
  bool actuatorsOff = false;
  std::array<EffectState, kEffectCount> effects{};
  std::array<Role, 4> roles{};
  std::array<float, 4> periodBase{};
  float lastForce = 0.0f;
  float appliedForce = 0.0f;
  bool rumbleOn = false;
  bool rumbleWasOn = false;
  bool roughOn = false;
  bool roughWasOn = false;
  std::int32_t surfaceSum = 0;
  std::int32_t lastSurfaceSum = 0;
  std::array<double, 3> joltImpulse{};
  std::array<double, 3> joltMoment{};

 private:
  void CreateEffects();
  void ChooseAxes();
  // The effect's description with the common values and its role's axis.
  platform::HapticEffect Describe(int role) const;
  void Prepare(int k, int slot, const platform::HapticEffect& params);
  void StartEffects();
  void SetActuators(bool on);
  // Sends a periodic effect's new values when the rule allows it.
  void SendPeriodic(int k, std::uint32_t magnitude, std::int32_t offset, std::uint32_t period, float thresholdSetting,
                    bool forceChange);
  float SteeringForce(const FeedbackReadings& car, const Frame& frame, double grip, bool assisted);

  HWInput& owner_;
  // The last values sent per periodic effect.
  std::array<platform::HapticEffect, kEffectCount> sent_{};
};
