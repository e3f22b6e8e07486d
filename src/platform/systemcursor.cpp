/*
 * Wraps SDL mouse cursors and draws the built-in pictures in code, pixel by pixel.
 * BuiltInCursorImage yields a plain image without touching SDL; FromImage turns such an image into
 * a SystemCursor, which owns the SDL cursor until it is destroyed. The other calls act on the
 * desktop cursor, and each first checks that SDL video is running.
 */
#include "platform/systemcursor.h"

#include <SDL.h>

#include <cstdlib>

namespace platform {
namespace {

constexpr std::int32_t kBuiltInSize = 32;
constexpr std::uint32_t kOutline = 0xFF000000u;
constexpr std::uint32_t kFill = 0xFFFFFFFFu;

bool HasVideo() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// Whether a pixel of a built-in picture is on its outline (o) or inside (i).
char BuiltInPixel(int picture, int x, int y) {
  switch (picture) {
    case 0:  // arrow: a right triangle down the left edge
      // Row y covers columns 0 to y: row 5 has outline at 0 and 5 and fill at 1 to 4, and row 20
      // is all outline.
      if (x > y || y > 20) return ' ';
      return (x == 0 || x == y || y == 20) ? 'o' : 'i';
    case 1: {  // busy: a ring
      // Squared distances avoid a root: the ring spans radius 6 to 12, with outline beyond 11 and
      // below 7.
      const int dx = x - 15, dy = y - 15, d = dx * dx + dy * dy;
      if (d > 144 || d < 36) return ' ';
      return (d > 121 || d < 49) ? 'o' : 'i';
    }
    case 2:  // hand: a pointing finger over a palm
      // The finger has no bottom edge and the palm no top edge, so their fills join between rows
      // 12 and 13.
      if (x >= 10 && x <= 14 && y <= 12) return (x == 10 || x == 14 || y == 0) ? 'o' : 'i';
      if (x >= 6 && x <= 22 && y > 12 && y <= 26) return (x == 6 || x == 22 || y == 26) ? 'o' : 'i';
      return ' ';
    default:  // cross
      if ((x >= 14 && x <= 17) || (y >= 14 && y <= 17)) return (x == 14 || x == 17 || y == 14 || y == 17) ? 'o' : 'i';
      return ' ';
  }
}

}  // namespace

SystemCursor::~SystemCursor() {
  if (cursor_ != nullptr) SDL_FreeCursor(cursor_);
}

std::unique_ptr<SystemCursor> SystemCursor::FromImage(const CursorImage& image) {
  if (!HasVideo() || image.width <= 0 || image.height <= 0) return nullptr;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return nullptr;
  for (std::int32_t row = 0; row < image.height; ++row) {
    // Rows are stepped by the surface's pitch, which may exceed width x 4 bytes. The image must
    // hold width x height pixels, as the loop doesn't check.
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + row * surface->pitch);
    for (std::int32_t x = 0; x < image.width; ++x) out[x] = image.argb[static_cast<std::size_t>(row * image.width + x)];
  }
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
  SDL_FreeSurface(surface);
  if (cursor == nullptr) return nullptr;
  return std::unique_ptr<SystemCursor>(new SystemCursor(cursor));
}

void SystemCursor::Select() const {
  if (HasVideo()) SDL_SetCursor(cursor_);
}

CursorImage BuiltInCursorImage(int picture) {
  CursorImage image;
  image.width = kBuiltInSize;
  image.height = kBuiltInSize;
  image.argb.assign(static_cast<std::size_t>(kBuiltInSize * kBuiltInSize), 0);
  for (int y = 0; y < kBuiltInSize; ++y)
    for (int x = 0; x < kBuiltInSize; ++x) {
      const char p = BuiltInPixel(picture, x, y);
      if (p != ' ') image.argb[static_cast<std::size_t>(y * kBuiltInSize + x)] = p == 'o' ? kOutline : kFill;
    }
  // The hot spot is the middle of the ring or cross; for the hand it is the fingertip, column 12
  // of the finger's 10 to 14.
  if (picture == 1 || picture == 3) image.hotX = image.hotY = 15;
  if (picture == 2) image.hotX = 12;
  return image;
}

void SetSystemCursorVisible(bool visible) {
  if (HasVideo()) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// Without video the cursor counts as visible.
bool IsSystemCursorVisible() { return !HasVideo() || SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

void WarpSystemCursor(std::int32_t x, std::int32_t y) {
  if (HasVideo()) SDL_WarpMouseGlobal(x, y);
}

}  // namespace platform
