/*
 * Computes where the overlay's bars go, what its text line says and which colour it takes, and
 * draws nothing itself. The three functions are independent and keep no state.
 */
#include "gfxdevice/debugoverlay.h"

#include <cstdio>

namespace {

// Each product is truncated before it is added.
std::int32_t Part(std::int32_t size, float fraction) { return static_cast<std::int32_t>(size * fraction); }

}  // namespace

DebugOverlayLayout LayoutDebugOverlayRects(std::int32_t left, std::int32_t top, std::int32_t width,
                                           std::int32_t height, float x, float y) {
  DebugOverlayLayout layout;
  DeviceRect& background = layout.background;
  background.left = left + Part(width, x);
  background.top = top + Part(height, y);
  // Measured from the truncated left edge, so the bar keeps its width wherever it stands: 1920 *
  // 0.0834 = 160.128 gives 160 pixels.
  background.right = background.left + Part(width, 0.0834f);
  background.bottom = background.top + Part(height, 0.02f);
  DeviceRect& frame = layout.frameBar;
  frame.left = left + Part(width, x + 0.002f);
  frame.top = top + Part(height, y + 0.002f);
  frame.right = frame.left + Part(width, 0.08f);
  frame.bottom = frame.top + Part(height, 0.01f);
  // The memory bar shares the frame bar's rectangle; the creation mark below takes its left and
  // right edges.
  layout.memoryBar = frame;
  DeviceRect& mark = layout.creationMark;
  mark.left = frame.left;
  mark.top = top + Part(height, y + 0.0128f);
  mark.right = frame.right;
  mark.bottom = mark.top + Part(height, 0.004f);
  return layout;
}

std::string FormatDebugOverlayLine(std::uint64_t freeBytes, std::int32_t evictionCreations,
                                   std::int32_t textureUploads, std::int32_t geometryCopies,
                                   std::int32_t resourceCreations) {
  char line[96];
  // The precision pads each group with zeros, so 5 bytes print as 000,000,005.
  std::snprintf(line, sizeof line, "%3.3llu,%3.3llu,%3.3llu.%d.%d.%d.%d",
                static_cast<unsigned long long>(freeBytes / 1000000),
                static_cast<unsigned long long>(freeBytes / 1000 % 1000),
                static_cast<unsigned long long>(freeBytes % 1000), evictionCreations, textureUploads, geometryCopies,
                resourceCreations);
  return line;
}

std::uint32_t DebugOverlayColour(std::int32_t reduction, std::uint32_t first) {
  // Negative reductions count as 0, and those above 2 stay red.
  return reduction <= 0 ? first : reduction == 1 ? 0xFFFF00u : 0xFF0000u;
}
