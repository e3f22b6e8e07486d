/*
 * Drives a software game controller through SDL's virtual joystick calls. Attach starts the
 * joystick layer if needed, registers the device and opens it; the setters write through that
 * handle and then call SDL_JoystickUpdate so that readers see the new state. While nothing is
 * attached the setters do nothing.
 */
#include "platform/virtualjoystick.h"

#include <SDL.h>

#include <algorithm>

#include "platform/joystickdevice.h"

namespace platform {
namespace {

// Only the eight exact angles match; any other value, such as 4600, centres the hat.
Uint8 HatBits(std::uint32_t angle) {
  switch (angle) {
    case 0:
      return SDL_HAT_UP;
    case 4500:
      return SDL_HAT_RIGHTUP;
    case 9000:
      return SDL_HAT_RIGHT;
    case 13500:
      return SDL_HAT_RIGHTDOWN;
    case 18000:
      return SDL_HAT_DOWN;
    case 22500:
      return SDL_HAT_LEFTDOWN;
    case 27000:
      return SDL_HAT_LEFT;
    case 31500:
      return SDL_HAT_LEFTUP;
    default:
      return SDL_HAT_CENTERED;
  }
}

}  // namespace

VirtualJoystick::~VirtualJoystick() {
  // The device must go before the layer stops, since Detach still makes SDL joystick calls. The
  // layer stays started across Detach and a new Attach.
  Detach();
  if (layerStarted_) StopJoystickLayer();
}

bool VirtualJoystick::Attach(const std::string& name, int axes, int buttons, int hats) {
  Detach();
  if (!layerStarted_) layerStarted_ = StartJoystickLayer();
  if (!layerStarted_) return false;
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_WHEEL;
  desc.naxes = static_cast<Uint16>(std::clamp(axes, 0, 16));
  desc.nbuttons = static_cast<Uint16>(std::clamp(buttons, 0, 64));
  desc.nhats = static_cast<Uint16>(std::clamp(hats, 0, 8));
  desc.name = name.c_str();
  deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
  if (deviceIndex_ < 0) return false;
  handle_ = SDL_JoystickOpen(deviceIndex_);
  if (handle_ == nullptr) {
    // A device that can't be opened is removed again, because Detach works from the handle and
    // would not find it.
    SDL_JoystickDetachVirtual(deviceIndex_);
    deviceIndex_ = -1;
    return false;
  }
  // SDL's axis range is signed, so 0 is the centre.
  for (int a = 0; a < desc.naxes; ++a) SDL_JoystickSetVirtualAxis(handle_, a, 0);
  SDL_JoystickUpdate();
  return true;
}

void VirtualJoystick::Detach() {
  if (handle_ == nullptr) return;
  // The device index may have moved since other devices came and went.
  const SDL_JoystickID id = SDL_JoystickInstanceID(handle_);
  // The instance id has to be read before this, as the handle is invalid once closed.
  SDL_JoystickClose(handle_);
  handle_ = nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
  }
  deviceIndex_ = -1;
  SDL_JoystickUpdate();
}

void VirtualJoystick::SetAxis(int axis, std::int32_t value) {
  if (handle_ == nullptr) return;
  // Shifts the unsigned range to SDL's signed one: 0 becomes -32768, 32768 becomes 0 and 65535
  // becomes 32767.
  const int sdlValue = std::clamp(value, 0, 65535) - 32768;
  SDL_JoystickSetVirtualAxis(handle_, axis, static_cast<Sint16>(sdlValue));
  SDL_JoystickUpdate();
}

void VirtualJoystick::SetButton(int button, bool pressed) {
  if (handle_ == nullptr) return;
  SDL_JoystickSetVirtualButton(handle_, button, pressed ? 1 : 0);
  SDL_JoystickUpdate();
}

void VirtualJoystick::SetHat(int hat, std::uint32_t angle) {
  if (handle_ == nullptr) return;
  SDL_JoystickSetVirtualHat(handle_, hat, HatBits(angle));
  SDL_JoystickUpdate();
}

}  // namespace platform
