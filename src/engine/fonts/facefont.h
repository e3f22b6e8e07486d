#pragma once
// Fonts from type faces: the face is rasterised once into the font's glyph
// texture, or written out as a bitmap font image (a grid of cells with end
// markers) that the bitmap font reader takes back.
#include <cstdint>
#include <vector>

struct Font;
namespace platform {
class FontFace;
}

// The side of the glyph texture for a point size (256 to 2048).
std::int32_t FaceTextureSide(std::int32_t pointSize);
// Turns the face's pixels (0x00RRGGBB) into texels by the font's colours
// and its white-on-clear (0x8000) or black-on-clear (0x10000) bits.
std::uint32_t FaceTexel(const Font& font, std::uint32_t pixel);
// Rasterises characters 32 .. charLimit - 1 into a texture of the font's
// name and fills the glyph records: 0, or -1 with the engine's last error.
int RenderGdiFont(Font& font, platform::FontFace& face);

// A bitmap font image of the face (10 x 10 cells, or 14 x 2 for the digits
// set), its pixels before the texel conversion.
struct FaceFontGrid {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first
};
FaceFontGrid DrawFaceFontGrid(const Font& font, platform::FontFace& face);
// Writes the grid, converted to texels, as a DDS file at path: 0, or -1 with
// the engine's last error.
int ExportGdiFont(Font& font, platform::FontFace& face, const char* path);
