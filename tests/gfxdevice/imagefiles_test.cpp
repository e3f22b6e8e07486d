// Image files on the OpenGL device (llvmpipe through SDL's offscreen
// driver): DDS files checked against their headers and copied level by
// level, other pictures with a colour key, and screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/engine/enginefolders.h"
#include "gfxdevice/ddsfile.h"
#include "gfxdevice/imagefile.h"
#include "gfxdevice/pixelconvert.h"
#include "gfxdevice/screenshotname.h"
#include "headlessgl.h"
#include "picturecompare.h"
#include "tempfolder.h"
#include "tracktextures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A DDS file of one colour per level (uncompressed ARGB or DXT).
Bytes LevelColouredDds(int side, int levels, std::int32_t code = 8, bool cube = false) {
  DdsImage image;
  image.width = image.height = side;
  image.levels = levels;
  image.formatCode = code;
  image.cube = cube;
  // Faces are the outer loop because a DDS cube file stores one face's whole mip chain before the
  // next face.
  for (int face = 0; face < (cube ? 6 : 1); ++face) {
    for (int level = 0; level < levels; ++level) {
      const int size = std::max(side >> level, 1);
      // Red tells the level and blue the face, so a level copied to the wrong place shows in its
      // colour. Level 2 gives red 0x3E, level 8 gives 0xF8; a tenth level would carry out of the
      // red byte, so nine levels are the limit.
      const std::vector<std::uint32_t> argb(static_cast<std::size_t>(size * size), 0xFF000000u | (level * 0x1F) << 16 | face * 0x20);
      // The size comes from the format code, since DXT formats store 4x4 blocks and even a 1x1
      // level takes a whole block.
      Bytes pixels(LevelBytes(code, size, size));
      ArgbToPixels(code, argb.data(), size, size, pixels.data(), LevelPitch(code, size));
      image.pixels.push_back(std::move(pixels));
    }
  }
  return WriteDds(image);
}

// Overwrites four bytes in little-endian order, the order DDS headers use, whatever the host's own
// order. The offset counts from the start of the file, and the four bytes must already exist, as
// nothing here checks the size.
void PutWord(Bytes& file, std::size_t offset, std::uint32_t value) {
  for (int n = 0; n < 4; ++n) file[offset + n] = static_cast<std::uint8_t>(value >> (8 * n));
}

// Keeps the surfaces a test makes until TearDown, where their device objects are released while
// the base fixture's device is still up.
class ImageFileTest : public HeadlessGlTest {
 protected:
  void TearDown() override {
    // This has to come before the base TearDown, because releasing the objects needs the device.
    for (auto& surface : surfaces_) device_->ReleaseSurfaceObjects(surface.get());
    HeadlessGlTest::TearDown();
  }

  // Makes a 32-bit system texture and returns a reference that stays valid when more are made: the
  // vector may move its pointers as it grows, but not the surfaces they own. A failed creation is
  // recorded without ending the test, as gtest's ASSERT macros cannot be used in a function that
  // returns a value.
  Surface& Texture(int width, int height, int levels, std::uint32_t extraKinds = 0) {
    surfaces_.push_back(std::make_unique<Surface>());
    Surface& surface = *surfaces_.back();
    surface.kind = Surface::kSystemTexture | extraKinds;
    surface.width = width;
    surface.height = height;
    surface.mipLevels = levels;
    surface.formatCode = 8;
    surface.bitsPerPixel = 32;
    EXPECT_EQ(device_->CreateSurfaceObjects(&surface, 0), 0) << LastErrorText();
    return surface;
  }

  // The ARGB words of one level (and face) of the system texture.
  std::vector<std::uint32_t> Level(Surface& surface, int level, int face = 0) {
    // Reads the stored pixel bytes directly, without a lock, and converts them with the object's
    // own format code, so the result is ARGB whatever the texture holds. The surface must have its
    // system object and the level and face must exist; neither is checked here.
    SurfaceObject* object = surface.Object(Surface::kSystemTexture);
    const std::vector<std::uint8_t>* pixels = object->Pixels(level, face);
    const int width = object->LevelWidth(level), height = object->LevelHeight(level);
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(width * height));
    PixelsToArgb(object->formatCode, pixels->data(), LevelPitch(object->formatCode, width), width, height, argb.data());
    return argb;
  }

  std::vector<std::unique_ptr<Surface>> surfaces_;
};

TEST_F(ImageFileTest, DdsHeadersAreCheckedAgainstTheirData) {
  const Bytes exact = LevelColouredDds(256, 9, 9);
  // Code 9 takes 8 bytes per 4x4 block: 32768 + 8192 + 2048 + 512 + 128 + 32 + 8 + 8 + 8 = 43704
  // bytes of levels, plus the 128 bytes of magic and header.
  ASSERT_EQ(exact.size(), 43832u);
  struct Case {
    const char* name;
    Bytes file;
    const char* error;  // null: reads
  };
  Bytes longer = exact;
  longer.push_back(0);
  Bytes cut = exact;
  // Nine bytes remove the whole 8-byte last level and one byte of the level before it.
  cut.resize(exact.size() - 9);
  Bytes fortyLevels = exact;
  // Offset 28 is the header's mip level count; 12 and 16 below are its height and width.
  PutWord(fortyLevels, 28, 40);
  Bytes huge = exact;
  PutWord(huge, 12, 65535);
  PutWord(huge, 16, 65535);
  // 100 bytes end inside the 128 bytes that come before the pixels.
  Bytes headerOnly(exact.begin(), exact.begin() + 100);
  const Case cases[] = {
      {"exact", exact, nullptr},
      {"one byte more", longer, "DDS file size error for file"},
      {"levels cut short", cut, "DDS file size error for file"},
      {"40 levels", fortyLevels, "Error reading image file info"},
      {"65535 square", huge, "Error reading image file info"},
      {"cut header", headerOnly, "Error reading image file info"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::int32_t width = 0, height = 0, code = 0, levels = 0, kind = -1;
    // The error text is global, so it is emptied first; otherwise the message of the previous case
    // could satisfy this one.
    lastError.errorText[0] = 0;
    const int result = device_->GetImageFileInfo(c.file.data(), c.file.size(), &width, &height, &code, &levels, &kind);
    if (c.error == nullptr) {
      EXPECT_EQ(result, 0) << LastErrorText();
      EXPECT_EQ(width, 256);
      EXPECT_EQ(height, 256);
      EXPECT_EQ(code, 9);
      EXPECT_EQ(levels, 9);
      EXPECT_EQ(kind, 0);
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(LastErrorText(), c.error);
      // The same damaged bytes go to the loader as well, which must refuse them by itself and not
      // depend on the caller having asked for the file info first.
      Surface& surface = Texture(256, 256, 9);
      EXPECT_EQ(device_->LoadTextureFromMemory(c.file.data(), c.file.size(), &surface, 0, 0), -1);
    }
  }
}

TEST_F(ImageFileTest, LevelsPastTheDataAreRefusedEvenWithoutTheSizeCheck) {
  Bytes file = LevelColouredDds(64, 7);
  ASSERT_GT(file.size(), 128u);
  // The full file is 128 + 4 * 5461 = 21972 bytes. The 1x1 level needs the last four, and only
  // three of them are left.
  file.pop_back();  // the last level is short
  Surface& surface = Texture(64, 64, 7);
  // Level 0 lies wholly within the data, so it still loads although the file as a whole is too
  // short.
  EXPECT_EQ(device_->LoadDDSImage(file.data(), file.size(), &surface, 0, 0, 0), 0);
  EXPECT_EQ(device_->LoadDDSImage(file.data(), file.size(), &surface, 0, 6, 6), -1);
  EXPECT_EQ(LastErrorText(), "DDS file size error for file");
  // Seven levels are numbered 0 to 6, so 7 is out of range for both the file and the texture. The
  // separate message shows it is refused as a bad request and not as short data.
  EXPECT_EQ(device_->LoadDDSImage(file.data(), file.size(), &surface, 0, 7, 6), -1);
  EXPECT_EQ(LastErrorText(), "Invalid MIP level request");
}

TEST_F(ImageFileTest, FirstLevelTwoFillsSevenLevelsFromFileLevelsTwoToEight) {
  const Bytes file = LevelColouredDds(256, 9);
  Surface& surface = Texture(64, 64, 7);
  // Starting at file level 2 makes the first image 256 >> 2 = 64 pixels wide, which is the
  // texture's own size.
  ASSERT_EQ(device_->LoadTextureFromMemory(file.data(), file.size(), &surface, 0, 2), 0) << LastErrorText();
  for (int level = 0; level < 7; ++level) {
    SCOPED_TRACE(level);
    const std::vector<std::uint32_t> pixels = Level(surface, level);
    // Texture level n must hold file level n + 2: level 0 has red 2 * 0x1F = 0x3E and level 6 has
    // 8 * 0x1F = 0xF8.
    const std::uint32_t expected = 0xFF000000u | static_cast<std::uint32_t>((level + 2) * 0x1F) << 16;
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), expected), static_cast<long>(pixels.size()));
  }
}

TEST_F(ImageFileTest, DxtLevelsKeepTheirBlocks) {
  const Bytes file = LevelColouredDds(32, 6, 13);
  Surface& surface = Texture(32, 32, 6);
  surface.formatCode = 13;
  // Texture() creates its objects with format code 8, so they are released and created again for
  // the new code to take effect.
  device_->ReleaseSurfaceObjects(&surface);
  surface.kind = Surface::kSystemTexture;
  ASSERT_EQ(device_->CreateSurfaceObjects(&surface, 0), 0) << LastErrorText();
  ASSERT_EQ(device_->LoadTextureFromMemory(file.data(), file.size(), &surface, 0, 0), 0) << LastErrorText();
  // The raw bytes are compared, not colours, so decoding and packing the blocks again would not go
  // unnoticed. Level 0 has 8 x 8 blocks of 16 bytes, 1024 in all, right after the 128 header
  // bytes.
  EXPECT_EQ(*surface.Object(Surface::kSystemTexture)->Pixels(0, 0), Bytes(file.begin() + 128, file.begin() + 128 + 1024));
}

TEST_F(ImageFileTest, ACubeMapIntoAPlainTextureGivesClearMagenta) {
  const Bytes file = LevelColouredDds(16, 1, 8, true);
  // Starts at a value the call does not give here, so the check proves that the kind was written.
  std::int32_t kind = -1;
  ASSERT_EQ(device_->GetImageFileInfo(file.data(), file.size(), nullptr, nullptr, nullptr, nullptr, &kind), 0);
  EXPECT_EQ(kind, 0x10);
  Surface& surface = Texture(16, 16, 1);
  // The load reports success even though a plain texture cannot take the cube; the mismatch shows
  // only in the pixels, magenta with zero alpha.
  ASSERT_EQ(device_->LoadTextureFromMemory(file.data(), file.size(), &surface, 0, 0), 0) << LastErrorText();
  const std::vector<std::uint32_t> pixels = Level(surface, 0);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0x00FF00FFu), 16 * 16);
}

TEST_F(ImageFileTest, PicturesLoadWithTheColourKey) {
  // Left half magenta (the default key), right half blue.
  std::vector<std::uint32_t> picture(16 * 16);
  for (int n = 0; n < 16 * 16; ++n) picture[n] = n % 16 < 8 ? 0xFFFF00FFu : 0xFF0000FFu;
  struct Case {
    PictureFormat format;
    int tolerance;
  };
  // PNG and BMP are lossless and must match exactly; JPG changes colours slightly and gets a
  // tolerance of 24 per channel.
  for (const Case c : {Case{PictureFormat::kPng, 0}, Case{PictureFormat::kBmp, 0}, Case{PictureFormat::kJpg, 24}}) {
    SCOPED_TRACE(static_cast<int>(c.format));
    const Bytes file = EncodePicture(c.format, picture, 16, 16);
    std::int32_t width = 0, height = 0, levels = 0;
    ASSERT_EQ(device_->GetImageFileInfo(file.data(), file.size(), &width, &height, nullptr, &levels, nullptr), 0);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(levels, 1);
    Surface& surface = Texture(16, 16, 2, Surface::kColourKeyed);
    ASSERT_EQ(device_->LoadTextureFromMemory(file.data(), file.size(), &surface, 0, 0), 0) << LastErrorText();
    const std::vector<std::uint32_t> pixels = Level(surface, 0);
    // Lossy JPG keeps magenta only here and there: its left half is not
    // judged.
    Picture expected{16, 16, {}};
    for (int n = 0; n < 16 * 16; ++n) {
      // In the lossless formats a keyed magenta pixel becomes zero in all four channels. For JPG
      // the loaded pixel itself is taken as the expected one, so the left half cannot fail.
      expected.argb.push_back(n % 16 >= 8 ? 0xFF0000FFu : c.tolerance == 0 ? 0u : pixels[n]);
    }
    EXPECT_TRUE(PicturesMatch(Picture{16, 16, pixels}, expected, c.tolerance, c.tolerance == 0 ? 0.0 : 0.1));
    // The picture has one level but the texture has two, so level 1 has to be made by scaling: 8 x
    // 8 = 64 pixels.
    EXPECT_EQ(Level(surface, 1).size(), 64u);  // every level takes the picture at its size
  }
  // These bytes match no picture signature, so the info call has to fail without any header to
  // read.
  const Bytes junk(200, 0x42);
  EXPECT_EQ(device_->GetImageFileInfo(junk.data(), junk.size(), nullptr, nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(LastErrorText(), "Error reading image file info");
}

// A damaged PNG whose data chunk is empty: the decoder refuses it without
// copying from a missing buffer (the fuzzer found the copy).
TEST(PictureDecoding, AnEmptyDataChunkIsRefusedCleanly) {
  static constexpr std::uint8_t kPng[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x01, 0x00, 0x00, 0x00, 0x05, 0x08, 0x06, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x15, 0xC9, 0x66, 0x58, 0x9D, 0xE6, 0x00, 0x00, 0x00, 0x3B, 0x49,
      0x44, 0x41, 0x54, 0x78, 0x9C, 0x15, 0xC9, 0x31, 0x31, 0x01, 0x00, 0x31, 0x08, 0x04, 0x30, 0xE4, 0x54, 0xCE,
      0xC9, 0x61, 0x7C, 0x29, 0xC8, 0xC1, 0x55, 0x3F, 0x1D, 0x32, 0xA5, 0xAA, 0xBE, 0x7B, 0x08, 0xCD, 0xB0, 0x54,
      0x1D, 0x41, 0x68, 0x86, 0x3D, 0x2B, 0x22, 0x08, 0xCD, 0xB0, 0x79, 0xD1, 0x82, 0xD0, 0x0C, 0xDB, 0x2F, 0x46,
      0x10, 0x9A, 0x61, 0x53, 0x01, 0xDD, 0xB9, 0x41, 0xFB, 0x75, 0xC9, 0x39, 0xE7, 0x00, 0x00, 0x00, 0x00, 0x49,
      0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  std::vector<std::uint32_t> argb;
  PictureInfo info;
  // No reason is asked for here: the last argument of DecodePicture can be left out.
  EXPECT_FALSE(DecodePicture(kPng, sizeof kPng, 4096, argb, &info));
}

// A damaged PNG whose second data chunk claims 1.35 GB: refused with a reason
// before the decoder reserves the claimed size (the fuzzer found it asking
// for 2 GiB).
TEST(PictureDecoding, AChunkLongerThanTheFileIsRefusedBeforeDecoding) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,
                                   0x00, 0x00, 0x00, 0x0D, 'I', 'H', 'D', 'R', 0x00, 0x00, 0x00, 0x06, 0x00, 0x00,
                                   0x00, 0x05, 0x08, 0x06, 0x00, 0x00, 0x00, 0x66, 0x58, 0x9D, 0xE6,
                                   0x50, 0x89, 0x00, 0x3B, 'I', 'D', 'A', 'T'};
  // Some bytes follow the chunk's header, so the chunk has a body that is merely far shorter than
  // its claim.
  png.resize(png.size() + 64, 0);
  std::vector<std::uint32_t> argb;
  PictureInfo info;
  std::string why;
  EXPECT_FALSE(DecodePicture(png.data(), png.size(), 4096, argb, &info, &why));
  // The text is checked too, since a false result alone could also come from the decoder failing
  // later.
  EXPECT_EQ(why, "PNG chunk longer than the file");
}

// A damaged JPEG whose Huffman table lists 512 codes: at the first marker,
// behind a comment segment, and behind a start marker with a fill byte
// before it (which the decoder takes as well): refused before the decoder
// writes past its 256-entry tables (the fuzzer found each).
TEST(PictureDecoding, AHuffmanTableWithTooManyCodesIsRefused) {
  const std::vector<std::uint8_t> table = {0xFF, 0xC4, 0x00, 0x13, 0x00, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
                                           0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20};
  const std::vector<std::uint8_t> comment = {0xFF, 0xFE, 0x00, 0x05, 0xFF, 0xC4, 0x00};
  const std::vector<std::uint8_t> start = {0xFF, 0xD8}, filledStart = {0xFF, 0xFF, 0xD8};
  struct Case {
    // A reference, so the vectors named in the list must outlive the loop, as these locals do.
    const std::vector<std::uint8_t>& start;
    bool behindComment;
  };
  for (const Case& c : {Case{start, false}, Case{start, true}, Case{filledStart, false}}) {
    std::vector<std::uint8_t> jpeg = c.start;
    if (c.behindComment) jpeg.insert(jpeg.end(), comment.begin(), comment.end());
    jpeg.insert(jpeg.end(), table.begin(), table.end());
    // Padding after the table keeps the file from simply ending there, so that running out of data
    // is not what stops it.
    jpeg.resize(jpeg.size() + 600, 0x01);
    std::vector<std::uint32_t> argb;
    PictureInfo info;
    std::string why;
    EXPECT_FALSE(DecodePicture(jpeg.data(), jpeg.size(), 4096, argb, &info, &why));
    // All three layouts must give this same reason, which shows that the table was found behind
    // the comment and behind the fill byte.
    EXPECT_EQ(why, "JPEG Huffman table with more than 256 codes");
  }
}

TEST_F(ImageFileTest, EveryGeneratedTrackTextureLoads) {
  const std::vector<GeneratedTexture> textures = MakeTrackTextures();
  // A shorter list would let the loop pass while testing little.
  ASSERT_GE(textures.size(), 6u);
  for (const GeneratedTexture& texture : textures) {
    SCOPED_TRACE(texture.name);
    std::int32_t width = 0, height = 0, code = 0, levels = 0;
    ASSERT_EQ(device_->GetImageFileInfo(texture.bytes.data(), texture.bytes.size(), &width, &height, &code, &levels,
                                        nullptr),
              0)
        << LastErrorText();
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 64);
    EXPECT_EQ(levels, 7);
    // The textures go into the 32-bit format whatever code the file reports; 64 pixels halve down
    // to 1 in seven levels.
    Surface& surface = Texture(64, 64, 7);
    EXPECT_EQ(device_->LoadTextureFromMemory(texture.bytes.data(), texture.bytes.size(), &surface, 0, 0), 0)
        << LastErrorText();
    // Level 6 is a single pixel, so index 0 is all of it, and the shift leaves its alpha byte.
    EXPECT_NE(Level(surface, 6)[0] >> 24, 0u);  // the smallest level is filled, opaque
  }
}

// Sends screenshots to a temporary folder of its own and starts their numbering at zero. Both the
// folder setting and the counter are global, so they are set for each test.
class ScreenshotTest : public ImageFileTest {
 protected:
  void SetUp() override {
    ImageFileTest::SetUp();
    engineFolders.screenshotFolder = folder_.path();
    // Without the reset the expected GRAB numbers would depend on which tests ran earlier in the
    // process.
    ScreenshotCounter() = 0;
  }
  void TearDown() override {
    // The temporary folder goes away with the fixture, so the global setting must not keep naming
    // it.
    engineFolders.screenshotFolder.clear();
    ImageFileTest::TearDown();
  }
  bool Exists(const std::string& name) { return std::filesystem::exists(folder_ / name); }
  TempFolder folder_;
};

TEST_F(ScreenshotTest, NamesSkipTakenNumbersAndTheCounterRuns) {
  WriteWholeFile(folder_ / "GRAB_000.JPG", "taken");
  WriteWholeFile(folder_ / "GRAB_001.JPG", "taken");
  // A frame is presented before any screenshot is saved; the other screenshot tests keep this
  // order too.
  ASSERT_EQ(device_->Present(0), 0);
  // With no name given, the device picks one: 000 and 001 exist, so it takes 002. The last
  // argument chooses the type here, 2 giving a JPG and 3 below a PNG.
  ASSERT_EQ(device_->SaveScreenshot(nullptr, 0, 0, 0, 0, nullptr, 2), 0) << LastErrorText();
  EXPECT_TRUE(Exists("GRAB_002.JPG"));
  // The counter holds the next number to try, not the last one used, which is why the following
  // file is 003.
  EXPECT_EQ(ScreenshotCounter(), 3);
  ASSERT_EQ(device_->SaveScreenshot(nullptr, 0, 0, 0, 0, nullptr, 3), 0) << LastErrorText();
  EXPECT_TRUE(Exists("GRAB_003.PNG"));
  // Only all upper or all lower case extensions count.
  const std::string mixed = folder_ / "shot.Bmp";
  // The mixed-case extension is not recognised, so the file keeps its name but is written as a
  // JPG.
  ASSERT_EQ(device_->SaveScreenshot(nullptr, 0, 0, 0, 0, mixed.c_str(), 1), 0) << LastErrorText();
  const std::string bytes = ReadWholeFile(mixed);
  ASSERT_GE(bytes.size(), 2u);
  // Plain char may be signed, in which case 0xFF would compare as -1 without the cast. FF D8 is
  // how a JPEG file begins.
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);  // a JPG
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
}

TEST_F(ScreenshotTest, APresentedPatternComesBackFromThePng) {
  // Four coloured quarters.
  const std::uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
  for (int n = 0; n < 4; ++n) {
    // n % 2 picks the column and n / 2 the row: n = 1 is the top right quarter, n = 2 the bottom
    // left.
    ASSERT_EQ(device_->FillRect(&device_->backBuffer, (n % 2) * kWidth / 2, (n / 2) * kHeight / 2, kWidth / 2,
                                kHeight / 2, colours[n], 0),
              0);
  }
  ASSERT_EQ(device_->Present(0), 0);
  const std::string path = folder_ / "pattern.png";
  // A rectangle of four zeros stands for the whole frame.
  ASSERT_EQ(device_->SaveScreenshot(nullptr, 0, 0, 0, 0, path.c_str(), 0), 0) << LastErrorText();
  Picture expected{kWidth, kHeight, {}};
  for (int y = 0; y < kHeight; ++y) {
    // The same numbering is rebuilt per pixel: a point in the right half of the top row gives 1 +
    // 2 * 0 = 1, green. Rows run from the top, so a picture saved upside down would not match.
    for (int x = 0; x < kWidth; ++x) expected.argb.push_back(colours[(x * 2 / kWidth) + 2 * (y * 2 / kHeight)]);
  }
  EXPECT_TRUE(PicturesMatch(ReadPictureFile(path), expected, 2, 0.0));
  // A rectangle is cut from the frame.
  const std::string part = folder_ / "part.png";
  // The cut starts on the first column of the green quarter, so being one pixel too far left would
  // bring red into it.
  ASSERT_EQ(device_->SaveScreenshot(nullptr, kWidth / 2, 0, 10, 5, part.c_str(), 0), 0) << LastErrorText();
  const Picture cut = ReadPictureFile(part);
  EXPECT_EQ(cut.width, 10);
  EXPECT_EQ(cut.height, 5);
  // 10 x 5 = 50 pixels, all in colour 1.
  EXPECT_TRUE(PicturesMatch(cut, Picture{10, 5, std::vector<std::uint32_t>(50, colours[1])}, 2, 0.0));
}

TEST_F(ScreenshotTest, TheShadowMapIsSavedAsDds) {
  ASSERT_EQ(device_->Present(0), 0);
  const std::string path = folder_ / "shadowmap.dds";
  ASSERT_EQ(device_->SaveScreenshot(nullptr, 0, 0, 0, 0, path.c_str(), 1), 0) << LastErrorText();
  const std::string bytes = ReadWholeFile(path);
  std::int32_t width = 0;
  // The info call also compares a DDS file's length with its header, so success here means that
  // the saved file is complete, not only that its width is right.
  ASSERT_EQ(device_->GetImageFileInfo(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &width,
                                      nullptr, nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(width, kWidth);
}

}  // namespace
