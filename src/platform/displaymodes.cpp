/*
 * Asks SDL for the displays and their modes and translates the answers into DisplayModeInfo. Both
 * mode queries check their index against DisplayCount, which is 0 while the video subsystem is
 * closed. Bad indexes and a closed subsystem are thus turned away before SDL is asked for a mode.
 */
#include "platform/displaymodes.h"

#include <SDL.h>

namespace platform {
namespace {

DisplayModeInfo FromSdl(const SDL_DisplayMode& sdl) {
  DisplayModeInfo mode;
  mode.width = sdl.w;
  mode.height = sdl.h;
  // An unknown pixel format gives 0 bits and no alpha.
  mode.bitsPerPixel = sdl.format != SDL_PIXELFORMAT_UNKNOWN ? static_cast<int>(SDL_BITSPERPIXEL(sdl.format)) : 0;
  mode.hasAlpha = sdl.format != SDL_PIXELFORMAT_UNKNOWN && SDL_ISPIXELFORMAT_ALPHA(sdl.format);
  mode.refreshRate = sdl.refresh_rate;
  return mode;
}

bool VideoOpen() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

int DisplayCount() {
  if (!VideoOpen()) return 0;
  const int count = SDL_GetNumVideoDisplays();
  // SDL reports an error as a negative number; callers see no displays then.
  return count > 0 ? count : 0;
}

std::vector<DisplayModeInfo> ListDisplayModes(int display) {
  std::vector<DisplayModeInfo> modes;
  if (display < 0 || display >= DisplayCount()) return modes;
  const int count = SDL_GetNumDisplayModes(display);
  for (int n = 0; n < count; ++n) {
    SDL_DisplayMode sdl;
    // A mode that cannot be read is left out, so positions in the result may differ from SDL's
    // mode indexes.
    if (SDL_GetDisplayMode(display, n, &sdl) == 0) modes.push_back(FromSdl(sdl));
  }
  return modes;
}

bool DesktopDisplayMode(int display, DisplayModeInfo& mode) {
  if (display < 0 || display >= DisplayCount()) return false;
  SDL_DisplayMode sdl;
  if (SDL_GetDesktopDisplayMode(display, &sdl) != 0) return false;
  mode = FromSdl(sdl);
  return true;
}

}  // namespace platform
