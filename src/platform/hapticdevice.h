#pragma once
// HapticDevice: the force-feedback motors of one game controller. The SDL
// form drives SDL's haptic effects; the recording form keeps a line of text
// for every call (tests). Every failure answers false or -1 and changes
// nothing.
#include <memory>
#include <string>
#include <vector>

#include "platform/hapticeffect.h"

namespace platform {

class JoystickDevice;

class HapticDevice {
 public:
  virtual ~HapticDevice() = default;
  // The number of axes with an actuator (at most HapticEffect::kMaxAxes).
  virtual int ActuatorAxes() const = 0;
  // A pad that only rumbles (no effects on axes).
  virtual bool RumbleOnly() const { return false; }
  // The effect's id, or -1.
  virtual int Create(const HapticEffect& effect) = 0;
  // New parameters for a created effect, without restarting it.
  virtual bool Update(int id, const HapticEffect& effect) = 0;
  // Plays the effect that many times (HapticEffect::kInfinite: endlessly).
  virtual bool Start(int id, std::uint32_t iterations) = 0;
  virtual bool Stop(int id) = 0;
  virtual void Destroy(int id) = 0;
  // Device-wide gain 0..10000; centring spring off.
  virtual bool SetGain(int gain) = 0;
  virtual bool SetAutocentreOff() = 0;
  // Actuators off (paused) or on.
  virtual bool SetActuators(bool on) = 0;
};

// The controller's haptic device through SDL; null when it has none.
std::unique_ptr<HapticDevice> OpenHaptic(JoystickDevice& joystick);

// A device that records every call, with that many actuator axes.
class RecordingHaptic final : public HapticDevice {
 public:
  explicit RecordingHaptic(int axes, std::vector<std::string>* log) : axes_(axes), log_(log) {}
  int ActuatorAxes() const override { return axes_; }
  int Create(const HapticEffect& effect) override;
  bool Update(int id, const HapticEffect& effect) override;
  bool Start(int id, std::uint32_t iterations) override;
  bool Stop(int id) override;
  void Destroy(int id) override;
  bool SetGain(int gain) override;
  bool SetAutocentreOff() override;
  bool SetActuators(bool on) override;

 private:
  void Record(const std::string& line) {
    if (log_ != nullptr) log_->push_back(line);
  }
  int axes_;
  int next_ = 0;
  std::vector<std::string>* log_;
};

// The line a recording device keeps for an effect.
std::string DescribeHapticEffect(const HapticEffect& effect);

}  // namespace platform
