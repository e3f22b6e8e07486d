// The in-car displays: the readouts' and pages' texts, the RPM lamps'
// pattern, the standings rows and shortened names; on GL a readout drawn
// into the texture its material samples.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitmapfontimage.h"
#include "engine/fonts/fontops.h"
#include "engine/textures/textureops.h"
#include "foundation/engine/engineswitches.h"
#include "foundation/engine/texture.h"
#include "gfxdevice/surfaceobject.h"
#include "gfxdevice/vorngraphicsdevice.h"
#include "headlessglfolder.h"
#include "vehiclegfx/cockpit.h"
#include "vehiclegfx/cockpittexts.h"

namespace {

// Each row pins a rounding or padding rule. 27.7778 m/s is 100 km/h and 4.4704 m/s is 10 mph,
// padded to "010". A lap beyond the total is held to it, and a total of 0 shows dashes. Litres are
// cut, so 45.6 shows 45, while 45 litres become 11.9 gallons with one decimal. 353.16 K is 80 in
// Celsius and 176 in Fahrenheit.
TEST(CockpitTextsTest, ReadoutsTimesAndTheClock) {
  struct Case {
    std::string actual;
    std::string expected;
  };
  const Case cases[] = {
      {cockpittexts::Gear(-1), "R"},
      {cockpittexts::Gear(0), "N"},
      {cockpittexts::Gear(3), "3"},
      {cockpittexts::Speed(27.7778f, true), "100"},
      {cockpittexts::Speed(4.4704f, false), "010"},
      {cockpittexts::Place(3, 8), " 3/8"},
      {cockpittexts::Laps(4, 10), " 4/10"},
      {cockpittexts::Laps(12, 10), " 10/10"},
      {cockpittexts::Laps(4, 0), " 4/--"},
      {cockpittexts::LapTime(65.25f), " 01:05.250"},
      {cockpittexts::LapTime(0.0f), " --:--.---"},
      {cockpittexts::Gap(true, 1.5f, 0), "-00:01.500"},
      {cockpittexts::Gap(false, 61.0f, 0), "+01:01.000"},
      {cockpittexts::Gap(true, 0.0f, 1), " -1 LAP"},
      {cockpittexts::Gap(false, 0.0f, 2), " +2 LAPS"},
      {cockpittexts::Clock(13 * 3600 + 5 * 60), "1:05 PM"},
      {cockpittexts::Clock(30 * 60), "12:30 AM"},
      {cockpittexts::Clock(12 * 3600), "12:00 PM"},
      {cockpittexts::HoursMinutesSeconds(3723.4), "1:02:03"},
      {cockpittexts::HoursMinutesSeconds(-5.0), "0:00:00"},
      {cockpittexts::Fuel(45.6f, 12, false), "45/12"},
      {cockpittexts::Fuel(45.0f, -1, true), "11.9/-"},
      {cockpittexts::Degrees(353.16f, false), "80"},
      {cockpittexts::Degrees(353.16f, true), "176"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// Without the limiter the number of lit lamps is round(32 * rpm / limit), filled from bit 0:
// 9062.5 of 10000 gives 29 lamps, bits 0 to 28. More revs than the limit still give 32. With the
// limiter on, every fourth lamp lights and time moves the pattern: 0.4 s gives round(1.2) = 1,
// which is 0x11111111 shifted left by one.
TEST(CockpitTextsTest, TheRpmLampsLightFromTheLowest) {
  struct Case {
    float rpm;
    bool limiter;
    double time;
    std::uint32_t mask;
  };
  const Case cases[] = {
      {500.0f, false, 0.0, 0x3u},          // 5 %: round(1.6) = 2
      {0.0f, false, 0.0, 0u},
      {9062.5f, false, 0.0, 0x1FFFFFFFu},  // 29 of 32: lamp 28 on, 31 off
      {9800.0f, false, 0.0, 0x7FFFFFFFu},  // round(31.36)
      {10000.0f, false, 0.0, 0xFFFFFFFFu},
      {12000.0f, false, 0.0, 0xFFFFFFFFu},
      {9000.0f, true, 0.4, 0x22222222u},   // round(1.2) = 1
      {9000.0f, true, 1.0, 0x88888888u},   // round(3) = 3
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cockpittexts::RpmLedMask(c.rpm, 10000.0f, c.limiter, c.time), c.mask) << c.rpm << " " << c.time;
  }
  // A limit of 0 gives no scale to divide by, so the mask has to come out empty.
  EXPECT_EQ(cockpittexts::RpmLedMask(5000.0f, 0.0f, false, 0.0), 0u) << "no rev limit";
}

TEST(CockpitTextsTest, StandingsShowAtMostFiveRowsAndNamesFitTheirColumn) {
  EXPECT_EQ(cockpittexts::StandingsRows(3), 3);
  EXPECT_EQ(cockpittexts::StandingsRows(8), 5);
  const auto tenPixelsEach = [](const std::string& text) { return static_cast<std::int32_t>(text.size()) * 10; };
  EXPECT_EQ(cockpittexts::ShortenName("Alexandra Montgomery", 84.0f, tenPixelsEach), "Alexandr");
  EXPECT_EQ(cockpittexts::ShortenName("Li", 84.0f, tenPixelsEach), "Li");
  EXPECT_EQ(cockpittexts::ShortenName(std::string(40, 'x'), 1000.0f, tenPixelsEach).size(), 31u);
}

class CockpitDisplayPictureTest : public HeadlessGlInFolderTest {
 protected:
  // The cockpit goes first, while the texture and font its slots point at still exist. The base
  // class's part comes last, after everything made on its device has been given back.
  void TearDown() override {
    cockpit.Release();
    if (target != nullptr) ReleaseTexture(target);
    ReleaseAllFonts();
    HeadlessGlInFolderTest::TearDown();
  }
  Cockpit cockpit;
  // Stays null in a test that makes no texture, hence the check in TearDown.
  Texture* target = nullptr;
};

TEST_F(CockpitDisplayPictureTest, TheGearIsWrittenIntoItsDisplayTexture) {
  constexpr int kSide = 64;
  constexpr std::uint32_t kKinds =
      Surface::kSystemTexture | Surface::kVideoTexture | Surface::kRenderTarget | Surface::kNoDepthBuffer;
  BitmapFontImage image;
  // Glyphs are counted from the space character, code 32. The two widths differ so that the pixel
  // count can tell the N from the 3.
  image.glyphWidths = {{'3' - 32, 6}, {'N' - 32, 9}};
  WriteWholeFile(folder_ / "FONTREAD.BMP", image.Bmp());
  ASSERT_EQ(CreateTexture(&target, "READOUT", kSide, kSide, 8, 1, kKinds, Texture::kNoReduction), 0) << LastErrorText();
  DisplaySlot& gears = cockpit.slots[CockpitInfo::kGears];
  ASSERT_EQ(LoadFontSimple("FONTREAD.BMP", 0x11, &gears.font), 0) << LastErrorText();
  gears.target = target;
  gears.color = 0xFFFFFFFFu;
  // No car was loaded here: the slot's font, target and colour are filled in by hand, and so is
  // this mark.
  cockpit.loaded = true;

  // Counts the pure red pixels of the video copy, leaving the top byte out of the comparison. The
  // -1 for a missing copy cannot pass for a count of ink.
  const auto ink = [&] {
    SurfaceObject* video = target->Object(Surface::kVideoTexture);
    EXPECT_NE(video, nullptr);
    if (video == nullptr) return -1;
    const std::vector<std::uint32_t> pixels = Gl().ReadTexture(video->texture, 0, 0, kSide, kSide);
    int red = 0;
    for (std::uint32_t p : pixels) red += (p & 0xFFFFFFu) == 0xFF0000u ? 1 : 0;
    return red;
  };
  CockpitFrame frame;
  frame.gear = 3;
  cockpit.UpdateDisplays(frame);
  const int three = ink();
  EXPECT_GT(three, 6 * 10) << "the 3's ink, 6 pixels wide";
  frame.gear = 0;
  cockpit.UpdateDisplays(frame);
  const int neutral = ink();
  EXPECT_GT(neutral, three) << "the wider N replaced the 3";
  frame.on = false;
  cockpit.UpdateDisplays(frame);
  // Exactly 0 means that nothing of the earlier gears is left in the texture either.
  EXPECT_EQ(ink(), 0) << "without power the display shows its clean picture";
}

TEST_F(CockpitDisplayPictureTest, SixteenBitTexturesGiveTheDisplaysSixteenBitGlyphs) {
  constexpr std::int32_t kA4R4G4B4 = 3;
  ASSERT_EQ(CurrentGraphicsDevice().GetTextureFormat(16, true), kA4R4G4B4) << "the device's 16-bit format with alpha";
  BitmapFontImage image;
  image.glyphWidths = {{'3' - 32, 6}};
  WriteWholeFile(folder_ / "FONTREAD.BMP", image.Bmp());
  // The mode belongs to the program-wide switches, so the value found here is put back after the
  // loop.
  const std::int32_t previous = engineSwitches.textureCreateMode;
  struct Case {
    std::int32_t textureMode;  // 0 as the file, 1 16-bit, 2 32-bit
    std::uint32_t bits;
  };
  for (const Case c : {Case{0, 0x11u}, Case{1, 0x100011u}, Case{2, 0x11u}}) {
    SetTextureCreateMode(c.textureMode);
    EXPECT_EQ(Cockpit::FontCreationBits(), c.bits) << c.textureMode;
    Font* font = nullptr;
    ASSERT_EQ(LoadFontSimple("FONTREAD.BMP", Cockpit::FontCreationBits(), &font), 0) << LastErrorText();
    ASSERT_NE(font->glyphTexture, nullptr);
    // Comparing the two truths checks both directions: mode 1 must give the 16-bit format, and
    // modes 0 and 2 must not.
    EXPECT_EQ(font->glyphTexture->formatCode == kA4R4G4B4, c.textureMode == 1) << c.textureMode;
    ReleaseFont(font);
  }
  SetTextureCreateMode(previous);
}

}  // namespace
