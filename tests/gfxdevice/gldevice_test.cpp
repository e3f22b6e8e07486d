// The OpenGL device on Mesa's llvmpipe through SDL's offscreen driver:
// adapters, device creation, formats, capabilities and a real clear read
// back from the back buffer.
#include <gtest/gtest.h>

#include "headlessgl.h"

namespace {

// Opens the engine's GL device through the shared fixture and compares what it reports with what
// GL itself says. Tests that need another mode call SetVideoMode again on the same engine, which
// makes the device anew, so values that must survive or reset are read before and after. The last
// test bypasses drawing and checks a plain clear by reading pixels back.
class GlDeviceTest : public HeadlessGlTest {};

TEST_F(GlDeviceTest, OpensAWindowedDeviceOnTheGlRenderer) {
  EXPECT_TRUE(device_->HasHardwareDevice());
  EXPECT_EQ(device_->flags & EngineDevice::kNoHardware, 0u);
  ASSERT_EQ(device_->GetAdapterCount(), 1);
  const AdapterInfo& adapter = *device_->GetAdapter(0);
  EXPECT_EQ(adapter.description, Gl().Info().renderer);
  EXPECT_GT(adapter.maxTextureWidth, 512);
  ASSERT_EQ(engine_->drivers.Count(), 1);
  EXPECT_EQ(engine_->drivers.First()->name, adapter.description);
  EXPECT_EQ(device_->currentDriver, engine_->drivers.First());
  EXPECT_EQ(device_->backBuffer.width, kWidth);
  EXPECT_EQ(device_->backBuffer.height, kHeight);
  EXPECT_EQ(device_->GetRenderTargetSurface(), &device_->backBuffer);
  EXPECT_EQ(device_->backBuffer.kind & (Surface::kBackBuffer | Surface::kRenderTarget | Surface::kVideoSurface),
            Surface::kBackBuffer | Surface::kRenderTarget | Surface::kVideoSurface);
  // GL keeps a viewport as x, y, width, height, so entries 2 and 3 are the size.
  const platform::GlStateSnapshot state = Gl().ReadState();
  EXPECT_EQ(state.viewport[2], kWidth);
  EXPECT_EQ(state.viewport[3], kHeight);
  // The identifier is a function of what GL says, the same every time.
  const std::string id = FormatAdapterId(adapter);
  EXPECT_EQ(id.size(), 36u);
  ASSERT_EQ(SetVideoMode(*engine_, 0, Request(kWidth, kHeight)), 0);
  // The adapter is fetched again because the mode change may have rebuilt the list behind the
  // earlier reference; the identifier was kept as a string.
  EXPECT_EQ(FormatAdapterId(*device_->GetAdapter(0)), id);
}

TEST_F(GlDeviceTest, EveryCreationLeavesOneAdapter) {
  // The fixture has already created a device, so these are the second and third creations; a list
  // that was appended to would count more than one.
  ASSERT_EQ(SetVideoMode(*engine_, 0, Request(kWidth, kHeight)), 0);
  ASSERT_EQ(SetVideoMode(*engine_, 0, Request(kWidth, kHeight)), 0);
  EXPECT_EQ(device_->GetAdapterCount(), 1);
}

TEST_F(GlDeviceTest, ShaderLevelsAndTheirCap) {
  std::int32_t vertex = 0, pixel = 0, combined = 0;
  device_->GetShaderVersions(&vertex, &pixel, &combined);
  EXPECT_EQ(vertex, 8);
  EXPECT_EQ(pixel, 1024);
  // The combined level is the sum of the two: 8 + 1024 = 1032.
  EXPECT_EQ(combined, 1032);
  VideoModeRequest request = Request(kWidth, kHeight);
  request.shaderLevelLimit = 0x4;
  ASSERT_EQ(SetVideoMode(*engine_, 0, request), 0);
  EXPECT_EQ(device_->combinedLevel, 257);
  // A limit of zero lifts the cap, so the level returns to 1032 and the earlier limit does not
  // stick.
  request.shaderLevelLimit = 0;
  ASSERT_EQ(SetVideoMode(*engine_, 0, request), 0);
  EXPECT_EQ(device_->combinedLevel, 1032);
}

TEST_F(GlDeviceTest, FormatsAndCapabilitiesComeFromGl) {
  // GL 4.5 core renders and samples every plain format it requires.
  EXPECT_EQ(device_->GetRenderTargetFormat(3, false), 8);
  EXPECT_EQ(device_->GetRenderTargetFormat(1, false), 8);  // the 32-bit mode's form
  EXPECT_EQ(device_->GetRenderTargetFormat(3, true), 17);
  EXPECT_EQ(device_->GetRenderTargetFormat(2, true), 16);
  // 255 is the answer when there is no matching format, here and for the 24-bit texture below.
  EXPECT_EQ(device_->GetRenderTargetFormat(4, false), 255);
  EXPECT_EQ(device_->GetTextureFormat(32, true), 8);
  EXPECT_EQ(device_->GetTextureFormat(16, false), 6);
  EXPECT_EQ(device_->GetTextureFormat(24, false), 255);
  EXPECT_NE(device_->flags & vornGraphicsDevice::kMipLinear, 0u);
  // Premultiplied DXT2 and DXT4 have no GL form; S3TC gives the others.
  EXPECT_EQ(device_->GetCompressedFormats() & (0x10000 | 0x40000), 0u);
  if (Gl().Info().s3tc) {
    EXPECT_EQ(device_->GetCompressedFormats(), 0x8000u | 0x20000u | 0x80000u);
  }
  EXPECT_EQ(device_->SupportsAnisotropy(), Gl().Info().maxAnisotropy > 1.0f);
}

TEST_F(GlDeviceTest, AClearReachesTheBackBuffer) {
  Gl().ClearColour(0xFF3366CC);
  // The pixels are read before Present, since GL leaves the back buffer's contents undefined after
  // a swap.
  const std::vector<std::uint32_t> pixels = ReadPixels(0, 0, kWidth, kHeight);
  // This must stop the test on a wrong size, because front() and back() are undefined on an empty
  // vector.
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kWidth * kHeight));
  for (std::uint32_t pixel : {pixels.front(), pixels[pixels.size() / 2], pixels.back()}) EXPECT_EQ(pixel, 0xFF3366CCu);
  EXPECT_EQ(device_->Present(0), 0);
}

}  // namespace
