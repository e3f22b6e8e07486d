// Fonts of the scene engine on the null device: bitmap font images read into
// glyph records (pitch, cells, markers, damaged grids), sharing by name,
// blit mode on small-texture devices, measuring, shadows, the upper half of
// the character set, and faces rasterised through the type-face layer; on GL
// the drawn glyphs land where their records say.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bitmapfontimage.h"
#include "engine/fonts/facefont.h"
#include "engine/fonts/fontops.h"
#include "engine/polygons/polygonops.h"
#include "engine/textures/textureops.h"
#include "foundation/engine/enginestartparams.h"
#include "foundation/enginestatefixture.h"
#include "gfxdevice/adapterinfo.h"
#include "gfxdevice/vorngraphicsdevice.h"
#include "headlessglfolder.h"
#include "platform/fontface.h"

namespace {

// Runs the font code without drawing to a screen. Tests write small font images into the fixture's
// folder, load them and read the resulting Font record directly. Several tests end with fonts
// still loaded, so the teardown has to empty the shared font list; other tests expect
// FontListCount() to be 0.
class NullFontTest : public EngineStateTest {
 protected:
  void TearDown() override {
    // Fonts go first because a font in texture mode still points at its glyph texture; the general
    // texture release comes after them.
    ReleaseAllFonts();
    DestroyAllPolygons();
    ReleaseAllTextures();
    SetTextureLimit(0);
    EngineStateTest::TearDown();
  }
  // Replaces every adapter of the current device with one whose largest texture is side by side
  // pixels. A side of 0 leaves the device with no adapter at all, which is how the teardown undoes
  // a limit set by a test.
  static void SetTextureLimit(std::int32_t side) {
    vornGraphicsDevice& device = CurrentGraphicsDevice();
    while (device.GetAdapterCount() > 0) device.RemoveAdapter(device.GetAdapter(0));
    if (side == 0) return;
    auto adapter = std::make_unique<AdapterInfo>();
    adapter->maxTextureWidth = adapter->maxTextureHeight = side;
    device.AddAdapter(std::move(adapter));
  }
  // Returns null when the load fails, so callers must assert on the result before using it;
  // LastErrorText() then holds the reason. The default flags include 0x10, which the blit test
  // leaves out to get a font without a colour key.
  Font* Load(const std::string& file, const BitmapFontImage& image, std::uint32_t flags = 0x11) {
    MakeFile(file, image.Bmp());
    Font* font = nullptr;
    if (LoadFontSimple(file.c_str(), flags, &font) != 0) return nullptr;
    return font;
  }
};

TEST_F(NullFontTest, TheGridGivesCellsGlyphWidthsAndTheCharacterLimit) {
  struct Case {
    const char* what;
    std::int32_t side, pitch;
    std::int32_t columns, rows, charLimit;
  };
  // Columns are the side divided by the pitch, rounded down, and the character limit is the cell
  // count plus 32, held to 256. For example 161 / 16 gives 10 by 10 cells and 100 + 32 = 132,
  // while 161 / 8 gives 400 cells, which the cap cuts to 256.
  const Case cases[] = {
      {"161 wide, pitch 16", 161, 16, 10, 10, 132},
      {"a grid of 2500 cells stops at 256", 201, 4, 50, 50, 256},
      {"pitch 8 reaches the upper half", 161, 8, 20, 20, 256},
  };
  for (const Case& c : cases) {
    BitmapFontImage image;
    image.width = image.height = c.side;
    image.pitch = c.pitch;
    // Pairs of cell index and marker position: cell 1 is 2 pixels wide, cell 2 has no width, and
    // cell 0 is left unmarked so that it takes the full cell less its grid line.
    image.glyphWidths = {{1, 2}, {2, 0}};
    Font* font = Load("GRID.BMP", image);
    ASSERT_NE(font, nullptr) << c.what << ": " << LastErrorText();
    EXPECT_EQ(font->columns, c.columns) << c.what;
    EXPECT_EQ(font->rows, c.rows) << c.what;
    EXPECT_EQ(font->charLimit, c.charLimit) << c.what;
    EXPECT_EQ(font->cellWidth, c.pitch) << c.what;
    EXPECT_EQ(font->glyphs[1].width, 2) << c.what;
    EXPECT_EQ(font->glyphs[2].width, 0) << c.what << ": a marker on the first pixel";
    EXPECT_EQ(font->glyphs[0].width, c.pitch - 1) << c.what << ": no marker";
    EXPECT_EQ(font->glyphs[0].height, c.pitch - 1) << c.what;
    // The extra pixel steps over the grid line: at pitch 16 the second row's glyphs start at y =
    // 17.
    EXPECT_EQ(font->glyphs[c.columns].y, c.pitch + 1) << c.what << ": the second row of cells";
    // Each case reuses the name GRID, and fonts are shared by name, so without this release the
    // next case would get the previous case's font.
    ReleaseFont(font);
    EXPECT_EQ(FontListCount(), 0);
  }
}

TEST_F(NullFontTest, DamagedImagesFailTheLoadWithAReason) {
  BitmapFontImage noGrid;
  noGrid.gridInFirstRow = false;
  MakeFile("NOGRID.BMP", noGrid.Bmp());
  // The text opens with the two-letter bitmap signature, so only what follows it shows that the
  // file is no picture.
  MakeFile("JUNK.BMP", "BM not really a picture");
  for (const char* file : {"NOGRID.BMP", "JUNK.BMP", "MISSING.TGA"}) {
    // A non-null start value, never dereferenced, proves that a failed load itself sets the
    // pointer to null.
    Font* font = reinterpret_cast<Font*>(1);
    EXPECT_EQ(LoadFontSimple(file, 0x11, &font), -1) << file;
    EXPECT_EQ(font, nullptr) << file;
    EXPECT_FALSE(LastErrorText().empty()) << file;
  }
  EXPECT_EQ(FontListCount(), 0);
}

TEST_F(NullFontTest, OneNameIsOneFontWhateverTheFolder) {
  BitmapFontImage image;
  MakeFolder("A");
  MakeFolder("B");
  MakeFile("A/SHARED.BMP", image.Bmp());
  MakeFile("B/shared.bmp", image.Bmp());
  Font* first = nullptr;
  Font* second = nullptr;
  ASSERT_EQ(LoadFontSimple("A\\SHARED.BMP", 0x11, &first), 0) << LastErrorText();
  ASSERT_EQ(LoadFontSimple("B\\shared.bmp", 0x11, &second), 0) << LastErrorText();
  // Folder, letter case and extension play no part in the stored name, so the second load returns
  // the first font and raises its count to 2.
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->refCount, 2);
  EXPECT_STREQ(first->name, "SHARED");
  EXPECT_EQ(FindFont("shared"), first);
  EXPECT_EQ(FindFont(nullptr), nullptr);
  EXPECT_EQ(LastErrorText(), "Invalid font name");
  ReleaseFont(first);
  // One reference is left after the first release. The lookups add none of their own, as the
  // second release is enough to drop the font from the list.
  EXPECT_EQ(FindFont("SHARED"), first);
  ReleaseFont(second);
  EXPECT_EQ(FindFont("SHARED"), nullptr);
}

TEST_F(NullFontTest, SmallTextureDevicesDrawByBlits) {
  BitmapFontImage image;
  // The same image makes a texture 256 wide further down, so blitting at this limit is not a
  // matter of the width failing to fit.
  SetTextureLimit(256);
  Font* blit = Load("BLIT.BMP", image, 0x1);
  ASSERT_NE(blit, nullptr) << LastErrorText();
  EXPECT_EQ(blit->flags & Font::kTextureMode, 0u);
  EXPECT_EQ(blit->glyphTexture, nullptr);
  EXPECT_NE(blit->glyphSurface, nullptr);
  EXPECT_EQ(blit->keyColor, 0xFFFFFFFFu) << "no colour key asked";
  SetTextureLimit(2048);
  Font* textured = Load("TEXTURED.BMP", image, 0x1);
  ASSERT_NE(textured, nullptr) << LastErrorText();
  EXPECT_NE(textured->flags & Font::kTextureMode, 0u);
  ASSERT_NE(textured->glyphTexture, nullptr);
  EXPECT_EQ(textured->glyphTexture->width, 256) << "rounded up to a power of two";
  // Glyph 0 begins after the one-pixel grid line and is 15 wide, so its right edge is at pixel 16
  // of the 256.
  EXPECT_FLOAT_EQ(textured->glyphs[0].uRight, 16.0f / 256.0f);
}

TEST_F(NullFontTest, MeasuringShadowsAndTheUpperHalfOfTheCharacterSet) {
  BitmapFontImage small;
  // A cell's index is the character code less 32: "A" is 65, so cell 33.
  small.glyphWidths = {{33, 5}, {34, 7}};  // "A" and "B"
  Font* font = Load("SMALL.BMP", small);
  ASSERT_NE(font, nullptr) << LastErrorText();
  std::int32_t w = -1, h = -1;
  // An empty string still reports the line height, whereas drawing one returns -2 instead of 0.
  EXPECT_EQ(MeasureString(font, "", &w, &h, 0), 0);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 14);
  EXPECT_EQ(DrawString(font, "", 0, 0, nullptr, nullptr, 0), -2);
  EXPECT_EQ(MeasureString(font, "AB", &w, &h, 0), 12);
  font->scaleX = 2.0f;
  font->scaleY = 0.5f;
  MeasureString(font, "AB", &w, &h, 0);
  EXPECT_EQ(w, 24);
  EXPECT_EQ(h, 7);
  // With both flags the font's scales are ignored, giving back the 5 + 7 = 12 by 14 measured
  // before they were set.
  MeasureString(font, "AB", &w, &h, kFontUnscaled | kFontUnscaledHeight);
  EXPECT_EQ(w, 12);
  EXPECT_EQ(h, 14);
  font->scaleX = font->scaleY = 1.0f;
  // Only 100 cells: character 0xE9 has no glyph.
  EXPECT_EQ(MeasureString(font, "\xE9", &w, &h, 0), 0);

  // The level read back is not the one passed in. Both cases fit a doubling per step held to 63: 7
  // gives 64, cut to 63, and 4 gives 8.
  SetFontShadow(font, 0x00050006u, 7);
  std::uint32_t blend = 0;
  std::int32_t level = 0;
  GetFontShadow(font, &blend, &level);
  EXPECT_EQ(blend, 0x00050006u);
  EXPECT_EQ(level, 63);
  SetFontShadow(font, 0x00010002u, 4);
  GetFontShadow(font, &blend, &level);
  EXPECT_EQ(level, 8);
  // A zero top byte in the colour means no blending, not an invisible font; 0x80 there switches
  // the blended flag on.
  SetFontColor(font, 0x00FFFFFFu);
  EXPECT_FALSE(font->Blending());
  SetFontColor(font, 0x80FFFFFFu);
  EXPECT_EQ(font->drawFlags, Font::kBlended);

  BitmapFontImage large;
  large.pitch = 8;
  // 0xE9 is 233, so its cell is 201, beyond the small font's 100. Where char is signed the byte is
  // negative, so the lookup has to read it as unsigned.
  large.glyphWidths = {{0xE9 - 32, 3}};
  Font* wide = Load("LARGE.BMP", large);
  ASSERT_NE(wide, nullptr) << LastErrorText();
  EXPECT_EQ(MeasureString(wide, "\xE9", &w, &h, 0), 3);
}

TEST_F(NullFontTest, AFaceIsRasterisedWithItsOwnMetrics) {
  Font* font = nullptr;
  // No such family exists, yet the load succeeds: the face layer substitutes another face, while
  // the font keeps the requested name.
  ASSERT_EQ(LoadFont("NoSuchFamily.ttf", 24, 400, 0xFFFFFFFFu, 0, 0x11, &font), 0) << LastErrorText();
  EXPECT_STREQ(font->name, "NOSUCHFAMILY");
  EXPECT_EQ(font->flags & 0x3u, 0x3u);
  EXPECT_EQ(font->charLimit, 127);
  ASSERT_NE(font->glyphTexture, nullptr);
  EXPECT_EQ(font->glyphTexture->width, 512);
  EXPECT_NE(font->stateFlags & 0x80u, 0u);
  EXPECT_EQ(font->alphaLevel, 1);

  platform::FaceRequest request;
  request.family = "NOSUCHFAMILY";
  request.pixelHeight = 32;  // 24 points at 96 dots per inch
  const std::unique_ptr<platform::FontFace> face = platform::FontFace::Open(request);
  ASSERT_TRUE(face);
  EXPECT_NE(face->File().find("DejaVu"), std::string::npos) << face->File();
  const std::string text = "Lap 12";
  std::int32_t advances = 0;
  for (char c : text) advances += face->Metrics(static_cast<std::uint8_t>(c)).advance;
  std::int32_t w = 0, h = 0;
  MeasureString(font, text.c_str(), &w, &h, 0);
  // Each character measures at least its advance plus one pixel of spacing,
  // and at most its trailing space more.
  std::int32_t trailing = 0;
  // The trailing space c can be negative where a glyph overhangs its advance, so only positive
  // values widen the upper bound.
  for (char c : text) trailing += std::max(0, static_cast<std::int32_t>(face->Metrics(static_cast<std::uint8_t>(c)).c));
  EXPECT_GE(w, advances + static_cast<std::int32_t>(text.size()));
  EXPECT_LE(w, advances + static_cast<std::int32_t>(text.size()) + trailing);
  EXPECT_EQ(h, face->Metrics('A').lineHeight - 2);
  std::int32_t sum = 0;
  // Measuring is additive, with no kerning between pairs, and null is accepted for both outputs.
  for (char c : text) sum += MeasureString(font, std::string(1, c).c_str(), nullptr, nullptr, 0);
  EXPECT_EQ(w, sum);
}

TEST_F(NullFontTest, AnExportedFaceReadsBackWithItsWidths) {
  Font* exported = nullptr;
  ASSERT_EQ(LoadFont("EXPORT.DDS", 12, 0, 0xFFFFFFFFu, 0, 0x40000 | 0x8000, &exported), 0) << LastErrorText();
  ASSERT_EQ(exported->glyphTexture, nullptr) << "an export makes no glyphs";
  platform::FaceRequest request;
  request.family = "EXPORT";
  // 12 points at 96 dots per inch make 12 * 96 / 72 = 16 pixels, so this face matches the exported
  // font's size.
  request.pixelHeight = 16;
  const std::unique_ptr<platform::FontFace> face = platform::FontFace::Open(request);
  ASSERT_TRUE(face);
  const FaceFontGrid grid = DrawFaceFontGrid(*exported, *face);
  MakeFile("EXPORTED.BMP", [&] {
    const std::vector<std::uint8_t> bytes = EncodePicture(PictureFormat::kBmp, grid.pixels, grid.width, grid.height);
    return std::string(bytes.begin(), bytes.end());
  }());
  Font* read = nullptr;
  ASSERT_EQ(LoadFontSimple("EXPORTED.BMP", 0x11, &read), 0) << LastErrorText();
  EXPECT_EQ(read->columns, 10);
  EXPECT_EQ(read->rows, 10);
  for (const char c : std::string("AiW1 ")) {
    const platform::CharacterMetrics metrics = face->Metrics(static_cast<std::uint8_t>(c));
    // The marker must hold the whole advance, the space before the ink, the ink and the space
    // after it, or text read from the image would be set too tight.
    EXPECT_EQ(read->glyphs[c - 32].width, static_cast<std::int32_t>(metrics.a + metrics.b + metrics.c)) << c;
  }
}

class GlFontTest : public HeadlessGlInFolderTest {
 protected:
  void TearDown() override {
    // Fonts are released before the base fixture's teardown, while the test's device can still
    // free their textures.
    ReleaseAllFonts();
    HeadlessGlInFolderTest::TearDown();
  }
  std::vector<std::uint32_t> Screen() { return ReadPixels(0, 0, kWidth, kHeight); }
  // Ignores the alpha byte, so a cleared pixel counts as dark whatever its alpha.
  static bool Lit(std::uint32_t argb) { return (argb & 0xFFFFFFu) != 0; }
};

TEST_F(GlFontTest, AFaceGlyphCoversItsBox) {
  Font* font = nullptr;
  ASSERT_EQ(LoadFont("SANS.TTF", 24, 0, 0xFFFFFFFFu, 0, 0x8010, &font), 0) << LastErrorText();
  device_->ClearTarget(0);
  ASSERT_EQ(DrawString(font, "A", 40, 30, nullptr, nullptr, 0), 0);
  const std::vector<std::uint32_t> pixels = Screen();
  const GlyphRecord& a = font->glyphs['A' - 32];
  std::int32_t inside = 0, outside = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (!Lit(pixels[static_cast<std::size_t>(y * kWidth + x)])) continue;
      // Both ends are inclusive, which allows one pixel beyond the glyph's width and height for
      // edge coverage.
      const bool within = x >= 40 && x <= 40 + a.width && y >= 30 && y <= 30 + a.height;
      (within ? inside : outside) += 1;
    }
  }
  EXPECT_EQ(outside, 0);
  // The letter inks a good part of its box: more than a tenth.
  EXPECT_GT(inside, a.width * a.height / 10);
}

TEST_F(GlFontTest, ABitmapGlyphDrawsItsInkAtTheCursor) {
  BitmapFontImage image;
  image.glyphWidths = {{33, 5}};  // "A": red, 5 wide
  WriteWholeFile(folder_ / "INK.BMP", image.Bmp());
  Font* font = nullptr;
  ASSERT_EQ(LoadFontSimple("INK.BMP", 0x11, &font), 0) << LastErrorText();
  // White leaves the image's red ink unchanged, which the exact colour checks below depend on.
  SetFontColor(font, 0xFFFFFFFFu);
  device_->ClearTarget(0);
  ASSERT_EQ(DrawString(font, "AA", 100, 50, nullptr, nullptr, kFontUnscaled), 0);
  const std::vector<std::uint32_t> pixels = Screen();
  auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * kWidth + x)] & 0xFFFFFFu; };
  // The glyphs cover x from 100 to 104 and from 105 to 109. Samples at 102 and 107 sit mid-glyph,
  // away from filtered edges, and 112 lies beyond both.
  EXPECT_EQ(at(102, 55), 0xFF0000u);
  EXPECT_EQ(at(107, 55), 0xFF0000u) << "the second A, 5 pixels on";
  // The cell's top row (the marker row) is keyed out; filtering may bleed
  // a little of the ink below into it.
  EXPECT_LT(at(100, 51) >> 16, 0x40u);
  EXPECT_EQ(at(112, 55), 0u) << "past the second glyph's ink";
}

}  // namespace
