// Clipped fills and copies, refreshes between a surface's copies, saving,
// and the device-object handles of a surface.
#include "engine/surfaces/surfaceops.h"

#include <algorithm>

#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// Cuts a span to the range 0 to limit along one axis. Start -5 with length 20 and limit 10 becomes
// start 0, length 15, then length 10. A span wholly outside ends with a length of zero or less
// (start 12, length 5, limit 10 gives -2), which callers must test before drawing.
void ClipSpan(std::int32_t& start, std::int32_t& length, std::int32_t limit) {
  if (start < 0) {
    length += start;
    start = 0;
  }
  if (start + length > limit) length = limit - start;
  length = std::min(length, limit);
}

}  // namespace

void ClipSurfaceRect(const Surface* surface, std::int32_t& x, std::int32_t& y, std::int32_t& width,
                     std::int32_t& height) {
  ClipSpan(x, width, surface->width);
  ClipSpan(y, height, surface->height);
}

int BlitSurface(Surface* surface, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                std::uint32_t colour, std::int32_t face) {
  if (surface == nullptr) return -1;
  // Zero stands for the full side and is replaced before clipping, so width 0 at x 10 on a surface
  // 64 wide fills the remaining 54 columns.
  if (width == 0) width = surface->width;
  if (height == 0) height = surface->height;
  ClipSurfaceRect(surface, x, y, width, height);
  if (width <= 0 || height <= 0) return 0;
  const int result = CurrentGraphicsDevice().FillRect(surface, x, y, width, height, colour, face);
  // A fill changes pixels, so the surface's copies can no longer be taken as equal. The mark is
  // dropped whatever the device returned, and RefreshSurface sets it again.
  surface->kind &= ~Surface::kVideoCopyCurrent;
  return result;
}

int BlitSurfaceFraction(Surface* surface, float fx, float fy, float fw, float fh, std::uint32_t colour,
                        std::int32_t face) {
  if (surface == nullptr) return -1;
  // The cast drops the fraction towards zero: a side of 75 at 0.5 gives 37.
  const auto scaled = [](std::int32_t size, float fraction) {
    return static_cast<std::int32_t>(static_cast<float>(size) * fraction);
  };
  return BlitSurface(surface, scaled(surface->width, fx), scaled(surface->height, fy), scaled(surface->width, fw),
                     scaled(surface->height, fh), colour, face);
}

int CopySurfaceRect(Surface* source, std::int32_t sx, std::int32_t sy, Surface* destination, std::int32_t dx,
                    std::int32_t dy, std::int32_t width, std::int32_t height, std::uint32_t colourKey,
                    std::int32_t destWidth, std::int32_t destHeight) {
  if (source == nullptr || destination == nullptr) return -1;
  // Clipping the destination moves a negative dx to 0, so the source start moves by the same
  // amount to keep pixels aligned. For a plain copy 32 wide with sx 0 and dx -8, sx becomes 8, dw
  // becomes 24, and the smaller of sw and dw is copied.
  if (dx < 0) sx -= dx;
  if (dy < 0) sy -= dy;
  std::int32_t sw = width, sh = height;
  ClipSurfaceRect(source, sx, sy, sw, sh);
  // One non-zero destination side is enough to choose stretching, and then both sides are used as
  // given, so both must be positive for anything to be copied.
  const bool scaled = destWidth != 0 || destHeight != 0;
  std::int32_t dw = scaled ? destWidth : width, dh = scaled ? destHeight : height;
  ClipSurfaceRect(destination, dx, dy, dw, dh);
  // Nothing left after clipping counts as success, and the destination keeps its kVideoCopyCurrent
  // mark because no pixel changed.
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return 0;
  // A destination size of its own stretches the source over it.
  const int result = scaled ? CurrentGraphicsDevice().CopyRectScaled(source, PixelRect{sx, sy, sw, sh}, destination,
                                                                      PixelRect{dx, dy, dw, dh}, colourKey)
                            : CurrentGraphicsDevice().CopyRect(source, sx, sy, destination, dx, dy, std::min(sw, dw),
                                                               std::min(sh, dh), colourKey);
  destination->kind &= ~Surface::kVideoCopyCurrent;
  return result;
}

int RefreshSurface(Surface* surface, std::int32_t fromKind, std::int32_t toKind) {
  if (surface == nullptr) return -1;
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  if (device.GetD3DDevice() == nullptr) {
    SetError(-1, "No HW device available for refresh.");
    return -1;
  }
  // Copies run only within a pair, in either direction: 1 with 2, or 4 with 8. A mixed request
  // such as 1 to 4 is refused before the device is asked.
  const bool plain = (fromKind == 1 && toKind == 2) || (fromKind == 2 && toKind == 1);
  const bool texture = (fromKind == 4 && toKind == 8) || (fromKind == 8 && toKind == 4);
  if (!plain && !texture) {
    SetError(-1, "Invalid src and/or dest surface flags for refresh.");
    return -1;
  }
  if (plain ? device.RefreshSurface(surface, fromKind, toKind) != 0
            : device.RefreshTexture(surface, fromKind, toKind) != 0) {
    SetError(-1, plain ? "HW error during surface refresh." : "HW error during texture refresh.");
    return -1;
  }
  // Reached only after the device reported success. BlitSurface and CopySurfaceRect clear this
  // mark when they change pixels.
  surface->kind |= Surface::kVideoCopyCurrent;
  return 0;
}

int SaveSurface(Surface* surface, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                const char* path, std::int32_t imageType) {
  return CurrentGraphicsDevice().SaveScreenshot(surface, x, y, width, height, path, imageType);
}

namespace {

// The object of the first kind of the pair the kind word (or, at 0, the
// surface's own kinds) names.
SurfaceObject* PairObject(Surface* surface, std::uint32_t kind, std::uint32_t first, std::uint32_t second) {
  if (surface == nullptr) return nullptr;
  // Only the low eight bits choose an object. A word such as 0x100 has none of them set, so it
  // falls back to the surface's own kinds just as 0 does.
  const std::uint32_t bits = (kind & 0xFF) != 0 ? kind & 0xFF : surface->kind;
  if ((bits & first) != 0) return surface->Object(first);
  if ((bits & second) != 0) return surface->Object(second);
  return nullptr;
}

// Unlike PairObject, this has no fallback to the surface's kinds: a kind word naming neither of
// the pair stores nothing. With both bits set only the first slot is written. The previous pointer
// is overwritten without being released here, and surface->kind stays as it was.
void SetPairObject(Surface* surface, SurfaceObject* object, std::uint32_t kind, std::uint32_t first,
                   std::uint32_t second) {
  if (surface == nullptr) return;
  if ((kind & first) != 0) {
    *surface->Slot(first) = object;
  } else if ((kind & second) != 0) {
    *surface->Slot(second) = object;
  }
}

}  // namespace

// When both kinds are named, the system object is returned, even if its slot holds null.
SurfaceObject* GetSurfaceHandle(Surface* surface, std::uint32_t kind) {
  return PairObject(surface, kind, Surface::kSystemSurface, Surface::kVideoSurface);
}

SurfaceObject* GetTextureHandle(Surface* surface, std::uint32_t kind) {
  return PairObject(surface, kind, Surface::kSystemTexture, Surface::kVideoTexture);
}

// A surface without the kCubeTexture bit gives null even if it holds a texture object.
SurfaceObject* GetRenderTargetTexture(Surface* surface, std::uint32_t kind) {
  if (surface == nullptr || (surface->kind & Surface::kCubeTexture) == 0) return nullptr;
  return GetTextureHandle(surface, kind);
}

void SetSurfaceHandle(Surface* surface, SurfaceObject* object, std::uint32_t kind) {
  SetPairObject(surface, object, kind, Surface::kSystemSurface, Surface::kVideoSurface);
}

void SetTextureHandle(Surface* surface, SurfaceObject* object, std::uint32_t kind) {
  SetPairObject(surface, object, kind, Surface::kSystemTexture, Surface::kVideoTexture);
}
