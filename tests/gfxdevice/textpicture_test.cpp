// Text on the OpenGL device (llvmpipe through SDL's offscreen driver): a
// line of a type face and the device's overlay line, drawn by the drawer
// the scene engine's start-up registers, against reference pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fonts/fontops.h"
#include "engine/sceneenginehooks.h"
#include "headlessgl.h"
#include "picturecompare.h"

namespace {

constexpr int kBandHeight = 48;

class TextPictureTest : public HeadlessGlTest {
 protected:
  void SetUp() override {
    HeadlessGlTest::SetUp();
    if (IsSkipped()) return;
    hooks_.Start();
  }
  void TearDown() override {
    if (engine_ != nullptr) ReleaseAllFonts();
    HeadlessGlTest::TearDown();
  }
  // The top band of the screen.
  Picture Band() {
    Picture picture;
    picture.width = kWidth;
    picture.height = kBandHeight;
    picture.argb = ReadPixels(0, 0, kWidth, kBandHeight);
    // The screen's alpha is not part of the picture.
    for (std::uint32_t& p : picture.argb) p |= 0xFF000000u;
    return picture;
  }
  static int Lit(const Picture& picture) {
    int lit = 0;
    for (std::uint32_t p : picture.argb) lit += (p & 0xFFFFFFu) != 0 ? 1 : 0;
    return lit;
  }

  SceneEngineHooks hooks_;
};

TEST_F(TextPictureTest, AFaceLineDrawsAsItsReference) {
  Font* font = nullptr;
  ASSERT_EQ(LoadFont("DejaVu Sans.ttf", 14, 700, 0xFFFFFFFFu, 0, 0x8010, &font), 0) << LastErrorText();
  device_->ClearTarget(0);
  SetFontColor(font, 0xFFFFD040u);
  ASSERT_EQ(DrawString(font, "Lap 3/10  1:05.250  P2", 6, 8, nullptr, nullptr, 0), 0);
  const Picture band = Band();
  EXPECT_GT(Lit(band), 300);
  EXPECT_TRUE(MatchesReference(band, std::string(VELORA_TEST_DATA) + "/text_faceline.png", 8, 0.01));
}

TEST_F(TextPictureTest, TheOverlayLineIsDrawnByTheSceneEngine) {
  ASSERT_TRUE(device_->debugTextDrawer) << "the scene engine's start-up registers the drawer";
  device_->ClearTarget(0);
  device_->SetDebugOverlayMode(true, false);
  device_->DrawDebugOverlay();
  // The line's digits in white (no texture reduction) at the top left; the
  // free memory it shows is the machine's, so no reference picture.
  const Picture band = Band();
  EXPECT_GT(Lit(band), 100);
  int coloured = 0;
  for (std::uint32_t p : band.argb) {
    const std::uint32_t r = (p >> 16) & 0xFFu, g = (p >> 8) & 0xFFu, b = p & 0xFFu;
    coloured += r != g || g != b ? 1 : 0;
  }
  EXPECT_EQ(coloured, 0) << "white text, shaded only by its coverage";
}

}  // namespace
