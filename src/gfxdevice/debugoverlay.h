#pragma once
// The debug overlay's layout and its text line: the rectangles of the bar
// mode in pixels from the screen and the overlay's two screen fractions, and
// free texture memory with the four resource counters as one line.
#include <cstdint>
#include <string>

#include "gfxdevice/devicerect.h"

struct DebugOverlayLayout {
  DeviceRect background;
  DeviceRect frameBar;
  DeviceRect memoryBar;
  DeviceRect creationMark;
};

DebugOverlayLayout LayoutDebugOverlayRects(std::int32_t left, std::int32_t top, std::int32_t width,
                                           std::int32_t height, float x, float y);
// "001,234,567.a.b.c.d" for 1234567 bytes and the counters a to d.
std::string FormatDebugOverlayLine(std::uint64_t freeBytes, std::int32_t evictionCreations,
                                   std::int32_t textureUploads, std::int32_t geometryCopies,
                                   std::int32_t resourceCreations);
// The overlay's colour for a texture reduction: 0 the first colour, 1
// yellow, 2 red.
std::uint32_t DebugOverlayColour(std::int32_t reduction, std::uint32_t first);
