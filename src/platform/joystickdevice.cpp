/*
 * Reads one controller through SDL and fills fixed-size state arrays whatever the device offers.
 * An open device holds one count on SDL's joystick layer, and Enumerate takes another for its own
 * duration, so listing does not stop the layer under an open handle. Read refreshes SDL's state
 * itself because events are switched off. After a loss, Reacquire lists the devices again and goes
 * through Open.
 */
#include "platform/joystickdevice.h"

#include <SDL.h>

#include <algorithm>

namespace platform {
namespace {

std::string GuidText(SDL_JoystickGUID guid) {
  // 32 hexadecimal digits and the closing zero.
  char text[33] = {};
  SDL_JoystickGetGUIDString(guid, text, sizeof text);
  return text;
}

// SDL's hat bits as hundredths of a degree clockwise from north.
std::uint32_t HatAngle(Uint8 hat) {
  // Each step of 45 degrees is 4500. Contradictory bits, such as up with down, fall to the default
  // and read as centred.
  switch (hat) {
    case SDL_HAT_UP:
      return 0;
    case SDL_HAT_RIGHTUP:
      return 4500;
    case SDL_HAT_RIGHT:
      return 9000;
    case SDL_HAT_RIGHTDOWN:
      return 13500;
    case SDL_HAT_DOWN:
      return 18000;
    case SDL_HAT_LEFTDOWN:
      return 22500;
    case SDL_HAT_LEFT:
      return 27000;
    case SDL_HAT_LEFTUP:
      return 31500;
    default:
      return JoystickState::kHatCentred;
  }
}

}  // namespace

bool StartJoystickLayer() {
  // Input keeps arriving while the program has no focused window.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
  // The input module updates and reads the devices itself: no events.
  SDL_JoystickEventState(SDL_IGNORE);
  return true;
}

void StopJoystickLayer() {
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  // SDL shuts down fully only when no other subsystem is still running.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

std::vector<JoystickInfo> JoystickDevice::Enumerate() {
  std::vector<JoystickInfo> found;
  if (!StartJoystickLayer()) return found;
  SDL_JoystickUpdate();
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    JoystickInfo info;
    info.index = i;
    const char* name = SDL_JoystickNameForIndex(i);
    info.name = name != nullptr ? name : "";
    info.guid = GuidText(SDL_JoystickGetDeviceGUID(i));
    found.push_back(info);
  }
  StopJoystickLayer();
  return found;
}

JoystickDevice::~JoystickDevice() { Close(); }

bool JoystickDevice::Open(const JoystickInfo& info) {
  // The layer is held before the old handle lets go of it, so it never
  // stops in between (which would drop virtual devices).
  if (!StartJoystickLayer()) return false;
  // Close gives back the old handle's count, so the flag for the new count may be set only
  // afterwards.
  Close();
  subsystemStarted_ = true;
  info_ = info;
  joystick_ = SDL_JoystickOpen(info.index);
  if (joystick_ == nullptr) {
    // This returns the count just taken. info_ keeps the wanted device, so Reacquire can still
    // look for its GUID.
    Close();
    return false;
  }
  return true;
}

void JoystickDevice::Close() {
  // The handle must be closed while the layer still runs.
  if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  if (subsystemStarted_) StopJoystickLayer();
  subsystemStarted_ = false;
}

JoystickCaps JoystickDevice::Caps() const {
  JoystickCaps caps;
  if (joystick_ == nullptr) return caps;
  // SDL answers a negative number on error, which counts as none.
  caps.axes = std::max(0, SDL_JoystickNumAxes(joystick_));
  caps.buttons = std::max(0, SDL_JoystickNumButtons(joystick_));
  caps.hats = std::max(0, SDL_JoystickNumHats(joystick_));
  caps.attached = SDL_JoystickGetAttached(joystick_) == SDL_TRUE;
  return caps;
}

JoystickRead JoystickDevice::Read(JoystickState& state) {
  if (joystick_ == nullptr) return JoystickRead::kFailed;
  SDL_JoystickUpdate();
  if (SDL_JoystickGetAttached(joystick_) != SDL_TRUE) return JoystickRead::kLost;
  const JoystickCaps caps = Caps();
  for (int a = 0; a < static_cast<int>(state.axes.size()); ++a) {
    const int value = a < caps.axes ? SDL_JoystickGetAxis(joystick_, a) : 0;
    // -32768 becomes 0, 32767 becomes 65535, and a missing axis reads 32768.
    state.axes[static_cast<std::size_t>(a)] = value + 32768;
  }
  for (int h = 0; h < static_cast<int>(state.hats.size()); ++h)
    state.hats[static_cast<std::size_t>(h)] =
        h < caps.hats ? HatAngle(SDL_JoystickGetHat(joystick_, h)) : JoystickState::kHatCentred;
  for (int b = 0; b < static_cast<int>(state.buttons.size()); ++b)
    state.buttons[static_cast<std::size_t>(b)] =
        b < caps.buttons && SDL_JoystickGetButton(joystick_, b) != 0 ? 0x80 : 0;
  return JoystickRead::kOk;
}

// The first match in SDL's order wins; controllers of one model can share a GUID. With no match
// the old handle stays as it was.
bool JoystickDevice::Reacquire() {
  if (info_.guid.empty()) return false;
  SDL_JoystickUpdate();
  const std::vector<JoystickInfo> attached = Enumerate();
  const auto same = std::find_if(attached.begin(), attached.end(),
                                 [&](const JoystickInfo& other) { return other.guid == info_.guid; });
  if (same == attached.end()) return false;
  const JoystickInfo wanted = *same;
  return Open(wanted);
}

}  // namespace platform
