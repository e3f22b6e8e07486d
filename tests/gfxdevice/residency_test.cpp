// Video copies of textures on the OpenGL device (llvmpipe through SDL's
// offscreen driver): the reduction, stamping, eviction and the reuse of an
// unused texture's copy when the texture memory account runs out.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "headlessgl.h"

namespace {

// Each test gives the device system-memory textures and checks what MakeTextureResident does with
// their video copies. Texture() creates a surface, gives it a system object and enters it in
// list_, which the device reads through textureList while the test runs. The outcome is read back
// from the surface's video object, its kind bits and lastUseFrame, and from the device's counters
// and GetTextureMemory. Present separates uses of a texture into different frames, which decides
// whether its copy may be taken over.
class ResidencyTest : public HeadlessGlTest {
 protected:
  void SetUp() override {
    HeadlessGlTest::SetUp();
    if (device_ != nullptr) device_->textureList = &list_;
  }
  void TearDown() override {
    if (device_ != nullptr) {
      // The surface objects must go while the device still exists and before list_ is detached, so
      // this precedes the base TearDown.
      for (auto& surface : surfaces_) device_->ReleaseSurfaceObjects(surface.get());
      device_->textureList = nullptr;
    }
    HeadlessGlTest::TearDown();
  }

  // A texture with a system copy, one frame, entered in the texture list.
  Surface& Texture(int width, int height, int levels) {
    // Held by pointer so that the returned reference, and the raw pointer in list_, stay valid
    // when a later call makes the vector grow.
    surfaces_.push_back(std::make_unique<Surface>());
    Surface& surface = *surfaces_.back();
    surface.kind = Surface::kSystemTexture;
    surface.width = width;
    surface.height = height;
    surface.mipLevels = levels;
    surface.formatCode = 8;
    surface.bitsPerPixel = 32;
    EXPECT_EQ(device_->CreateSurfaceObjects(&surface, 0), 0) << LastErrorText();
    list_.push_back(TextureFrames{&surface});
    return surface;
  }
  SurfaceObject* Video(Surface& surface) { return surface.Object(Surface::kVideoTexture); }

  std::vector<std::unique_ptr<Surface>> surfaces_;
  std::vector<TextureFrames> list_;
};

TEST_F(ResidencyTest, TheReductionHalvesOnlyLargeTexturesWithLevels) {
  struct Case {
    int width, height, levels, reduction;
    int videoWidth, videoHeight, videoLevels;
  };
  // Each reduction step halves both sides and drops one level: 128 x 64 has 8192 texels, so one
  // step gives 64 x 32 and 6 levels; 256 x 256 with 9 levels and two steps gives 64 x 64 and 7.
  const Case cases[] = {
      {64, 64, 7, 1, 64, 64, 7},     // 4096 texels: never reduced
      {128, 64, 7, 1, 64, 32, 6},
      {256, 256, 1, 2, 256, 256, 1},  // one level: never reduced
      {256, 256, 9, 2, 64, 64, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width * 1000 + c.height);
    device_->SetVideoTextureReduction(c.reduction);
    Surface& texture = Texture(c.width, c.height, c.levels);
    ASSERT_EQ(device_->MakeTextureResident(&texture), 1) << LastErrorText();
    ASSERT_NE(Video(texture), nullptr);
    EXPECT_EQ(Video(texture)->width, c.videoWidth);
    EXPECT_EQ(Video(texture)->height, c.videoHeight);
    EXPECT_EQ(Video(texture)->levels, c.videoLevels);
  }
  device_->SetVideoTextureReduction(-3);
  EXPECT_EQ(device_->textureReduction, 0);
}

TEST_F(ResidencyTest, AReducedCopyShowsTheSystemLevelOfItsSize) {
  device_->SetVideoTextureReduction(1);
  Surface& texture = Texture(128, 128, 2);
  // Level 0 stays black, level 1 is green (bytes B, G, R, A).
  std::vector<std::uint8_t>& level1 = *texture.Object(Surface::kSystemTexture)->Pixels(1, 0);
  // Sets bytes 1 and 3 of each four-byte texel, green and alpha, so a copy made from level 0 would
  // read back without green.
  for (std::size_t n = 0; n < level1.size(); n += 4) level1[n + 1] = level1[n + 3] = 0xFF;
  ASSERT_EQ(device_->MakeTextureResident(&texture), 1);
  const std::vector<std::uint32_t> pixels = Gl().ReadTexture(Video(texture)->texture, 0, 0, 64, 64);
  ASSERT_EQ(pixels.size(), 64u * 64u);
  EXPECT_EQ(pixels[0], 0xFF00FF00u);
}

TEST_F(ResidencyTest, AnUpToDateTextureIsOnlyStampedAndEnoughFreeMemoryEvictsNothing) {
  Surface& texture = Texture(32, 32, 1);
  ASSERT_EQ(device_->MakeTextureResident(&texture), 1);
  EXPECT_EQ(device_->textureUploads, 1);
  SurfaceObject* copy = Video(texture);
  ASSERT_EQ(device_->Present(0), 0);
  ASSERT_EQ(device_->MakeTextureResident(&texture), 1);
  EXPECT_EQ(device_->textureUploads, 1);
  EXPECT_EQ(Video(texture), copy);
  EXPECT_EQ(texture.lastUseFrame, device_->presentedFrames);
  // Passing the account's own figure keeps the copy, while passing 0 below drops it and clears
  // both video bits of kind.
  device_->EvictTextures(false, device_->GetTextureMemory());
  EXPECT_EQ(Video(texture), copy);
  device_->EvictTextures(false, 0);
  EXPECT_EQ(Video(texture), nullptr);
  EXPECT_EQ(texture.kind & (Surface::kVideoTexture | Surface::kVideoCopyCurrent), 0u);
  EXPECT_EQ(device_->MakeTextureResident(nullptr), 0);
}

TEST_F(ResidencyTest, ShortMemoryReusesAnUnusedCopyElseEvicts) {
  Surface& first = Texture(64, 64, 1);
  Surface& second = Texture(64, 64, 1);
  Surface& other = Texture(32, 32, 1);
  // Room for one 64 x 64 copy.
  device_->textureMemoryBudget = device_->textureMemoryBudget - device_->GetTextureMemory() + 64 * 64 * 4 + 100;
  // The budget is now what was already charged plus 16384 + 100 bytes, so this copy fits and
  // leaves 100.
  ASSERT_EQ(device_->MakeTextureResident(&first), 1) << LastErrorText();
  SurfaceObject* copy = Video(first);
  // Ends the frame in which the first texture was used; its copy can then be taken over by one of
  // the same shape.
  ASSERT_EQ(device_->Present(0), 0);
  ASSERT_EQ(device_->MakeTextureResident(&second), 1) << LastErrorText();
  EXPECT_EQ(Video(second), copy);  // taken over, not made
  EXPECT_EQ(Video(first), nullptr);
  EXPECT_EQ(first.lastUseFrame, 0u);
  EXPECT_EQ(device_->evictionCreations, 0);
  // The second was used in this frame and the other has another shape.
  ASSERT_EQ(device_->MakeTextureResident(&other), 1) << LastErrorText();
  // The 32 x 32 copy needs 4096 bytes and only 100 are left, so the second's copy is evicted and a
  // new one made.
  EXPECT_EQ(device_->evictionCreations, 1);
  EXPECT_EQ(Video(second), nullptr);
  EXPECT_NE(Video(other), nullptr);
}

TEST_F(ResidencyTest, ResidentBytesAndBuffersComeOffTheBudget) {
  const std::uint64_t before = device_->GetTextureMemory();
  Surface& texture = Texture(64, 64, 1);
  ASSERT_EQ(device_->MakeTextureResident(&texture), 1);
  // 64 x 64 texels of 4 bytes are 16384 bytes, and releasing the objects gives them all back.
  EXPECT_EQ(before - device_->GetTextureMemory(), 64u * 64u * 4u);
  device_->ReleaseSurfaceObjects(&texture);
  EXPECT_EQ(device_->GetTextureMemory(), before);
}

}  // namespace
