#pragma once
// Bitmap font images for tests: a grid of cells in magenta on black with a
// yellow end marker in a cell's top row where its glyph ends, the three
// reference pixels in place, written as a BMP.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gfxdevice/imagefile.h"

struct BitmapFontImage {
  static constexpr std::uint32_t kGrid = 0xFFFF00FFu;
  static constexpr std::uint32_t kBackground = 0xFF000000u;
  static constexpr std::uint32_t kMarker = 0xFFFFFF00u;

  std::int32_t width = 161;
  std::int32_t height = 161;
  std::int32_t pitch = 16;
  bool gridInFirstRow = true;
  // Glyph widths by cell index (a marker at that distance, the glyph inked
  // in `ink` before it); cells not listed have no marker and no ink.
  std::map<std::int32_t, std::int32_t> glyphWidths;
  std::uint32_t ink = 0xFFFF0000u;

  std::vector<std::uint32_t> Pixels() const {
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kBackground);
    auto at = [&](std::int32_t x, std::int32_t y) -> std::uint32_t& {
      return argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    };
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        const bool line = x % pitch == 0 || y % pitch == 0;
        if (line && (gridInFirstRow || (y != 1 && x != 1))) at(x, y) = kGrid;
      }
    }
    const std::int32_t columns = width / pitch;
    for (const auto& [cell, glyphWidth] : glyphWidths) {
      const std::int32_t x0 = (cell % columns) * pitch + 1;
      const std::int32_t y0 = (cell / columns) * pitch + 1;
      for (std::int32_t y = y0 + 1; y < y0 + pitch - 1; ++y) {
        for (std::int32_t x = x0; x < x0 + glyphWidth; ++x) at(x, y) = ink;
      }
      at(x0 + glyphWidth, y0) = kMarker;
    }
    at(width - 1, height - 2) = kGrid;
    at(width - 2, height - 2) = kBackground;
    at(width - 3, height - 2) = kMarker;
    return argb;
  }

  std::string Bmp() const {
    const std::vector<std::uint8_t> bytes = EncodePicture(PictureFormat::kBmp, Pixels(), width, height);
    return std::string(bytes.begin(), bytes.end());
  }
};
