// Surfaces on the OpenGL device (llvmpipe through SDL's offscreen driver):
// render targets filled and read back, copies with colour keys, levels,
// depth buffers, locks, clipping and the restore after a reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gfxdevice/pixelconvert.h"
#include "headlessgl.h"

namespace {

// Exercises a surface's system and video copies on a headless GL device: pixels enter by fills,
// locks or copies, move between the two sides by a refresh, and are read back and counted. The
// fixture's Make creates surfaces that TearDown releases, and Locked returns a level's pixels
// without the row padding. A surface's kind bits say which copies exist and whether the video copy
// is current, so tests check these bits beside the pixels. A drawn target has to be refreshed to
// its system copy before Locked can see the result.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kGreen = 0xFF00FF00;

// Owns the surfaces in surfaces_ and lists in made_ what must be released on the device.
class SurfaceTest : public HeadlessGlTest {
 protected:
  void TearDown() override {
    // The device objects go while the device still exists; the Surface structs themselves live
    // until the fixture is destroyed.
    for (Surface* surface : made_) device_->ReleaseSurfaceObjects(surface);
    HeadlessGlTest::TearDown();
  }

  // A 32-bit surface of the kinds, made on the device.
  Surface& Make(std::uint32_t kind, int width = 64, int height = 64, int levels = 1, std::int32_t code = 8) {
    // Held by pointer so that the references Make has handed out stay valid when the vector grows.
    surfaces_.push_back(std::make_unique<Surface>());
    Surface& surface = *surfaces_.back();
    surface.kind = kind;
    surface.width = width;
    surface.height = height;
    surface.mipLevels = levels;
    surface.formatCode = code;
    surface.bitsPerPixel = 32;
    surface.name = "test" + std::to_string(surfaces_.size());
    // Listed before the creation, so a surface that fails half-way is released as well.
    made_.push_back(&surface);
    // Not an ASSERT, because a fatal assertion cannot be used in a function that returns a value.
    EXPECT_EQ(device_->CreateSurfaceObjects(&surface, 0), 0) << LastErrorText();
    return surface;
  }

  // The ARGB words of a locked level of a system texture or surface.
  std::vector<std::uint32_t> Locked(Surface& surface, std::int32_t kind, std::int32_t level = 0) {
    const std::int32_t pitch = device_->LockSurface(&surface, level, kind, 0);
    EXPECT_GT(pitch, 0) << LastErrorText();
    // Sizes halve per level but never fall below 1: a width of 8 gives 1 at level 3, and still 1
    // at level 4.
    const int width = std::max(surface.width >> level, 1);
    const int height = std::max(surface.height >> level, 1);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    // A failed lock gives no usable pointer, so the copy is skipped and the pixels stay zero.
    for (int y = 0; y < height && pitch > 0; ++y) {
      // Copied row by row, since the pitch may be larger than the row. Four bytes a pixel are
      // assumed, so this suits 32-bit surfaces only.
      std::memcpy(&pixels[static_cast<std::size_t>(y * width)],
                  static_cast<const std::uint8_t*>(surface.lockPointer) + y * pitch, static_cast<std::size_t>(width) * 4);
    }
    device_->UnlockSurface(&surface, level, kind, 0);
    return pixels;
  }

  // A target with both copies: GL draws to the video one, and the system one receives the
  // read-back.
  static constexpr std::uint32_t kTargetKinds = Surface::kVideoTexture | Surface::kSystemTexture | Surface::kRenderTarget;
  std::vector<std::unique_ptr<Surface>> surfaces_;
  std::vector<Surface*> made_;
};

TEST_F(SurfaceTest, ARenderTargetFilledRedReadsBackRedEverywhere) {
  Surface& target = Make(kTargetKinds);
  ASSERT_EQ(device_->FillRect(&target, 0, 0, 64, 64, kRed, 0), 0);
  EXPECT_NE(target.kind & Surface::kVideoCopyCurrent, 0u);
  // Source kind first, then destination: from the video texture (8) to the system texture (4),
  // which Locked then reads.
  ASSERT_EQ(device_->RefreshTexture(&target, 8, 4), 0) << LastErrorText();
  const std::vector<std::uint32_t> pixels = Locked(target, Surface::kSystemTexture);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kRed), 64 * 64);
}

// GL counts rows from the bottom, so a read-back that is not turned over would show blue at the
// top. The unequal heights, 16 and 48 rows, also expose a shifted edge.
TEST_F(SurfaceTest, TwoColourFillKeepsTheRowOrder) {
  Surface& target = Make(kTargetKinds);
  ASSERT_EQ(device_->FillRect(&target, 0, 0, 64, 16, kRed, 0), 0);
  ASSERT_EQ(device_->FillRect(&target, 0, 16, 64, 48, kBlue, 0), 0);
  ASSERT_EQ(device_->RefreshTexture(&target, 8, 4), 0);
  const std::vector<std::uint32_t> pixels = Locked(target, Surface::kSystemTexture);
  EXPECT_EQ(pixels[0], kRed);             // top row
  EXPECT_EQ(pixels[15 * 64 + 63], kRed);  // last red row
  EXPECT_EQ(pixels[16 * 64], kBlue);
  EXPECT_EQ(pixels[63 * 64 + 63], kBlue);  // bottom row
}

TEST_F(SurfaceTest, TheBackBufferKeepsItsFillThroughPresent) {
  // GL leaves the back buffer undefined after a swap, so the fill can be relied on afterwards only
  // if the device keeps the picture itself.
  ASSERT_EQ(device_->FillRect(&device_->backBuffer, 0, 0, kWidth, kHeight, kGreen, 0), 0);
  ASSERT_EQ(device_->Present(0), 0);
  const std::vector<std::uint32_t> pixels = ReadPixels(0, 0, kWidth, kHeight);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kGreen), kWidth * kHeight);
}

TEST_F(SurfaceTest, APartialClearTouchesOnlyItsClippedRectangles) {
  device_->FillRect(&device_->backBuffer, 0, 0, kWidth, kHeight, kGreen, 0);
  // One rectangle inside, one reaching past the right and bottom edges.
  const DeviceRect rects[] = {{10, 20, 30, 50}, {300, 200, 400, 400}};
  ASSERT_EQ(device_->ClearRect(2, rects, kBlue), 0);
  const std::vector<std::uint32_t> pixels = ReadPixels(0, 0, kWidth, kHeight);
  auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * kWidth + x)]; };
  EXPECT_EQ(at(10, 20), kBlue);
  EXPECT_EQ(at(29, 49), kBlue);
  // Right and bottom edges are exclusive: column 29 is the last one cleared, column 30 keeps the
  // fill.
  EXPECT_EQ(at(30, 49), kGreen);
  EXPECT_EQ(at(9, 20), kGreen);
  EXPECT_EQ(at(319, 239), kBlue);
  EXPECT_EQ(at(299, 239), kGreen);
  // The first rectangle gives 20 x 30 pixels. The second is cut at 320 x 240, leaving columns 300
  // to 319 and rows 200 to 239, so 20 x 40, and 1400 in total.
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kBlue), 20 * 30 + 20 * 40);
}

TEST_F(SurfaceTest, KeyedCopiesSkipOnlyTheKeyColour) {
  // The key's low 24 bits: 0x00FF00FF is left out, opaque magenta is not.
  const std::uint32_t source[4] = {0x00FF00FF, 0xFFFF00FF, 0x12345678, 0x00FF00FF};
  std::uint32_t destination[4] = {1, 2, 3, 4};
  // A 2 x 2 block with a pitch of 8 bytes on both sides. Skipped pixels must keep the
  // destination's own 1 and 4, while 0xFFFF00FF is copied although only its alpha differs from the
  // key.
  device_->CopyPixelsKeyed(source, 8, destination, 8, 2, 2, 0x00FF00FF, 8);
  EXPECT_EQ(destination[0], 1u);
  EXPECT_EQ(destination[1], 0xFFFF00FFu);
  EXPECT_EQ(destination[2], 0x12345678u);
  EXPECT_EQ(destination[3], 4u);

  Surface& from = Make(Surface::kSystemSurface, 4, 1);
  Surface& to = Make(Surface::kSystemSurface, 4, 1);
  device_->LockSurface(&from, 0, 0, 0);
  std::memcpy(from.lockPointer, source, sizeof source);
  device_->UnlockSurface(&from, 0, 0, 0);
  // Gives the skipped pixels a known colour to show through.
  device_->FillRect(&to, 0, 0, 4, 1, kBlue, 0);
  // Set by hand so that the last check can see it gone: once the system pixels have changed, the
  // video copy no longer matches them.
  to.kind |= Surface::kVideoCopyCurrent;
  ASSERT_EQ(device_->CopyRect(&from, 0, 0, &to, 0, 0, 4, 1, 0x00FF00FF), 0);
  EXPECT_EQ(Locked(to, 0), (std::vector<std::uint32_t>{kBlue, 0xFFFF00FF, 0x12345678, kBlue}));
  EXPECT_EQ(to.kind & Surface::kVideoCopyCurrent, 0u);
}

TEST_F(SurfaceTest, RectanglesAreClippedToTheirSurfaces) {
  Surface& from = Make(Surface::kSystemSurface, 8, 8);
  Surface& to = Make(Surface::kSystemSurface, 8, 8);
  device_->FillRect(&from, 0, 0, 8, 8, kRed, 0);
  device_->FillRect(&to, 0, 0, 8, 8, kBlue, 0);
  struct Case {
    int sourceX, sourceY, x, y, width, height;
    // In the second case the source starts at -4, which moves the target corner from 2 to 6 and
    // leaves 4 pixels; the edge at 8 cuts that to 2 x 2. In the third, columns 6 and 7 over 8 rows
    // give 16, though 6 + 0x7FFFFFFF does not fit in 32 bits.
    int expectedRed;
  };
  // Wholly outside, reaching past every edge, sizes that overflow 32 bits.
  for (const Case& c : {Case{0, 0, 100, 100, 8, 8, 0}, Case{-4, -4, 2, 2, 8, 8, 4},
                        Case{0, 0, 6, 0, 0x7FFFFFFF, 0x7FFFFFFF, 2 * 8}}) {
    // Wiped each round, or red from the case before would be counted again.
    device_->FillRect(&to, 0, 0, 8, 8, kBlue, 0);
    // A copy with nothing left after clipping still succeeds with 0.
    ASSERT_EQ(device_->CopyRect(&from, c.sourceX, c.sourceY, &to, c.x, c.y, c.width, c.height, 0xFFFFFFFF), 0);
    const std::vector<std::uint32_t> pixels = Locked(to, 0);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kRed), c.expectedRed) << c.x << "," << c.y;
  }
  device_->FillRect(&to, 0, 0, 8, 8, kBlue, 0);
  // Rows -3 to 1 are asked for, so rows 0 and 1 remain, in columns 6 and 7: four red pixels.
  ASSERT_EQ(device_->FillRect(&to, 6, -3, 100, 5, kRed, 0), 0);
  const std::vector<std::uint32_t> pixels = Locked(to, 0);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kRed), 2 * 2);
  EXPECT_EQ(pixels[1 * 8 + 7], kRed);
  EXPECT_EQ(pixels[2 * 8 + 7], kBlue);
}

TEST_F(SurfaceTest, SizesBeyondTheTextureLimitAreRefused) {
  Surface surface;
  surface.kind = Surface::kSystemTexture;
  surface.formatCode = 8;
  // Zero, negative, and one above the limit that GL itself reports, so the test holds on drivers
  // with different limits.
  for (const auto& [width, height] : {std::pair{0, 16}, std::pair{16, -1}, std::pair{Gl().Info().maxTextureSize + 1, 4}}) {
    surface.width = width;
    surface.height = height;
    EXPECT_EQ(device_->CreateSurfaceObjects(&surface, 0), -1);
    // The refusal leaves no object behind, which is why this local surface needs no release.
    EXPECT_EQ(surface.objects[2], nullptr);
  }
}

TEST_F(SurfaceTest, MoreDestinationLevelsRepeatTheSourcesLast) {
  // Set before the surfaces are made; the asserts on mipLevels make sure that the requested counts
  // were kept.
  device_->flags |= vornGraphicsDevice::kMipmaps;
  Surface& source = Make(Surface::kSystemTexture, 8, 8, 2);
  ASSERT_EQ(source.mipLevels, 2);
  Surface& destination = Make(Surface::kSystemTexture, 8, 8, 4);
  ASSERT_EQ(destination.mipLevels, 4);
  const std::uint32_t colours[2] = {kRed, kGreen};
  for (int level = 0; level < 2; ++level) {
    const std::int32_t pitch = device_->LockSurface(&source, level, 0, 0);
    ASSERT_GT(pitch, 0);
    FillPixels(source.lockPointer, pitch, 8 >> level, 8 >> level, colours[level], 8);
    device_->UnlockSurface(&source, level, 0, 0);
  }
  // The source has levels 0 and 1 only, so the destination's levels 2 and 3 take the green of
  // level 1.
  ASSERT_EQ(device_->CopySurfaceLevels(&source, 0, &destination, 0, 0), 0) << LastErrorText();
  EXPECT_EQ(Locked(destination, 0, 0)[0], kRed);
  EXPECT_EQ(Locked(destination, 0, 1)[0], kGreen);
  EXPECT_EQ(Locked(destination, 0, 2)[0], kGreen);
  EXPECT_EQ(Locked(destination, 0, 3)[0], kGreen);
  // Opaque magenta is keyed out to transparent black.
  device_->FillRect(&source, 0, 0, 8, 8, 0xFFFF00FF, 0);
  // Level 0 of the destination was red, so a 0 there was written. CopyRect's key, in contrast,
  // leaves the old pixel in place.
  ASSERT_EQ(device_->CopySurfaceLevels(&source, 0, &destination, 0, 0), 0);
  EXPECT_EQ(Locked(destination, 0, 0)[0], 0u);
}

TEST_F(SurfaceTest, DepthBuffersForRenderTargets) {
  Surface& plain = Make(Surface::kVideoTexture | Surface::kRenderTarget | Surface::kNoDepthBuffer);
  EXPECT_FALSE(plain.depth);
  Surface& target = Make(Surface::kVideoTexture | Surface::kRenderTarget);
  ASSERT_TRUE(target.depth);
  ASSERT_NE(target.depth->objects[1], nullptr);
  EXPECT_NE(target.depth->kind & Surface::kVideoSurface, 0u);
  // The first of D32, D24X8, D16 that GL renders to.
  const platform::GlDepthFormat order[] = {platform::GlDepthFormat::kD32, platform::GlDepthFormat::kD24X8,
                                           platform::GlDepthFormat::kD16};
  // Counts up to the first format GL can render to. The bound is tested first, so the array is not
  // read past its end, and 3 would mean that none fits.
  int expected = 0;
  while (expected < 3 && !Gl().DepthRenderable(order[expected])) ++expected;
  EXPECT_EQ(target.depth->objects[1]->depthFormat, expected);
  RecordProperty("depthFormat", expected);
  EXPECT_EQ(device_->ReleaseZBuffer(&target), 0);
  EXPECT_FALSE(target.depth);
}

TEST_F(SurfaceTest, LocksAndLookUpsReportWhatCannotBeDone) {
  Surface& video = Make(Surface::kVideoTexture);
  // A pitch of 0 is how a refused lock is reported.
  EXPECT_EQ(device_->LockSurface(&video, 0, 0, 0), 0);
  EXPECT_STREQ(lastError.errorText, "Cannot lock video memory texture.");
  // A texture kind that was never made: an error, the output untouched.
  SurfaceLevel level{nullptr, 7, 7};
  EXPECT_EQ(device_->GetBestSurface(&video, &level, 0, Surface::kSystemTexture, 0), -1);
  EXPECT_STREQ(lastError.errorText, "Invalid source surface specified for GetBestSurface");
  EXPECT_EQ(level.level, 7);
  EXPECT_EQ(device_->GetBestSurface(&video, &level, 3, 0, 0), -1);
  EXPECT_STREQ(lastError.errorText, "Invalid source MIP level specified for GetBestSurface");
  // The surface has only a video texture and is no render target, so there is nothing to read
  // back.
  EXPECT_EQ(device_->RefreshTexture(&video, 8, 4), -1);
  EXPECT_STREQ(lastError.errorText, "Update texture: Source texture is not a render target - video to system.");
}

TEST_F(SurfaceTest, SystemPixelsReachTheVideoTexture) {
  Surface& texture = Make(Surface::kSystemTexture | Surface::kVideoTexture, 4, 4, 1, 6);
  const std::int32_t pitch = device_->LockSurface(&texture, 0, Surface::kSystemTexture, 0);
  // Four pixels in 8 bytes: format code 6 takes two bytes a pixel, so the red has to be converted
  // before it is written.
  ASSERT_EQ(pitch, 8);
  std::vector<std::uint32_t> red(16, kRed);
  ArgbToPixels(6, red.data(), 4, 4, static_cast<std::uint8_t*>(texture.lockPointer), 8);
  device_->UnlockSurface(&texture, 0, Surface::kSystemTexture, 0);
  // The opposite direction to the read-backs above: system (4) to video (8).
  ASSERT_EQ(device_->RefreshTexture(&texture, 4, 8), 0);
  const std::vector<std::uint32_t> pixels = Gl().ReadTexture(texture.objects[3]->texture, 0, 0, 4, 4);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kRed), 16);
}

TEST_F(SurfaceTest, CubeFacesFillAloneAndSurfacesRefresh) {
  Surface& cube = Make(Surface::kVideoTexture | Surface::kRenderTarget | Surface::kCubeTexture, 16, 16);
  ASSERT_EQ(device_->FillRect(&cube, 0, 0, 16, 16, kBlue, 0), 0);
  // The last argument picks the face. Face 3 turns red while face 0, filled just before, must stay
  // blue.
  ASSERT_EQ(device_->FillRect(&cube, 0, 0, 16, 16, kRed, 3), 0);
  const SurfaceLevel face = device_->GetCubeFace(&cube, 3);
  ASSERT_NE(face.object, nullptr);
  EXPECT_EQ(Gl().ReadTexture(face.object->texture, 0, 3, 16, 16)[0], kRed);
  EXPECT_EQ(Gl().ReadTexture(face.object->texture, 0, 0, 16, 16)[255], kBlue);
  // Faces run from 0 to 5; an index past them gives a null object.
  EXPECT_EQ(device_->GetCubeFace(&cube, 6).object, nullptr);

  Surface& picture = Make(Surface::kSystemSurface | Surface::kVideoSurface, 8, 8);
  device_->FillRect(&picture, 0, 0, 8, 8, kGreen, 0);
  ASSERT_EQ(device_->RefreshSurface(&picture, Surface::kSystemSurface, Surface::kVideoSurface), 0);
  EXPECT_EQ(Gl().ReadTexture(picture.objects[1]->texture, 0, 0, 8, 8)[63], kGreen);
  EXPECT_NE(picture.kind & Surface::kVideoCopyCurrent, 0u);
}

TEST_F(SurfaceTest, AResetRemakesRenderTargetsBlackAndEmptiesThePools) {
  Surface& target = Make(kTargetKinds);
  device_->FillRect(&target, 0, 0, 64, 64, kRed, 0);
  VertexBuffer* buffer = nullptr;
  std::int32_t start = -1;
  ASSERT_EQ(device_->AllocStaticVertices(nullptr, 0, 100, VertexBuffer::kWorldVertices, &buffer, &start, 0, false), 0);
  ASSERT_EQ(device_->staticVertices.buffers.size(), 1u);

  // Makes GL report a lost context that can be restored. The Present that meets it answers -2, and
  // by then the device has already been remade.
  Gl().InjectFault(platform::GlFault::kLostResettable);
  ASSERT_EQ(device_->Present(0), -2);
  // The pool has dropped its old buffer, so the pointer from before must not be used until the
  // next allocation sets it again.
  EXPECT_TRUE(device_->staticVertices.buffers.empty());
  ASSERT_NE(target.objects[3], nullptr);
  ASSERT_TRUE(target.depth);
  ASSERT_EQ(device_->RefreshTexture(&target, 8, 4), 0);
  const std::vector<std::uint32_t> pixels = Locked(target, Surface::kSystemTexture);
  // Only the objects are remade, not their contents: the red is lost and the target starts opaque
  // black.
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), vornOpenGL::kOpaqueBlack), 64 * 64);
  // The pools fill again after the reset, with buffers GL knows.
  ASSERT_EQ(device_->AllocStaticVertices(nullptr, 0, 100, VertexBuffer::kWorldVertices, &buffer, &start, 0, false), 0);
  EXPECT_NE(buffer->streams[0].deviceBuffer, 0u);
  EXPECT_NE(device_->boxIndices, nullptr);
}

}  // namespace
