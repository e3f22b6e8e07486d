// The display gamma ramp of the game window.
#include "platform/glcontext.h"
#include "platform/glcontextimpl.h"

namespace platform {

bool GlContext::SetGammaRamp(const std::uint16_t* ramp) {
  if (ramp == nullptr || impl_->window == nullptr) return false;
  return SDL_SetWindowGammaRamp(impl_->window, ramp, ramp + 256, ramp + 512) == 0;
}

}  // namespace platform
