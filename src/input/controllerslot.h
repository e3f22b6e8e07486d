#pragma once
// ControllerSlot: one of the three game controllers: its device, the
// calibration of its eight axes (X, Y, Z, RX, RY, RZ, slider 1, slider 2)
// from the controller file's centre, dead zone and sensitivity, and the last
// shaped readings.
//
// Shaping an axis reading r with centre C (device units), half dead zone H
// and sensitivity s: r = 0 reads -1; readings within H of the centre read 0;
// otherwise the distance past H, scaled so the range end is 1, goes through
// x * (s + x * (1 - s)) (linear for s = 1), negative below the centre.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/hapticdevice.h"
#include "platform/joystickdevice.h"
#include "profile/playerfile/controltable.h"

class ControllerSlot {
 public:
  static constexpr std::int32_t kControllerType = 20;
  static constexpr std::uint32_t kReadFlag = 0x1;
  static constexpr std::uint32_t kHatFlags[kHatCount] = {0x80, 0x100, 0x200, 0x400};
  static constexpr double kReacquireInterval = 3.0;

  // The time of the last re-acquire attempt, shared by all slots.
  struct ReacquireClock {
    double now = 0.0;
    double* lastAttempt = nullptr;
  };

  // Default dead zones and sensitivities, then the device opened and
  // calibrated. minimumButtons: "Minimum Controller Buttons".
  void Setup(std::int32_t minimumButtons);
  void SetInstance(const platform::JoystickInfo& info);
  void Release();
  // Reads the device's ranges again; -1 when it is gone or silent, else 0.
  int Recalibrate();
  void CalibrateAxis(int axis);
  void SetAxisSettings(int axis, float sensitivityFactor, float deadZoneFraction, float centreFraction);
  void Poll(const ReacquireClock& clock);
  // The value the curve gives at that fraction of the device's range.
  float ShapeFraction(float fraction, int axis) const;
  bool InUse() const { return (flags & kReadFlag) != 0; }
  bool HasDevice() const { return device != nullptr && device->IsOpen(); }

  std::array<float, kAxisCount> centre{};
  std::array<float, kAxisCount> deadZone{};
  std::array<float, kAxisCount> invRange{};
  std::array<float, kAxisCount> rangeMin{};
  std::unique_ptr<platform::JoystickDevice> device;
  // Its force-feedback motors; null when it has none.
  std::unique_ptr<platform::HapticDevice> haptic;
  platform::JoystickInfo instance;
  platform::JoystickCaps caps;
  std::int32_t deviceType = 0;
  std::array<float, kAxisCount> sensitivity{};
  std::array<float, kAxisCount> halfDeadZone{};
  std::array<float, kAxisCount> centreRaw{};
  std::array<float, kAxisCount> negScale{};
  std::array<float, kAxisCount> posScale{};
  std::array<float, kAxisCount> raw{};
  std::array<float, kAxisCount> value{};
  std::int32_t buttonCount = 0;
  std::array<std::uint8_t, kButtonCount> buttons{};
  std::array<std::uint32_t, kHatCount> pov{};
  std::uint32_t flags = 0;
  std::int32_t minimumButtons = 2;

 private:
  float Shape(float reading, int axis) const;
};
