// Bitmap font images come with mods: decoding one and reading its glyph grid
// must never crash, read past the pixels or hang, and every glyph it
// records lies inside the image, below the 256 characters.
#include <cstdint>
#include <vector>

#include "engine/fonts/glyphgrid.h"
#include "foundation/engine/font.h"
#include "gfxdevice/imagefile.h"

namespace {
constexpr std::int32_t kMaxSide = 1024;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint32_t> argb;
  PictureInfo info;
  if (!DecodePicture(data, size, kMaxSide, argb, &info)) return 0;
  Font font;
  if (!ScanGlyphGrid(font, argb, info.width, info.height, info.width, info.height)) return 0;
  if (font.charLimit > Font::kGlyphCount) __builtin_trap();
  for (std::int32_t c = Font::kFirstCharacter; c < font.charLimit; ++c) {
    const GlyphRecord& glyph = font.glyphs[c - Font::kFirstCharacter];
    if (glyph.x < 0 || glyph.y < 0 || glyph.x >= info.width || glyph.y >= info.height) __builtin_trap();
  }
  return 0;
}
