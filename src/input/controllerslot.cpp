/*
 * Turns a joystick's raw axis, button and hat readings into shaped values for one slot. Setup
 * opens the device that SetInstance has named and calibrates it; Poll then reads it and passes
 * each axis through the scales CalibrateAxis worked out. Those scales depend on centre, dead zone
 * and device range, so a change to the first two needs a recalibration before it shows in the
 * readings.
 */
#include "input/controllerslot.h"

#include <algorithm>

namespace {

constexpr float kDeviceMin = static_cast<float>(platform::JoystickDevice::kAxisMin);
constexpr float kDeviceMax = static_cast<float>(platform::JoystickDevice::kAxisMax);

}  // namespace

void ControllerSlot::Setup(std::int32_t minimumButtonCount) {
  deadZone.fill(0.05f);
  sensitivity.fill(1.0f);
  minimumButtons = minimumButtonCount;
  if (deviceType != kControllerType) return;
  // Opened in a local first, so a failed open leaves the device member as it was.
  auto opened = std::make_unique<platform::JoystickDevice>();
  if (!opened->Open(instance)) return;
  device = std::move(opened);
  haptic = platform::OpenHaptic(*device);
  Recalibrate();
}

void ControllerSlot::SetInstance(const platform::JoystickInfo& info) {
  instance = info;
  deviceType = kControllerType;
}

void ControllerSlot::Release() {
  deviceType = 0;
  // The haptic part was opened from the joystick, so it is let go before it.
  haptic.reset();
  device.reset();
  flags = 0;
}

int ControllerSlot::Recalibrate() {
  // Cleared before the checks, so a missing or unreadable device makes InUse answer false.
  flags = 0;
  if (!HasDevice()) return -1;
  platform::JoystickState state;
  if (device->Read(state) != platform::JoystickRead::kOk) return -1;
  flags = 0x187F;
  caps = device->Caps();
  buttonCount = std::min(kButtonCount, std::max(minimumButtons, caps.buttons));
  for (int hat = 0; hat < kHatCount; ++hat)
    if (caps.hats > hat) flags |= kHatFlags[hat];
  if (caps.attached)
    for (int axis = 0; axis < kAxisCount; ++axis) CalibrateAxis(axis);
  return 0;
}

void ControllerSlot::CalibrateAxis(int axis) {
  if (!HasDevice() || axis < 0 || axis >= kAxisCount) return;
  const auto a = static_cast<std::size_t>(axis);
  const float span = kDeviceMax - kDeviceMin;
  rangeMin[a] = kDeviceMin;
  invRange[a] = span != 0.0f ? 1.0f / span : 0.0f;
  // With a range of 0 to 1000, centre 0.5 and dead zone 0.1, the centre is 500, the half dead zone
  // 50 and both scales 1/450.
  centreRaw[a] = kDeviceMin + span * centre[a];
  halfDeadZone[a] = span * deadZone[a] * 0.5f;
  const float below = centreRaw[a] - (kDeviceMin + halfDeadZone[a]);
  negScale[a] = below != 0.0f ? 1.0f / below : 0.0f;
  const float above = (kDeviceMax - halfDeadZone[a]) - centreRaw[a];
  posScale[a] = above != 0.0f ? 1.0f / above : 0.0f;
}

void ControllerSlot::SetAxisSettings(int axis, float sensitivityFactor, float deadZoneFraction, float centreFraction) {
  if (axis < 0 || axis >= kAxisCount) return;
  const auto a = static_cast<std::size_t>(axis);
  deadZone[a] = std::clamp(deadZoneFraction, 0.0f, 1.0f);
  sensitivity[a] = std::max(sensitivityFactor, 0.0f);
  centre[a] = std::clamp(centreFraction, 0.0f, 1.0f);
  Recalibrate();
}

float ControllerSlot::Shape(float reading, int axis) const {
  const auto a = static_cast<std::size_t>(axis);
  const float c = centreRaw[a];
  const float h = halfDeadZone[a];
  const float s = sensitivity[a];
  const auto curve = [s](float x) { return s == 1.0f ? x : x * (s + x * (1.0f - s)); };
  if (reading < c) {
    const float v = h != 0.0f ? reading + h : reading;
    if (v > c) return 0.0f;
    return -curve(std::min((c - v) * negScale[a], 1.0f));
  }
  // Shifting by the half dead zone avoids a step at its edge. With centre 500, half zone 50 and
  // scale 1/450, 775 becomes 725 and 225/450 = 0.5; sensitivity 0.5 bends that to 0.5 * (0.5 + 0.5
  // * 0.5) = 0.375.
  const float v = h != 0.0f ? reading - h : reading;
  if (v < c) return 0.0f;
  return curve(std::min((v - c) * posScale[a], 1.0f));
}

void ControllerSlot::Poll(const ReacquireClock& clock) {
  if (!HasDevice()) return;
  platform::JoystickState state;
  platform::JoystickRead read = device->Read(state);
  if (read == platform::JoystickRead::kLost) {
    if (clock.lastAttempt != nullptr) {
      // One attempt per interval for the slots sharing this clock; until then the last values
      // stay.
      if (clock.now - *clock.lastAttempt < kReacquireInterval) return;
      *clock.lastAttempt = clock.now;
    }
    if (!device->Reacquire()) return;
    read = device->Read(state);
  }
  if (read != platform::JoystickRead::kOk) return;
  for (int axis = 0; axis < kAxisCount; ++axis) {
    const auto a = static_cast<std::size_t>(axis);
    raw[a] = static_cast<float>(state.axes[a]);
    value[a] = raw[a] == 0.0f ? -1.0f : Shape(raw[a], axis);
  }
  pov = state.hats;
  for (int b = 0; b < buttonCount; ++b)
    buttons[static_cast<std::size_t>(b)] = (state.buttons[static_cast<std::size_t>(b)] & 0x80) != 0 ? 1 : 0;
}

float ControllerSlot::ShapeFraction(float fraction, int axis) const {
  if (axis < 0 || axis >= kAxisCount) return 0.0f;
  const auto a = static_cast<std::size_t>(axis);
  // Dividing by the inverse range multiplies by the span: 0.25 of 0 to 1000 is reading 250.
  const float reading = invRange[a] != 0.0f ? rangeMin[a] + fraction / invRange[a] : rangeMin[a];
  return Shape(reading, axis);
}
