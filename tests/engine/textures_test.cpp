// Textures and surfaces of the scene engine: sharing by name, the size and
// reduction rules, the pixel-format table and clipped fills on the null
// device; image files (DDS levels, compression, track textures) on GL.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/surfaces/surfaceops.h"
#include "engine/textures/texturelist.h"
#include "engine/textures/textureops.h"
#include "foundation/engine/engineswitches.h"
#include "foundation/enginestatefixture.h"
#include "gfxdevice/ddsfile.h"
#include "gfxdevice/pixelconvert.h"
#include "gfxdevice/vorngraphicsdevice.h"
#include "headlessglfolder.h"
#include "tempfolder.h"
#include "tracktextures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A DDS file whose level n is one colour: red n x 0x1F.
Bytes LevelColouredDds(int width, int height, int levels, std::int32_t code = 8) {
  // The image starts with no levels; the loop appends one pixel block per level from the largest
  // down, so pixels ends up with as many blocks as the levels field announces.
  DdsImage image;
  image.width = width;
  image.height = height;
  image.levels = levels;
  image.formatCode = code;
  for (int level = 0; level < levels; ++level) {
    // Sides halve per level and stop at 1, so a non-square image keeps a valid short side: 64 x 16
    // gives 2 x 1 at level 5, where 16 >> 5 would be 0.
    const int w = std::max(width >> level, 1), h = std::max(height >> level, 1);
    // The shift binds tighter than the OR. Level 2 gives 0xFF3E0000 and level 8 gives 0xFFF80000;
    // level 8 is the last whose red still fits in eight bits, which is enough for the nine levels
    // of a 256 x 256 image.
    const std::vector<std::uint32_t> argb(static_cast<std::size_t>(w * h), 0xFF000000u | (level * 0x1Fu) << 16);
    // The buffer gets its size from the format code before the conversion, because ArgbToPixels
    // writes into it in place.
    Bytes pixels(LevelBytes(code, w, h));
    ArgbToPixels(code, argb.data(), w, h, pixels.data(), LevelPitch(code, w));
    image.pixels.push_back(std::move(pixels));
  }
  return WriteDds(image);
}

// The stream is a temporary that closes at the end of the statement, so the bytes are on disk
// before a test opens the file. Paths are relative, so files land in the current folder.
void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// Fixture for the tests on the null device. The texture list, the surface list, the engine
// switches and the device's adapters outlive a single test, so whatever a test leaves in them has
// to be undone in TearDown.
class NullTextureTest : public EngineStateTest {
 protected:
  void TearDown() override {
    // Textures and surfaces go first, while the base fixture's state is still up; the base
    // TearDown runs last.
    ReleaseAllTextures();
    ClearSurfaceList();
    engineSwitches.ResetForStart();
    // ReductionByAdapterLimitAndSetting leaves its last adapter on the device. Removing index 0
    // until the count is zero avoids skipping entries as the list shrinks.
    while (CurrentGraphicsDevice().GetAdapterCount() > 0) {
      CurrentGraphicsDevice().RemoveAdapter(CurrentGraphicsDevice().GetAdapter(0));
    }
    EngineStateTest::TearDown();
  }
  // Makes a 0 x 0 system texture, or hands back the listed one of the same name with one more
  // reference. Each call therefore needs its own ReleaseTexture, or the fixture's
  // ReleaseAllTextures.
  static Texture* Blank(const char* name) {
    Texture* texture = nullptr;
    EXPECT_EQ(CreateTexture(&texture, name, 0, 0, 0, 1, Surface::kSystemTexture, 0), 0) << LastErrorText();
    return texture;
  }
};

TEST_F(NullTextureTest, NamesShareAndCompareWithoutCaseOrExtension) {
  // The folder part is dropped and the rest stored in upper case, which is why asking for
  // BRAKE.DDS without a folder finds the same texture.
  Texture* brake = Blank("cars\\brake.dds");
  EXPECT_STREQ(brake->textureName, "BRAKE.DDS");
  EXPECT_EQ(Blank("BRAKE.DDS"), brake);
  EXPECT_EQ(brake->refCount, 2);
  // A different extension makes a separate texture, listed after the first; the lookups below
  // depend on that order.
  Texture* later = Blank("brake.tga");
  struct Case {
    const char* name;
    Texture* expected;
  };
  // A name without an extension matches on the stem, and the earlier entry wins: "brake" finds the
  // .dds. A name with an extension must match it too, so "brake.png" finds nothing, and a mere
  // prefix such as "brak" does not match either.
  for (const Case& c : {Case{"brake.dds", brake}, Case{"brake", brake}, Case{"Brake.TGA", later},
                        Case{"brake.png", nullptr}, Case{"brak", nullptr}}) {
    EXPECT_EQ(FindTexture(c.name), c.expected) << c.name;
  }
  // Released to zero, the name no longer matches; the later one does.
  EXPECT_EQ(ReleaseTexture(brake), 0);
  // Two Blank calls returned this texture, so it takes two releases to bring its count from 2 to
  // 0.
  EXPECT_EQ(ReleaseTexture(brake), 0);
  EXPECT_EQ(FindTexture("brake"), later);
  // With the count used up, a further release is refused with -1 and an error text instead of
  // counting below zero.
  EXPECT_EQ(ReleaseTexture(brake), -1);
  EXPECT_EQ(LastErrorText(), "Invalid texture pointer");
}

// Of 100 letters the first 63 are kept, in upper case; the cut is silent and creation still
// succeeds.
TEST_F(NullTextureTest, LongNamesAreCut) {
  const std::string name(100, 'a');
  Texture* texture = Blank(name.c_str());
  EXPECT_EQ(std::string(texture->textureName), std::string(63, 'A'));
}

TEST_F(NullTextureTest, SidesMustBePowersOfTwo) {
  struct Case {
    std::int32_t width, height;
    std::uint32_t extraFlags;
    int result;
  };
  // 8192 is a power of two but above the largest accepted side, 4096, and fails with the same
  // message. The extra flag 0x100000 lets the refused 48 x 64 through, and 0 x 0 is accepted.
  for (const Case& c : {Case{48, 64, 0, -1}, Case{64, -8, 0, -1}, Case{8192, 8, 0, -1}, Case{48, 64, 0x100000, 0},
                        Case{0, 0, 0, 0}, Case{1, 2, 0, 0}, Case{4096, 4096, 0, 0}}) {
    Texture texture;
    ResetSurface(texture);
    EXPECT_EQ(InitTexture(&texture, "SIDE", c.width, c.height, 8, 1, Surface::kSystemTexture, c.extraFlags), c.result)
        << c.width << " x " << c.height;
    if (c.result != 0) {
      EXPECT_EQ(LastErrorText(), "Texture SIDE is not power of 2 size");
    }
    // The texture lives on the stack, so its device objects are let go before it leaves scope, for
    // refused sizes as well.
    CurrentGraphicsDevice().ReleaseSurfaceObjects(&texture);
  }
  Texture plain;
  // The sides are valid here, so the refusal comes from the surface type alone.
  EXPECT_EQ(InitTexture(&plain, "PLAIN", 8, 8, 8, 1, Surface::kSystemSurface, 0), -1);
  EXPECT_EQ(LastErrorText(), "Surface type must be SYSTEMTEXTURE or VIDEOTEXTURE");
}

TEST_F(NullTextureTest, ReductionByAdapterLimitAndSetting) {
  struct Case {
    std::int32_t adapterLimit, setting, width, height, levels;
    std::int32_t skip, reducedWidth, reducedHeight, reducedLevels;
  };
  const Case cases[] = {
      {1024, 3, 2048, 2048, 12, 0, 1024, 1024, 11},  // the limit, and no further reduction
      {0, 2, 64, 32, 7, 1, 32, 16, 6},                // stops at 16
      {0, 2, 64, 64, 1, 0, 64, 64, 1},                // one level: never reduced
      {0, -1, 256, 256, 9, 0, 256, 256, 9},           // a negative setting counts as none
      {0, 1, 256, 256, 9, 1, 128, 128, 8},
  };
  for (const Case& c : cases) {
    // Adapters stay on the device between rows, so the old ones are removed first; otherwise an
    // earlier row's limit could still count.
    vornGraphicsDevice& device = CurrentGraphicsDevice();
    while (device.GetAdapterCount() > 0) device.RemoveAdapter(device.GetAdapter(0));
    auto adapter = std::make_unique<AdapterInfo>();
    // A limit of 0 cuts nothing: the rows with 0 keep their size unless the setting reduces it.
    adapter->maxTextureWidth = adapter->maxTextureHeight = c.adapterLimit;
    device.AddAdapter(std::move(adapter));
    SetTextureReduction(c.setting);
    // ReduceTextureSize changes size and level count in place, so it works on copies of the row.
    std::int32_t w = c.width, h = c.height, levels = c.levels;
    // The return value counts only the levels skipped for the setting. In the first row the limit
    // halves 2048 to 1024 and drops a level, yet the result is 0. In the second, setting 2 asks
    // for two halvings, but after one the short side is 16, so the result is 1.
    EXPECT_EQ(ReduceTextureSize(w, h, levels, -1), c.skip) << c.width << " x " << c.height;
    EXPECT_EQ(w, c.reducedWidth);
    EXPECT_EQ(h, c.reducedHeight);
    EXPECT_EQ(levels, c.reducedLevels);
  }
}

TEST_F(NullTextureTest, FailedFileLoadsLeaveNothingListed) {
  // The null device reads no header: a size of 0 x 0 is refused.
  MakeFile("blank.dds", "DDS ");
  struct Case {
    const char* path;
    const char* message;
  };
  for (const Case& c : {Case{"missing.dds", "Error initializing texture missing.dds"},
                        Case{"blank.dds", "Error initializing texture blank.dds"}}) {
    // The pointer starts as a non-null address that is not dereferenced, so the nullptr check
    // below shows that the failing call itself cleared it.
    Texture* texture = reinterpret_cast<Texture*>(this);
    EXPECT_EQ(CreateTextureFromFile(&texture, c.path, 0, 0, 0, 0, 0, Surface::kSystemTexture, 0), -32);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(LastErrorText(), c.message);
  }
  // Both failures must take their half-made texture out of the list again, or a later lookup by
  // name would find it.
  EXPECT_EQ(EngineTextureList().Count(), 0);
  Texture texture;
  // Loading into an existing texture reports -1 and its own message, where creating from a file
  // gave -32, and the texture is left without a name.
  EXPECT_EQ(LoadTextureFile(&texture, "blank.dds", 0, 0, 0, 0, 0, Surface::kSystemTexture, 0), -1);
  EXPECT_EQ(LastErrorText(), "Could not get info for texture file blank.dds");
  EXPECT_EQ(texture.textureName[0], '\0');
}

TEST_F(NullTextureTest, PixelFormatTable) {
  struct Case {
    std::int32_t code, kept, bits;
  };
  // Some codes are replaced: 7 is kept as 8, while 15 and the unknown 99 become 255 with 0 bits.
  // The call still returns 0 for these, so a caller has to look at formatCode to notice.
  for (const Case& c : {Case{7, 8, 32}, Case{15, 255, 0}, Case{3, 3, 16}, Case{4, 4, 8}, Case{13, 13, 1},
                        Case{14, 14, 32}, Case{16, 16, 16}, Case{17, 17, 32}, Case{99, 255, 0}}) {
    Surface surface;
    EXPECT_EQ(SetSurfacePixelFormat(&surface, c.code, 0), 0);
    EXPECT_EQ(surface.formatCode, c.kept) << c.code;
    EXPECT_EQ(surface.bitsPerPixel, c.bits) << c.code;
  }
  Surface surface;
  EXPECT_EQ(SetSurfacePixelFormat(&surface, 0, 0), -1);  // no display format on the null device
  EXPECT_EQ(LastErrorText(), "Unable to set pixel format for surface");
  // With kKeepFormat the same request succeeds although no display format is found, and the code
  // ends up as 255.
  EXPECT_EQ(SetSurfacePixelFormat(&surface, 0, Surface::kKeepFormat), 0);
  EXPECT_EQ(surface.formatCode, 255);
}

TEST_F(NullTextureTest, ClippedRectangles) {
  Surface surface;
  surface.width = 64;
  surface.height = 32;
  struct Case {
    std::int32_t x, y, w, h;
    std::int32_t cx, cy, cw, ch;
  };
  // Cutting on the left moves x and shortens the width: -10 with width 20 becomes 0 with 10. A
  // start beyond the right edge keeps its x and gets a negative width, 64 - 70 = -6, so a width of
  // zero or less means nothing to draw.
  for (const Case& c : {Case{-10, 0, 20, 5, 0, 0, 10, 5}, Case{60, 30, 10, 10, 60, 30, 4, 2},
                        Case{0, 0, 100, 100, 0, 0, 64, 32}, Case{70, 0, 5, 5, 70, 0, -6, 5}}) {
    std::int32_t x = c.x, y = c.y, w = c.w, h = c.h;
    ClipSurfaceRect(&surface, x, y, w, h);
    EXPECT_EQ((std::vector<std::int32_t>{x, y, w, h}), (std::vector<std::int32_t>{c.cx, c.cy, c.cw, c.ch}));
  }
  // The surface has no pixel memory, only this bit, so the two fills show when the mark is
  // dropped.
  surface.kind = Surface::kVideoCopyCurrent;
  EXPECT_EQ(BlitSurface(&surface, 100, 100, 5, 5, 0, 0), 0);
  EXPECT_NE(surface.kind & Surface::kVideoCopyCurrent, 0u);  // nothing filled, still fresh
  // Width and height 0 stand for the whole surface, so this counts as a real fill and the video
  // copy is no longer current.
  EXPECT_EQ(BlitSurface(&surface, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(surface.kind & Surface::kVideoCopyCurrent, 0u);
}

TEST_F(NullTextureTest, SurfaceListCountsReferences) {
  Surface* surface = nullptr;
  EXPECT_EQ(CreateSurface(&surface, 0, 0, 8), 0);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->width, 0);
  EXPECT_EQ(SurfaceListCount(), 1);
  // A surface that was not made through the list is refused, and the listed one stays untouched.
  Surface stranger;
  EXPECT_EQ(ReleaseSurface(&stranger), -1);
  EXPECT_EQ(LastErrorText(), "Invalid surface pointer");
  EXPECT_EQ(ReleaseSurface(surface), 0);
  EXPECT_EQ(SurfaceListCount(), 0);
  EXPECT_EQ(CreateSurface(nullptr, 4, 4, 8), -1);
  // The variable still holds the address released above, so the nullptr check proves that a failed
  // load overwrites it.
  EXPECT_EQ(CreateSurfaceFromFile(&surface, "missing.tga", 8, Surface::kSystemSurface), -1);
  EXPECT_EQ(surface, nullptr);
  EXPECT_EQ(SurfaceListCount(), 0);
}

// Image files on GL in a folder of their own.
class GlTextureTest : public HeadlessGlInFolderTest {
 protected:
  void TearDown() override {
    ReleaseAllTextures();
    ClearSurfaceList();
    // A failed ASSERT returns from the test at once, possibly with pictureLoading still off, so
    // the switches are reset here rather than at the end of each test.
    engineSwitches.ResetForStart();
    HeadlessGlInFolderTest::TearDown();
  }
  // Level 0's first pixel of the system texture.
  static std::uint32_t TopColour(Surface& surface) {
    // The surface must already have a system texture object, so callers initialise it first. Only
    // one pixel is converted, so the pitch of a one-pixel row will do whatever the level's real
    // width is.
    SurfaceObject* object = surface.Object(Surface::kSystemTexture);
    std::uint32_t argb = 0;
    PixelsToArgb(object->formatCode, object->Pixels(0, 0)->data(), LevelPitch(object->formatCode, 1), 1, 1, &argb);
    return argb;
  }
};

TEST_F(GlTextureTest, DdsLevelsSkipped) {
  WriteFile("levels.dds", LevelColouredDds(256, 256, 9));
  struct Case {
    std::int32_t skip, levels, side;
    std::uint32_t top;
  };
  // Skipping 2 of 9 levels leaves 7, a side of 256 >> 2 = 64 and red 2 x 0x1F = 0x3E. Skipping 9
  // would leave nothing, so the last level is kept: 1 x 1 with red 8 x 0x1F = 0xF8.
  for (const Case& c : {Case{2, 7, 64, 0xFF3E0000u}, Case{0, 9, 256, 0xFF000000u}, Case{9, 1, 1, 0xFFF80000u}}) {
    Surface surface;
    ResetSurface(surface);
    ASSERT_EQ(InitSurfaceFromImage(&surface, "levels.dds", 0, 0, 0, Surface::kSystemTexture, c.skip), 0)
        << LastErrorText();
    EXPECT_EQ(surface.mipLevels, c.levels) << c.skip;
    EXPECT_EQ(surface.width, c.side);
    EXPECT_EQ(TopColour(surface), c.top) << c.skip;
    ReleaseSurfaceHW(&surface);
  }
}

TEST_F(GlTextureTest, ImageLoadingSwitchedOffLoadsNothing) {
  WriteFile("levels.dds", LevelColouredDds(16, 16, 1));
  Surface surface;
  ResetSurface(surface);
  surface.width = surface.height = 16;
  ASSERT_EQ(InitSurface(&surface, 16, 16, 8, Surface::kSystemTexture), 0);
  // Switched off, loading still reports success but leaves the pixels at 0. The file's level 0 is
  // opaque black, 0xFF000000, so the alpha byte tells a loaded image from an untouched one.
  engineSwitches.pictureLoading = false;
  EXPECT_EQ(LoadSurfaceImage(&surface, "levels.dds", nullptr, 0, 0), 0);
  EXPECT_EQ(TopColour(surface), 0u);
  engineSwitches.pictureLoading = true;
  EXPECT_EQ(LoadSurfaceImage(&surface, "levels.dds", nullptr, 0, 0), 0) << LastErrorText();
  EXPECT_EQ(TopColour(surface), 0xFF000000u);
  ReleaseSurfaceHW(&surface);
}

TEST_F(GlTextureTest, RefreshPairs) {
  Surface surface;
  ResetSurface(surface);
  ASSERT_EQ(InitSurface(&surface, 16, 16, 8, Surface::kSystemTexture | Surface::kVideoTexture), 0);
  // A refused pair must not mark the video copy as current; only the accepted refresh below sets
  // that bit.
  EXPECT_EQ(RefreshSurface(&surface, 1, 8), -1);
  EXPECT_EQ(LastErrorText(), "Invalid src and/or dest surface flags for refresh.");
  EXPECT_EQ(surface.kind & Surface::kVideoCopyCurrent, 0u);
  EXPECT_EQ(RefreshSurface(&surface, 4, 8), 0) << LastErrorText();
  EXPECT_NE(surface.kind & Surface::kVideoCopyCurrent, 0u);
  ReleaseSurfaceHW(&surface);
}

// The rounded mean of two colours, channel by channel.
std::uint32_t Mean(std::uint32_t a, std::uint32_t b) {
  std::uint32_t mean = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // Adding 1 before halving rounds up: 0xBB and 0 give (187 + 0 + 1) / 2 = 94 = 0x5E. Each
    // channel is masked and summed on its own, so no carry reaches its neighbour.
    mean |= ((((a >> shift) & 0xFFu) + ((b >> shift) & 0xFFu) + 1) / 2) << shift;
  }
  return mean;
}

// Plain system surfaces of one row, read back as ARGB words.
class GlSurfaceRectTest : public GlTextureTest {
 protected:
  // The surface belongs to the surface list, so the returned reference holds until TearDown clears
  // that list.
  Surface& Row(std::int32_t width, std::int32_t height = 1) {
    Surface* surface = nullptr;
    EXPECT_EQ(CreateSurface(&surface, width, height, 8), 0) << LastErrorText();
    return *surface;
  }
  static std::vector<std::uint32_t> Pixels(Surface& surface) {
    SurfaceObject* object = surface.Object(Surface::kSystemSurface);
    // The words are packed without padding, so pixel (x, y) is at index y * width + x.
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(surface.width * surface.height));
    PixelsToArgb(object->formatCode, object->Pixels(0, 0)->data(), LevelPitch(object->formatCode, surface.width),
                 surface.width, surface.height, argb.data());
    return argb;
  }
  // Pixel n of the row gets colour n.
  static void Paint(Surface& surface, const std::vector<std::uint32_t>& colours) {
    for (std::size_t n = 0; n < colours.size(); ++n) {
      // The size has to be given as 1 x 1, because 0 would fill the whole surface with each
      // colour.
      ASSERT_EQ(BlitSurface(&surface, static_cast<std::int32_t>(n), 0, 1, 1, colours[n], 0), 0);
    }
  }
};

TEST_F(GlSurfaceRectTest, CopiesShiftClipStretchAndKey) {
  constexpr std::uint32_t kA = 0xFF0000AAu, kB = 0xFF00BB00u, kC = 0xFFCC0000u, kD = 0xFF444444u, kKey = 0xFFFF00FFu;
  constexpr std::uint32_t kGrey = 0xFF808080u;
  Surface& source = Row(4);
  Paint(source, {kA, kB, kC, kD});
  Surface& keyed = Row(2);
  Paint(keyed, {kKey, kB});
  struct Case {
    const char* what;
    Surface* from;
    std::int32_t sx, dx, width, destWidth;
    std::vector<std::uint32_t> row;
  };
  // The row is the full expected destination, so pixels that must stay grey are checked too.
  // Key-coloured pixels arrive as 0 instead of leaving the grey: the two-pixel keyed source
  // stretched to four gives 0, 0, kB, kB.
  const Case cases[] = {
      {"plain", &source, 1, 2, 2, 0, {kGrey, kGrey, kB, kC, kGrey, kGrey}},
      // A negative destination x moves the source right by as much.
      {"negative x", &source, 0, -2, 4, 0, {kC, kD, kGrey, kGrey, kGrey, kGrey}},
      {"past the source", &source, 3, 0, 4, 0, {kD, kGrey, kGrey, kGrey, kGrey, kGrey}},
      // A destination size of its own stretches the source over it.
      {"stretched", &source, 0, 1, 2, 4, {kGrey, kA, kA, kB, kB, kGrey}},
      // Two source pixels meet in each destination pixel.
      {"shrunk", &source, 0, 0, 4, 2, {Mean(kA, kB), Mean(kC, kD), kGrey, kGrey, kGrey, kGrey}},
      {"keyed and stretched", &keyed, 0, 0, 2, 4, {0, 0, kB, kB, kGrey, kGrey}},
  };
  for (const Case& c : cases) {
    Surface& destination = Row(6);
    ASSERT_EQ(BlitSurface(&destination, 0, 0, 0, 0, kGrey, 0), 0);
    // The grey fill clears this bit, so it is set again by hand; otherwise the check after the
    // copy would pass without the copy doing anything.
    destination.kind |= Surface::kVideoCopyCurrent;
    // A destination size of 0 x 0 means the source's own size. The key is passed in every case,
    // but only the keyed row contains that colour.
    ASSERT_EQ(CopySurfaceRect(c.from, c.sx, 0, &destination, c.dx, 0, c.width, 1, kKey, c.destWidth,
                              c.destWidth == 0 ? 0 : 1),
              0)
        << c.what << ": " << LastErrorText();
    EXPECT_EQ(Pixels(destination), c.row) << c.what;
    EXPECT_EQ(destination.kind & Surface::kVideoCopyCurrent, 0u) << c.what;
  }
}

TEST_F(GlSurfaceRectTest, FractionsAreTruncatedToPixels) {
  Surface& surface = Row(10, 10);
  struct Case {
    float fh;
    std::int32_t rows;
  };
  // x 2.5 -> 2, y 5.5 -> 5, width 3.5 -> 3; a height of 1.5 is one row, and
  // one that truncates to 0 means the full height (clipped at the bottom).
  for (const Case& c : {Case{0.15f, 1}, Case{0.05f, 5}}) {
    // Painting everything black first removes the white rows of the previous case, which would
    // spoil the count.
    ASSERT_EQ(BlitSurface(&surface, 0, 0, 0, 0, 0xFF000000u, 0), 0);
    // On the 10 x 10 surface a height of 0.05 is half a pixel and truncates to 0, so the full
    // height is taken from row 5 down and clipped to 5 rows, 15 white pixels in all. A height of
    // 0.15 gives one row of 3.
    ASSERT_EQ(BlitSurfaceFraction(&surface, 0.25f, 0.55f, 0.35f, c.fh, 0xFFFFFFFFu, 0), 0);
    const std::vector<std::uint32_t> pixels = Pixels(surface);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFFFFFFFFu), 3 * c.rows) << c.fh;
    // The count shows that nothing extra was painted; this shows that the paint starts at the
    // right place, columns 2 to 4 of row 5.
    for (const int x : {2, 3, 4}) EXPECT_EQ(pixels[5 * 10 + x], 0xFFFFFFFFu) << x;
  }
}

TEST_F(GlSurfaceRectTest, OnlyCubeTexturesHaveRenderTargetTextures) {
  for (const std::uint32_t cube : {0u, Surface::kCubeTexture}) {
    Surface surface;
    ResetSurface(surface);
    ASSERT_EQ(InitSurface(&surface, 16, 16, 8, Surface::kSystemTexture | cube), 0) << LastErrorText();
    EXPECT_NE(GetTextureHandle(&surface, Surface::kSystemTexture), nullptr);
    // Both kinds have an ordinary texture handle, but asking a plain texture for a render target
    // texture gives null, which callers have to expect.
    EXPECT_EQ(GetRenderTargetTexture(&surface, Surface::kSystemTexture) != nullptr, cube != 0) << cube;
    ReleaseSurfaceHW(&surface);
  }
}

TEST_F(GlTextureTest, CompressionChoices) {
  SetTextureCompression(true);
  struct Case {
    const char* name;
    int side;
    std::int32_t fileCode, chosen;
  };
  // Format 8 is kept at 8 x 8 but becomes 13 at 256 x 256, so the size decides as well as the
  // format; a 256 x 256 file of format 6 becomes 9.
  for (const Case& c : {Case{"small.dds", 8, 8, 8}, Case{"argb.dds", 256, 8, 13}, Case{"rgb.dds", 256, 6, 9}}) {
    WriteFile(c.name, LevelColouredDds(c.side, c.side, 1, c.fileCode));
    Texture* texture = nullptr;
    ASSERT_EQ(CreateTextureFromFile(&texture, c.name, 0, 0, 0, 1, 0, Surface::kSystemTexture, 0), 0)
        << LastErrorText();
    // The textures are not released here; the fixture's TearDown does that, also when an ASSERT
    // ends the loop early.
    EXPECT_EQ(texture->formatCode, c.chosen) << c.name;
  }
}

TEST_F(GlTextureTest, EveryGeneratedTrackTextureLoads) {
  for (const GeneratedTexture& generated : MakeTrackTextures()) {
    WriteFile(generated.name, generated.bytes);
    Texture* texture = nullptr;
    ASSERT_EQ(CreateTextureFromFile(&texture, generated.name.c_str(), 0, 0, 0, -1, 0, Surface::kSystemTexture, 0), 0)
        << generated.name << ": " << LastErrorText();
    EXPECT_EQ(texture->width, 64);
    // Seven levels are the full chain for a side of 64: 64, 32, 16, 8, 4, 2, 1. A generated
    // texture of another width or with a shorter chain fails here.
    EXPECT_EQ(texture->mipLevels, 7);
  }
}

}  // namespace
