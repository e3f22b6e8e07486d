// The driving-aids page: the settings packed two bits each, the panel's
// twelve icons laid over the display, and on GL the icons drawn into the
// display's texture once the in-race display lights them and gives their
// picture (the plain link gives none: the page stays blank).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "cockpitlcdfixture.h"
#include "engine/polygons/polygonops.h"
#include "foundation/base/link.h"
#include "foundation/engine/polygon.h"
#include "vehiclegfx/cockpitaidspanel.h"
#include "vehiclegfx/cockpitdisplaylink.h"
#include "vehiclegfx/cockpitpagecontrols.h"

namespace {

constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

TEST(CockpitAidsTest, SettingsArePackedTwoBitsEachTheFirstHighest) {
  struct Case {
    cockpitaids::AidSettings settings;
    std::uint32_t word;
  };
  const Case cases[] = {
      {{}, 0u},
      {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0x400000u},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, 0x2u},
      {{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, 0xFFFFFFu},
      {{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0x6C0001u},
      {{9, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0xC00000u},  // held to 0..3
  };
  for (const Case& c : cases) EXPECT_EQ(cockpitaids::PackAidSettings(c.settings), c.word) << std::hex << c.word;
}

class CockpitAidsPictureTest : public CockpitLcdTest {
 protected:
  static constexpr int kWidth = 256;
  static constexpr int kHeight = 128;
  // A cockpit with the aids panel over its display.
  Cockpit& MakeAidsCockpit() {
    Cockpit& cockpit = MakeCockpit(kWidth, kHeight);
    Texture* lcd = cockpit.slots[CockpitInfo::kLcd].target;
    cockpit.aidsPolygon = cockpitaids::MakeAidsPanel(lcd, kWidth, kHeight);
    EXPECT_NE(cockpit.aidsPolygon, nullptr);
    return cockpit;
  }
};

TEST_F(CockpitAidsPictureTest, TwelveIconsInSixRowsOfTwo) {
  Cockpit& cockpit = MakeAidsCockpit();
  ASSERT_NE(cockpit.aidsPolygon, nullptr);
  Polygon& panel = *cockpit.aidsPolygon;
  EXPECT_EQ(panel.usedCount, cockpitaids::kIconCount * cockpitaids::kVerticesPerIcon);
  EXPECT_NE(panel.flags & Polygon::kTriangleList, 0u);
  struct Corner {
    int vertex;
    float x, y, u, v;
  };
  const Corner corners[] = {
      {0, 88.576f, 7.04f, 0.902f, 0.707f},     // first icon, top left
      {2, 116.736f, 25.6f, 0.945f, 0.75f},     // its bottom right
      {6, 128.0f, 7.04f, 0.951f, 0.707f},      // the second icon of the row
      {66, 128.0f, 103.04f, 0.951f, 0.952f},   // the last icon, top left
      {68, 156.16f, 121.6f, 0.994f, 0.995f},   // its bottom right
  };
  for (const Corner& c : corners) {
    ScreenVertex vertex{};
    ASSERT_EQ(GetScreenVertex(panel, c.vertex, &vertex), 0);
    EXPECT_NEAR(vertex.x, c.x, 0.01f) << c.vertex;
    EXPECT_NEAR(vertex.y, c.y, 0.01f) << c.vertex;
    EXPECT_NEAR(vertex.u, c.u, 0.0001f) << c.vertex;
    EXPECT_NEAR(vertex.v, c.v, 0.0001f) << c.vertex;
    EXPECT_EQ(vertex.colour, cockpitaids::kUnlitColour) << c.vertex;
  }
}

// The in-race display's answers: every icon lit white, a green picture.
class IconsLink final : public CockpitDisplayLink {
 public:
  void ColourAidIcons(Polygon& panel, std::uint32_t settings, bool changed) override {
    SetPolygonColor(panel, kWhite);
    calls.push_back({settings, changed});
  }
  Texture* AidIconTexture() override { return picture; }
  struct Call {
    std::uint32_t settings;
    bool changed;
  };
  std::vector<Call> calls;
  Texture* picture = nullptr;
};

TEST_F(CockpitAidsPictureTest, TheIconsAreDrawnIntoTheDisplayWithThePictureTheInRaceDisplayGives) {
  Cockpit& cockpit = MakeAidsCockpit();
  CockpitFrame frame;
  frame.page = cockpitpages::kDrivingAids;
  frame.aidSettings = {1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 3};
  IconsLink link;
  link.picture = Picture(kGreen);
  auto registered = std::make_unique<LinkRegistration<CockpitDisplayLink>>(link);
  cockpit.UpdateDisplays(frame);
  const int lit = CountPixels(cockpit, kGreen);
  // Twelve icons of 28.16 x 18.56 pixels.
  EXPECT_NEAR(lit, 12 * 28.16 * 18.56, 12 * (29 + 19));
  cockpit.UpdateDisplays(frame);
  frame.aidSettings[0] = 0;
  cockpit.UpdateDisplays(frame);
  ASSERT_EQ(link.calls.size(), 3u);
  EXPECT_EQ(link.calls[0].settings, 0x480003u);
  EXPECT_TRUE(link.calls[0].changed) << "nothing was shown since the load";
  EXPECT_FALSE(link.calls[1].changed);
  EXPECT_EQ(link.calls[2].settings, 0x080003u);
  EXPECT_TRUE(link.calls[2].changed);

  frame.page = cockpitpages::kTemperatures;
  cockpit.UpdateDisplays(frame);
  EXPECT_EQ(CountPixels(cockpit, kGreen), 0) << "another page: the display's clean picture";

  registered.reset();
  frame.page = cockpitpages::kDrivingAids;
  cockpit.UpdateDisplays(frame);
  EXPECT_EQ(CountPixels(cockpit, kGreen), 0) << "the plain link gives no picture";
}

}  // namespace
