#pragma once
// The displays and display modes the window system offers (SDL's lists). The
// SDL video subsystem must be open (an SdlWindowSystem exists); otherwise
// there are no displays.
#include <vector>

namespace platform {

struct DisplayModeInfo {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;  // 0 when the display does not say
  bool hasAlpha = false;
  int refreshRate = 0;   // Hz, 0 when unknown
};

int DisplayCount();
// Every mode of a display, in the order SDL lists them; empty for a bad index.
std::vector<DisplayModeInfo> ListDisplayModes(int display);
// The display's current desktop mode; false when it cannot be read.
bool DesktopDisplayMode(int display, DisplayModeInfo& mode);

}  // namespace platform
