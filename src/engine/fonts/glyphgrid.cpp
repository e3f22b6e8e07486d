/*
 * Turns the picture of a font into glyph records. Three sample pixels give the colours, the first
 * grid pixel across and down gives the cell pitch, and a walk over the cells then fills one record
 * each. The font is written only once both pitches are known. The service colours are wiped from
 * the image last, because the cell walk still reads the markers.
 */
#include "engine/fonts/glyphgrid.h"

#include <algorithm>

#include "foundation/engine/font.h"

namespace {

std::uint32_t Pixel(const std::vector<std::uint32_t>& argb, std::int32_t width, std::int32_t x, std::int32_t y) {
  return argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

// The first grid pixel along row 1 (across) or column 1 (down), from 1 on;
// 0 when there is none.
std::int32_t FirstGridPixel(const std::vector<std::uint32_t>& argb, std::int32_t width, std::int32_t length,
                            bool across, std::uint32_t grid) {
  // Starts at 1 to step past the line at 0, so the index found is also the pitch: lines at columns
  // 0 and 16 give 16.
  for (std::int32_t n = 1; n < length; ++n) {
    if (Pixel(argb, width, across ? n : 1, across ? 1 : n) == grid) return n;
  }
  return 0;
}

}  // namespace

bool ScanGlyphGrid(Font& font, std::vector<std::uint32_t>& argb, std::int32_t width, std::int32_t height,
                   std::int32_t textureWidth, std::int32_t textureHeight) {
  // The samples reach back to width - 3 and height - 2, and the pitch search reads row 1 and
  // column 1, so smaller images would be read out of bounds.
  if (width < 3 || height < 2 || argb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return false;
  }
  const std::uint32_t grid = Pixel(argb, width, width - 1, height - 2);
  const std::uint32_t background = Pixel(argb, width, width - 2, height - 2);
  const std::uint32_t marker = Pixel(argb, width, width - 3, height - 2);
  const std::int32_t across = FirstGridPixel(argb, width, width, true, grid);
  const std::int32_t down = FirstGridPixel(argb, width, height, false, grid);
  // A pitch of 1 leaves cells without an interior.
  if (across < 2 || down < 2) return false;
  font.gridColor = grid;
  font.markerColor = marker;
  font.cellWidth = across;
  font.cellHeight = down;
  // Each pitch was found inside the image, so both counts are at least 1 and the division by
  // columns below is defined.
  font.columns = width / across;
  font.rows = height / down;
  const std::int32_t cells = std::min(font.columns * font.rows, Font::kGlyphCount);
  font.charLimit = std::min(font.columns * font.rows + Font::kFirstCharacter, Font::kGlyphCount);
  const float w = static_cast<float>(std::max(textureWidth, 1));
  const float h = static_cast<float>(std::max(textureHeight, 1));
  // Record i belongs to character i + kFirstCharacter; both the record count and the character
  // limit can end the walk.
  for (std::int32_t i = 0; i < cells && i + Font::kFirstCharacter < font.charLimit; ++i) {
    const std::int32_t x0 = (i % font.columns) * across + 1;
    const std::int32_t y0 = (i / font.columns) * down + 1;
    std::int32_t glyphWidth = across - 1;
    // With a pitch of 16 and 8 columns, cell 9 starts at x0 = 17; a marker at x = 24 makes the
    // glyph 7 wide, no marker leaves 15.
    for (std::int32_t x = x0; x < x0 + across - 1 && x < width; ++x) {
      if (Pixel(argb, width, x, y0) == marker) {
        glyphWidth = x - x0;
        break;
      }
    }
    GlyphRecord& glyph = font.glyphs[i];
    glyph.x = static_cast<std::int16_t>(std::min(x0, 32767));
    glyph.y = static_cast<std::int16_t>(std::min(y0, 32767));
    glyph.width = static_cast<std::uint8_t>(std::min(glyphWidth, 255));
    glyph.height = static_cast<std::uint8_t>(std::min(down - 1, 255));
    glyph.uLeft = static_cast<float>(x0) / w;
    glyph.vTop = static_cast<float>(y0) / h;
    // The right and bottom coordinates span the whole cell up to the next grid line, whatever the
    // glyph's own width.
    glyph.uRight = static_cast<float>(x0 - 1 + across) / w;
    glyph.vBottom = static_cast<float>(y0 - 1 + down) / h;
  }
  for (std::uint32_t& pixel : argb) {
    if (pixel == grid || pixel == background || pixel == marker) pixel = 0;
  }
  // Decoded images are 32-bit: the key is the background's alpha bits.
  font.keyColor = background & 0xFF000000u;
  return true;
}
