// The pixel-format table of surfaces: which codes a surface keeps and their
// bits per pixel.
#include "engine/surfaces/surfaceops.h"

#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

constexpr std::int32_t kUnknown = 255;

// Zero bits stands for a code that is not in the table; SetSurfacePixelFormat relies on that.
std::int32_t BitsOf(std::int32_t code) {
  switch (code) {
    case 1: return 1;
    case 2: return 2;
    case 3:
    case 5:
    case 6:
    case 16: return 16;
    case 4: return 8;
    case 8:
    case 14:
    case 17: return 32;
    case 9:
    case 10:
    case 11:
    case 12:
    case 13: return 1;
    default: return 0;
  }
}

}  // namespace

// Code 0 takes the device's current mode format unless kKeepFormat is set.
int SetSurfacePixelFormat(Surface* surface, std::int32_t code, std::uint32_t flags) {
  if (surface == nullptr) return -1;
  if (code == 0 && (flags & Surface::kKeepFormat) == 0) {
    code = CurrentGraphicsDevice().modeFormatCode;
    if (code == kUnknown) {
      SetError(-1, "Unable to set pixel format for surface");
      return -1;
    }
  }
  // Code 7 is stored as 8, with 32 bits. A code outside the table, such as 15, is stored as 255
  // with 0 bits and still returns 0.
  if (code == 7) code = 8;
  const std::int32_t bits = BitsOf(code);
  surface->formatCode = bits == 0 ? kUnknown : code;
  surface->bitsPerPixel = bits;
  return 0;
}
