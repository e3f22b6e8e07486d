// Pages of the multi-function display on GL that show the in-race
// display's drawings. The vehicle-status page: the car picture placed on
// each cockpit's own display by that display's size, the texts over it, and
// nothing of the picture while the plain link has none. The pit-menu page:
// the in-race display's menu listed into the display.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cockpitlcdfixture.h"
#include "foundation/base/link.h"
#include "vehiclegfx/cockpitdisplaylink.h"
#include "vehiclegfx/cockpitpagecontrols.h"
#include "vehiclegfx/cockpitstatuspicture.h"

namespace {

constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kRed = 0xFFFF0000u;

// The in-race display with a blue car picture, counting its paintings.
class StatusPictureLink final : public CockpitDisplayLink {
 public:
  Texture* PaintVehicleStatus() override {
    ++paintings;
    return picture;
  }
  Texture* picture = nullptr;
  int paintings = 0;
};

TEST_F(CockpitLcdTest, TheCarPictureFillsItsPlaceOnEachCockpitsOwnDisplay) {
  StatusPictureLink link;
  link.picture = Picture(kBlue);
  LinkRegistration<CockpitDisplayLink> registered(link);
  CockpitFrame frame;
  frame.page = cockpitpages::kVehicleStatus;
  struct Case {
    int width, height;
  };
  // The smaller display second: a place kept from the first would spill
  // over its edges.
  for (const Case c : {Case{256, 128}, Case{128, 64}, Case{64, 128}}) {
    Cockpit& cockpit = MakeCockpit(c.width, c.height);
    cockpit.UpdateDisplays(frame);
    cockpit.UpdateDisplays(frame);
    const double area = cockpitstatus::kWidth * c.width * cockpitstatus::kHeight * c.height;
    const double edge = cockpitstatus::kWidth * c.width + cockpitstatus::kHeight * c.height;
    EXPECT_NEAR(CountPixels(cockpit, kBlue), area, edge) << c.width << " x " << c.height;
  }
  EXPECT_EQ(link.paintings, 6) << "painted every frame the page shows";
}

TEST_F(CockpitLcdTest, TheStatusTextsShowOverThePictureAndAloneWithoutIt) {
  Cockpit& cockpit = MakeCockpit(256, 256);
  CockpitFrame frame;
  frame.page = cockpitpages::kVehicleStatus;
  frame.fuelLitres = 88.0f;
  frame.nextPitLap = 8;
  frame.tyreTemperatures = {361.16f, 361.16f, 361.16f, 361.16f};  // 88 C
  cockpit.UpdateDisplays(frame);
  const int texts = CountPixels(cockpit, kRed);
  EXPECT_GT(texts, 0) << "the plain link: texts only";
  EXPECT_EQ(CountPixels(cockpit, kBlue), 0);

  StatusPictureLink link;
  link.picture = Picture(kBlue);
  LinkRegistration<CockpitDisplayLink> registered(link);
  cockpit.UpdateDisplays(frame);
  EXPECT_EQ(CountPixels(cockpit, kRed), texts) << "the texts are drawn over the picture";
  EXPECT_GT(CountPixels(cockpit, kBlue), 0);

  frame.statusOnly = true;
  frame.notAvailablePages = true;
  cockpit.UpdateDisplays(frame);
  EXPECT_EQ(CountPixels(cockpit, kBlue), 0) << "a car whose status is not shown";
}

// The in-race display's pit menu, as the page asks for it.
class PitMenuLink final : public CockpitDisplayLink {
 public:
  void DrawPitMenu(std::int32_t x, std::int32_t y, std::uint32_t colour, Font* font, Texture* target) override {
    calls.push_back({x, y, colour, font, target});
  }
  struct Call {
    std::int32_t x, y;
    std::uint32_t colour;
    Font* font;
    Texture* target;
  };
  std::vector<Call> calls;
};

TEST_F(CockpitLcdTest, ThePitMenuPageListsTheInRaceDisplaysMenuFromTheTopRow) {
  Cockpit& cockpit = MakeCockpit(256, 128);
  DisplaySlot& lcd = cockpit.slots[CockpitInfo::kLcd];
  lcd.scaleY = 0.5f;
  lcd.invScaleY = 2.0f;
  lcd.color = 0xFF40C0FFu;
  PitMenuLink link;
  LinkRegistration<CockpitDisplayLink> registered(link);
  CockpitFrame frame;
  struct Case {
    std::int32_t page;
    bool statusOnly;
    std::size_t calls;
  };
  const Case cases[] = {
      {cockpitpages::kPitMenu, false, 1},
      {cockpitpages::kTiming, false, 0},
      {cockpitpages::kPitMenu, true, 0},  // a car that cannot show it
  };
  for (const Case& c : cases) {
    link.calls.clear();
    frame.page = c.page;
    frame.statusOnly = c.statusOnly;
    frame.notAvailablePages = c.statusOnly;
    cockpit.UpdateDisplays(frame);
    ASSERT_EQ(link.calls.size(), c.calls) << c.page;
    if (c.calls == 0) continue;
    EXPECT_EQ(link.calls[0].x, 0);
    EXPECT_EQ(link.calls[0].y, 10) << "the top row, 5 pixels, at the display's scale";
    EXPECT_EQ(link.calls[0].colour, lcd.color);
    EXPECT_EQ(link.calls[0].font, lcd.font);
    EXPECT_EQ(link.calls[0].target, lcd.target);
  }
}

}  // namespace
