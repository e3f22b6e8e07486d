// A tachometer drawn on real GL (llvmpipe through SDL's offscreen driver):
// the needle and the peak needle land in the dial texture at their angles,
// and the last frame's needle is gone under the clean dial.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/polygons/polygonops.h"
#include "engine/textures/textureops.h"
#include "foundation/engine/texture.h"
#include "gfxdevice/surfaceobject.h"
#include "headlessglfolder.h"
#include "vehiclegfx/cockpit.h"
#include "vehiclegfx/cockpitinfo.h"

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr int kDial = 64;
// How a dial texture of the cockpit mesh is made when its material draws
// into it: system and video copies, a render target without depth.
constexpr std::uint32_t kDialKinds = Surface::kSystemTexture | Surface::kVideoTexture | Surface::kRenderTarget |
                                     Surface::kNoDepthBuffer;

// An uncompressed 32-bit TGA, top row first: the upper half one colour, the
// lower half another.
std::string TwoColourTga(int width, int height, std::uint32_t upper, std::uint32_t lower) {
  std::string bytes(18, '\0');
  bytes[2] = 2;
  bytes[12] = static_cast<char>(width);
  bytes[14] = static_cast<char>(height);
  bytes[16] = 32;
  bytes[17] = 0x28;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t argb = y < height / 2 ? upper : lower;
      for (int shift : {0, 8, 16, 24}) bytes += static_cast<char>((argb >> shift) & 0xFFu);
    }
  }
  return bytes;
}

class GaugePictureTest : public HeadlessGlInFolderTest {
 protected:
  void TearDown() override {
    cockpit.ReleaseGauges();
    if (dial != nullptr) ReleaseTexture(dial);
    HeadlessGlInFolderTest::TearDown();
  }

  // The dial's video copy, where the needles are drawn (ARGB, top row first).
  std::vector<std::uint32_t> DialPixels() {
    SurfaceObject* video = dial->Object(Surface::kVideoTexture);
    EXPECT_NE(video, nullptr);
    return video != nullptr ? Gl().ReadTexture(video->texture, 0, 0, kDial, kDial) : std::vector<std::uint32_t>{};
  }

  // Where the pixels of the colour lie as seen from the dial's centre:
  // degrees counter-clockwise from the right (screen y grows downwards), and
  // how many there are.
  static double Direction(const std::vector<std::uint32_t>& pixels, std::uint32_t colour, int* count) {
    double sx = 0.0, sy = 0.0;
    *count = 0;
    for (int y = 0; y < kDial; ++y) {
      for (int x = 0; x < kDial; ++x) {
        if (pixels[static_cast<std::size_t>(y * kDial + x)] != colour) continue;
        sx += x + 0.5 - kDial / 2;
        sy += y + 0.5 - kDial / 2;
        ++*count;
      }
    }
    const double degrees = std::atan2(-sy, sx) * 180.0 / 3.14159265358979;
    return degrees < 0.0 ? degrees + 360.0 : degrees;
  }

  Texture* dial = nullptr;
  Cockpit cockpit;
};

TEST_F(GaugePictureTest, NeedlesAreDrawnIntoTheDialAtTheirAngles) {
  WriteWholeFile(folder_ / "dial.tga", TwoColourTga(kDial, kDial, kBlack, kBlack));
  WriteWholeFile(folder_ / "needle.tga", TwoColourTga(8, 32, kRed, kBlue));
  WriteWholeFile(folder_ / "peak.tga", TwoColourTga(8, 32, kGreen, kBlue));
  WriteWholeFile(folder_ / "cockpit.ini",
                 "TachometerBackground=\"dial.tga\"\nTachometerNeedleMap=\"needle.tga\"\n"
                 "TachometerNeedlePeakMap=\"peak.tga\"\nTachometerRange=(0,8000,302,85)\n");
  // The cockpit mesh has loaded its dial.
  ASSERT_EQ(CreateTextureFromFile(&dial, "dial.tga", 0, 0, 0, 1, 0, kDialKinds, Texture::kNoReduction), 0)
      << LastErrorText();
  CockpitInfo info;
  ASSERT_TRUE(info.Read("cockpit.ini"));
  cockpit.SetupGauges(info);
  ASSERT_EQ(cockpit.gaugeTargets[CockpitInfo::kTachometer], dial);

  GaugeReadings readings;
  for (const float rpm : {6000.0f, 4000.0f}) {
    readings.engineSpeed = rpm / 9.549296585513721f;
    cockpit.UpdateGauges(readings);
  }
  const std::vector<std::uint32_t> pixels = DialPixels();
  int red = 0, green = 0;
  EXPECT_NEAR(Direction(pixels, kRed, &red), 193.5, 4.0);
  EXPECT_NEAR(Direction(pixels, kGreen, &green), 302 - 0.75 * 217, 4.0);
  // The upper half of each needle, about 4 by 16 pixels.
  EXPECT_GT(red, 40);
  EXPECT_GT(green, 40);
  // Away from the needles the dial is as it was.
  EXPECT_EQ(pixels[0], kBlack);
  EXPECT_EQ(pixels[kDial * kDial - 1], kBlack);
}

TEST_F(GaugePictureTest, ANeedleOfTheLastFrameIsGoneUnderTheCleanDial) {
  WriteWholeFile(folder_ / "dial.tga", TwoColourTga(kDial, kDial, kBlack, kBlack));
  WriteWholeFile(folder_ / "needle.tga", TwoColourTga(8, 32, kRed, kBlue));
  WriteWholeFile(folder_ / "cockpit.ini",
                 "TachometerBackground=\"dial.tga\"\nTachometerNeedleMap=\"needle.tga\"\n"
                 "TachometerRange=(0,8000,210,330)\nTachometerClockwise=0\n");
  ASSERT_EQ(CreateTextureFromFile(&dial, "dial.tga", 0, 0, 0, 1, 0, kDialKinds, Texture::kNoReduction), 0)
      << LastErrorText();
  CockpitInfo info;
  ASSERT_TRUE(info.Read("cockpit.ini"));
  cockpit.SetupGauges(info);
  GaugeReadings readings;
  readings.engineSpeed = 0.0f;
  cockpit.UpdateGauges(readings);
  int before = 0;
  EXPECT_NEAR(Direction(DialPixels(), kRed, &before), 210, 4.0);
  readings.engineSpeed = 8000.0f / 9.549296585513721f;
  cockpit.UpdateGauges(readings);
  int after = 0;
  EXPECT_NEAR(Direction(DialPixels(), kRed, &after), 330, 4.0);
  // One needle's worth of red: the first is gone.
  EXPECT_NEAR(after, before, before / 4);
}

}  // namespace
