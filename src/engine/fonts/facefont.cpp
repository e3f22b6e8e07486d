/*
 * Draws the characters of a type face in the font's key and ink colours, turns those pixels into
 * texels, and puts the result in a glyph texture or an image file. Both routes share the same
 * steps: measure the largest extent, fill backgrounds with the key colour, let the face draw over
 * them, then convert every pixel through FaceTexel. RenderGdiFont packs characters by their own
 * advance and records where each one went, while ExportGdiFont lays them out in equal square cells
 * and leaves the glyph records alone. The conversion must come last, because it recognises
 * background and ink by their exact colours.
 */
#include "engine/fonts/facefont.h"

#include <algorithm>
#include <cmath>

#include "foundation/engine/font.h"
#include "foundation/engine/texture.h"
#include "foundation/text/lasterror.h"
#include "engine/textures/textureops.h"
#include "gfxdevice/ddsfile.h"
#include "gfxdevice/pixelconvert.h"
#include "gfxdevice/vorngraphicsdevice.h"
#include "platform/atomicfile.h"
#include "platform/fontface.h"

namespace {

// These bits have the same values as their namesakes in fontbits and are tested on font.flags, so
// a change there must be made here too.
constexpr std::uint32_t kWhiteOnClear = 0x8000;
constexpr std::uint32_t kBlackOnClear = 0x10000;
constexpr std::uint32_t kDigitsOnly = 0x80000;
constexpr std::uint32_t kSixteenBit = 0x100000;
constexpr std::int32_t kArgb32Code = 8;
constexpr std::int32_t kArgb16Code = 3;
constexpr std::uint32_t kGridMagenta = 0xFF00FF;
constexpr std::uint32_t kMarkerYellow = 0xFFFF00;

// The limit is exclusive: 58 is one past '9' (57), so a digits font covers 32 to 57, and 127 ends
// the full set at 126.
std::int32_t CharLimitOf(const Font& font) { return (font.flags & kDigitsOnly) != 0 ? 58 : 127; }

// The largest extent over the font's characters: the advance taken as an
// 8-bit value, and the line height.
void LargestExtent(platform::FontFace& face, std::int32_t charLimit, std::int32_t* width, std::int32_t* height) {
  *width = 1;
  *height = 1;
  // Both results start at 1, so later divisions by the cell size never meet zero. The mask keeps
  // only the low byte of the advance: 10 stays 10, but 260 counts as 4.
  for (std::int32_t c = Font::kFirstCharacter; c < charLimit; ++c) {
    const platform::CharacterMetrics metrics = face.Metrics(static_cast<std::uint8_t>(c));
    *width = std::max(*width, metrics.advance & 0xFF);
    *height = std::max(*height, metrics.lineHeight);
  }
}

// The rectangle is clipped to the picture, so callers may pass one that sticks out: x = -2 with w
// = 5 fills columns 0 to 2. The pitch counts pixels, not bytes, and is also the right-hand limit.
void FillRect(std::vector<std::uint32_t>& pixels, std::int32_t pitch, std::int32_t rows, std::int32_t x,
              std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t colour) {
  for (std::int32_t row = std::max(y, 0); row < std::min(y + h, rows); ++row) {
    for (std::int32_t col = std::max(x, 0); col < std::min(x + w, pitch); ++col) {
      pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(pitch) + static_cast<std::size_t>(col)] =
          colour;
    }
  }
}

// The converted texels written into a system texture's pixels (when the
// device keeps them) in its format.
void WriteTexels(Surface& surface, const std::vector<std::uint32_t>& argb, std::int32_t width, std::int32_t height,
                 std::int32_t code) {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  const std::int32_t pitch = device.LockSurface(&surface, 0, Surface::kSystemTexture, 0);
  // Without a lock there is nowhere to write, so the texels are dropped without an error and the
  // caller is not told.
  if (pitch == 0 || surface.lockPointer == nullptr) return;
  ArgbToPixels(code, argb.data(), width, height, static_cast<std::uint8_t*>(surface.lockPointer),
               static_cast<std::uint64_t>(pitch));
  device.UnlockSurface(&surface, 0, Surface::kSystemTexture, 0);
  // The system pixels have just changed, so the mark that the video copy matches them has to go.
  surface.kind &= ~Surface::kVideoCopyCurrent;
}

std::vector<std::uint32_t> ConvertAll(const Font& font, const std::vector<std::uint32_t>& pixels) {
  std::vector<std::uint32_t> texels(pixels.size());
  std::transform(pixels.begin(), pixels.end(), texels.begin(),
                 [&font](std::uint32_t pixel) { return FaceTexel(font, pixel); });
  return texels;
}

}  // namespace

// The limits belong to the smaller size: 56 points still gives 1024 and 57 gives 2048. Zero and
// negative sizes give 256.
std::int32_t FaceTextureSide(std::int32_t pointSize) {
  if (pointSize > 56) return 2048;
  if (pointSize > 28) return 1024;
  if (pointSize > 20) return 512;
  return 256;
}

// Key and ink are matched exactly, with the top byte ignored, and key is tested first, so it wins
// when the two colours are equal. Any other pixel, such as a smoothed edge, gets its luminance as
// alpha.
std::uint32_t FaceTexel(const Font& font, std::uint32_t pixel) {
  const std::uint32_t rgb = pixel & 0xFFFFFFu;
  const std::uint32_t key = font.keyColor & 0xFFFFFFu;
  const std::uint32_t ink = font.color & 0xFFFFFFu;
  const std::uint32_t red = (rgb >> 16) & 0xFFu;
  const std::uint32_t green = (rgb >> 8) & 0xFFu;
  const std::uint32_t blue = rgb & 0xFFu;
  // Pure red 0xFF0000 gives 0.3 x 255 = 76.5, cut to 76 (0x4C). The texel is then 0x4C4C4C4C for
  // white on clear, 0x4C000000 for black on clear and 0x4CFF0000 with neither bit.
  const auto luminance = static_cast<std::uint32_t>(
      std::min(255.0, 0.3 * static_cast<double>(red) + 0.59 * static_cast<double>(green) + 0.11 * blue));
  const bool white = (font.flags & kWhiteOnClear) != 0;
  const bool black = (font.flags & kBlackOnClear) != 0;
  if (white) {
    if (rgb == key) return 0x00000000u;
    if (rgb == ink) return 0xFFFFFFFFu;
  } else if (black) {
    // Clear texels carry white here and black in the white-on-clear case; only the alpha of 0 is
    // the same.
    if (rgb == key) return 0x00FFFFFFu;
    if (rgb == ink) return 0xFF000000u;
  }
  if (white || black) {
    const std::uint32_t level = black ? (luminance == 0 ? 1u : 0u) : luminance;
    return luminance << 24 | level << 16 | level << 8 | level;
  }
  if (rgb == key) return rgb;
  if (rgb == ink) return 0xFF000000u | rgb;
  return luminance << 24 | rgb;
}

// Sets charLimit, the cell size and the glyph records as well as the texture. If the texture
// cannot be made, it returns before any of these except charLimit has changed.
int RenderGdiFont(Font& font, platform::FontFace& face) {
  const std::int32_t side = FaceTextureSide(font.pointSize);
  const bool digits = (font.flags & kDigitsOnly) != 0;
  const std::int32_t texWidth = side;
  const std::int32_t texHeight = digits ? side / 4 : side;
  font.charLimit = CharLimitOf(font);
  const std::int32_t code = (font.flags & kSixteenBit) != 0 ? kArgb16Code : kArgb32Code;
  Texture* texture = nullptr;
  if (CreateTexture(&texture, font.name, texWidth, texHeight, code, 1, Surface::kSystemTexture, 0) != 0) {
    SetError(-1, "Error creating scanning texture for font %s", font.name);
    return -1;
  }
  // Both fields point to the same object, so whoever frees the font must release only one of them.
  font.glyphTexture = texture;
  font.glyphSurface = texture;
  // The cell size has to be known before the loop, which uses it to decide when a row or the
  // texture is full.
  LargestExtent(face, font.charLimit, &font.cellWidth, &font.cellHeight);

  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(texWidth) * static_cast<std::size_t>(texHeight), 0u);
  const float w = static_cast<float>(texWidth);
  const float h = static_cast<float>(texHeight);
  std::int32_t x = 0;
  std::int32_t y = 0;
  for (std::int32_t c = Font::kFirstCharacter; c < font.charLimit; ++c) {
    const platform::CharacterMetrics metrics = face.Metrics(static_cast<std::uint8_t>(c));
    const std::int32_t cx = metrics.advance;
    const std::int32_t cy = metrics.lineHeight;
    // The gap is 0.3 of the line height rounded up, and it is added twice: a line height of 16
    // gives 5, so an advance of 10 moves x on by 20.
    const auto pad = static_cast<std::int32_t>(std::ceil(static_cast<double>(cy) * 0.3));
    GlyphRecord& glyph = font.glyphs[c - Font::kFirstCharacter];
    // Bearings are held to the signed byte range before the cast, so a large value ends at -128 or
    // 127 instead of wrapping round.
    glyph.leadingBearing = static_cast<std::int8_t>(std::clamp(static_cast<std::int32_t>(metrics.a), -128, 127));
    glyph.trailingBearing = static_cast<std::int8_t>(std::clamp(static_cast<std::int32_t>(metrics.c), -128, 127));
    // The test uses the widest cell, not this character's advance, so a row may end early but a
    // character of up to that width is not split.
    if (x + font.cellWidth > texWidth) {
      x = 0;
      y += cy + 1;
    }
    // Characters that no longer fit keep an empty record.
    if (y + font.cellHeight > texHeight) continue;
    // Only the character's own advance is filled with the key colour. The gaps keep pixel value 0
    // and are converted as black.
    FillRect(pixels, texWidth, texHeight, x, y, cx, font.cellHeight, font.keyColor & 0xFFFFFFu);
    face.Draw(static_cast<std::uint8_t>(c), pixels.data(), texWidth, x, y, x, y, std::min(x + cx, texWidth),
              std::min(y + font.cellHeight, texHeight), font.color & 0xFFFFFFu);
    // A negative c means the character reaches past its advance, so the width grows by that much:
    // advance 10 with c = -2 gives 12. A positive c changes nothing.
    const std::int32_t width = std::clamp(cx - std::min(static_cast<std::int32_t>(metrics.c), 0), 0, 255);
    glyph.x = static_cast<std::int16_t>(x);
    glyph.y = static_cast<std::int16_t>(y);
    glyph.height = static_cast<std::uint8_t>(std::clamp(cy, 0, 255));
    glyph.width = static_cast<std::uint8_t>(width);
    // Texture coordinates are fractions of the whole texture, taken from the clamped width and
    // height so that they agree with the record's pixel size.
    glyph.uLeft = static_cast<float>(x) / w;
    glyph.vTop = static_cast<float>(y) / h;
    glyph.uRight = static_cast<float>(x + width) / w;
    glyph.vBottom = static_cast<float>(y + glyph.height) / h;
    x += cx + 2 * pad;
  }
  // These counts follow from the largest cell. The characters were packed by advance, so their
  // places come from the glyph records and not from columns and rows.
  font.columns = texWidth / std::max(font.cellWidth, 1);
  font.rows = texHeight / std::max(font.cellHeight, 1);
  WriteTexels(*texture, ConvertAll(font, pixels), texWidth, texHeight, code);
  return 0;
}

FaceFontGrid DrawFaceFontGrid(const Font& font, platform::FontFace& face) {
  const bool digits = (font.flags & kDigitsOnly) != 0;
  const std::int32_t columns = digits ? 14 : 10;
  const std::int32_t rows = digits ? 2 : 10;
  const std::int32_t charLimit = CharLimitOf(font);
  std::int32_t extentW = 0;
  std::int32_t extentH = 0;
  LargestExtent(face, charLimit, &extentW, &extentH);
  // Cells are square, and each has a one-pixel line before it, with one more line closing the
  // grid: s = 15 with 10 columns gives a width of 16 x 10 + 1 = 161.
  const std::int32_t s = std::max(extentW, extentH);
  FaceFontGrid grid;
  grid.width = (s + 1) * columns + 1;
  grid.height = (s + 1) * rows + 1;
  grid.pixels.assign(static_cast<std::size_t>(grid.width) * static_cast<std::size_t>(grid.height), 0u);
  // Both loops run to the count itself, so the closing line at the bottom and right is drawn too.
  for (std::int32_t r = 0; r <= rows; ++r) FillRect(grid.pixels, grid.width, grid.height, 0, r * (s + 1), grid.width, 1, kGridMagenta);
  for (std::int32_t c = 0; c <= columns; ++c) FillRect(grid.pixels, grid.width, grid.height, c * (s + 1), 0, 1, grid.height, kGridMagenta);
  for (std::int32_t i = 0; i < columns * rows; ++i) {
    const std::int32_t cellX = (i % columns) * (s + 1) + 1;
    const std::int32_t cellY = (i / columns) * (s + 1) + 1;
    FillRect(grid.pixels, grid.width, grid.height, cellX, cellY, s, s, font.keyColor & 0xFFFFFFu);
    const std::int32_t c = i + Font::kFirstCharacter;
    // The grid has more cells than characters: 100 cells reach 131 and 28 cells reach 59. The
    // cells left over stay in the key colour.
    if (c > charLimit) continue;
    face.Draw(static_cast<std::uint8_t>(c), grid.pixels.data(), grid.width, cellX, cellY, cellX, cellY, cellX + s,
              cellY + s, font.color & 0xFFFFFFu);
    const platform::CharacterMetrics metrics = face.Metrics(static_cast<std::uint8_t>(c));
    // The three parts add up to the advance, marked by a yellow pixel in the cell's top row: 1 + 8
    // + 1 marks column 10. An end outside the cell gets no marker, which keeps the grid lines
    // whole.
    const std::int32_t end = static_cast<std::int32_t>(metrics.a) + static_cast<std::int32_t>(metrics.b) +
                             static_cast<std::int32_t>(metrics.c);
    if (end >= 0 && end < s) FillRect(grid.pixels, grid.width, grid.height, cellX + end, cellY, 1, 1, kMarkerYellow);
  }
  // This extra marker sits in the bottom row of the last cell, one pixel in from its right edge.
  // That cell never holds a character, since its code lies past charLimit in both layouts.
  FillRect(grid.pixels, grid.width, grid.height, grid.width - 3, grid.height - 2, 1, 1, kMarkerYellow);
  return grid;
}

int ExportGdiFont(Font& font, platform::FontFace& face, const char* path) {
  const FaceFontGrid grid = DrawFaceFontGrid(font, face);
  const std::vector<std::uint32_t> texels = ConvertAll(font, grid.pixels);
  DdsImage dds;
  dds.width = grid.width;
  dds.height = grid.height;
  dds.formatCode = kArgb32Code;
  dds.pixels.emplace_back(texels.size() * 4);
  ArgbToPixels(kArgb32Code, texels.data(), grid.width, grid.height, dds.pixels[0].data(),
               static_cast<std::uint64_t>(grid.width) * 4);
  const std::vector<std::uint8_t> bytes = WriteDds(dds);
  // The order matters: the file is written only once the image has been encoded and the path is
  // known not to be null. All three failures report the same error.
  if (bytes.empty() || path == nullptr || !platform::WriteFileAtomically(path, bytes)) {
    SetError(-1, "Error creating scanning texture for font %s", font.name);
    return -1;
  }
  return 0;
}
