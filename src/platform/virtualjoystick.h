#pragma once
// VirtualJoystick: a game controller made up in software through SDL's
// virtual joysticks: tests and the front-end script attach one, and the
// input module finds it like any other device. It lives only in the process
// that attached it, for as long as this object (or until Detach).
#include <cstdint>
#include <string>

struct _SDL_Joystick;

namespace platform {

class VirtualJoystick {
 public:
  VirtualJoystick() = default;
  ~VirtualJoystick();
  VirtualJoystick(const VirtualJoystick&) = delete;
  VirtualJoystick& operator=(const VirtualJoystick&) = delete;

  // Attaches a device with that name and these counts; false when SDL
  // refuses. Axes start at the centre, buttons up, hats centred.
  bool Attach(const std::string& name, int axes, int buttons, int hats);
  // Removes the device; readers see it as lost.
  void Detach();
  bool IsAttached() const { return handle_ != nullptr; }

  // value 0..65535 in the reader's range.
  void SetAxis(int axis, std::int32_t value);
  void SetButton(int button, bool pressed);
  // Hundredths of a degree clockwise from north in steps of 4500, or
  // JoystickState::kHatCentred.
  void SetHat(int hat, std::uint32_t angle);

 private:
  _SDL_Joystick* handle_ = nullptr;
  int deviceIndex_ = -1;
  bool layerStarted_ = false;
};

}  // namespace platform
