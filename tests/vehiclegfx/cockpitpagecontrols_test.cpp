// The multi-function display's page controls: the display-mode control
// steps through the pages the player allows, the seven page controls each
// pick their page (the heads-up panel's setting following), and the plain
// in-race display link keeps the page from frame to frame off the player's
// game controls and settings.
#include "vehiclegfx/cockpitpagecontrols.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/services/input.h"
#include "foundation/base/link.h"
#include "profile/playerfile/controltable.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehiclegfx/cockpitdisplaylink.h"

namespace {

using namespace cockpitpages;

// Control numbers run in a different order from pages: 125 picks page 2, 126 page 4, 127 page 3
// and 130 page 1, so a page can't be had by subtracting the first control.
constexpr std::int32_t kStandardDisplay = 124, kPitDisplay = 125, kDrivingAidsControl = 126,
                       kVehicleStatusControl = 127, kStandingsDisplay = 130;

TEST(CockpitPageControlsTest, EachControlOfTheTableNamesThePageItPicks) {
  // Indexed by page, not by control; PageOfControl turns the control's offset into this index, so
  // a change of page order must be made here too.
  const char* const kNames[kPageCount] = {"Standard Display", "Standings Display", "Pit Display", "Vehicle Status",
                                          "Driving Aids", "Extra Info", "Race Info"};
  EXPECT_STREQ(ControlTable()[kDisplayModeControl].displayName, "LCD Mode");
  for (std::int32_t n = 0; n < kPageControlCount; ++n) {
    EXPECT_STREQ(ControlTable()[static_cast<std::size_t>(kFirstPageControl + n)].displayName,
                 kNames[PageOfControl(n)])
        << "control " << kFirstPageControl + n;
  }
}

TEST(CockpitPageControlsTest, PressesMoveThePageAndThePanelSetting) {
  // The settings hold the allowed-page bits, a second set of bits and the panel setting, which is
  // 0 for off and otherwise the page plus one.
  struct Case {
    const char* what;
    std::int32_t page;
    std::set<std::int32_t> pressed;
    PageSettings settings;
    std::int32_t expectedPage;
    std::int32_t expectedPanel;
  };
  // Pages 0 and 2 have no allowed bit, so with none set the mode control swaps between them. Only
  // the mode control heeds these bits. Mode is handled before the page controls: from page 0 it
  // steps to 1, then the standard control returns to 0 with panel 1; judged from the starting
  // page, that press would have switched the panel off. The last two cases differ only in bit 4 of
  // the second number, which lets a repeated press switch the panel off.
  const Case cases[] = {
      {"nothing pressed", 4, {}, {31, 7, 5}, 4, 5},
      {"mode steps on", 0, {kDisplayModeControl}, {31, 7, 1}, 1, 2},
      {"mode wraps after race information", 6, {kDisplayModeControl}, {31, 7, 7}, 0, 1},
      {"standings not allowed", 0, {kDisplayModeControl}, {15, 7, 1}, 2, 3},
      {"status and aids not allowed", 2, {kDisplayModeControl}, {31 - 1 - 2, 7, 3}, 5, 6},
      {"nothing allowed: past the pit menu", 2, {kDisplayModeControl}, {0, 7, 3}, 0, 1},
      {"nothing allowed: to the pit menu", 0, {kDisplayModeControl}, {0, 7, 1}, 2, 3},
      {"panel off: its setting stays", 0, {kDisplayModeControl}, {31, 3, 0}, 1, 0},
      {"a page control", 0, {kVehicleStatusControl}, {31, 7, 1}, 3, 4},
      {"aids, whatever is allowed", 1, {kDrivingAidsControl}, {0, 0, 0}, 4, 0},
      {"standings", 2, {kStandingsDisplay}, {31, 7, 3}, 1, 2},
      {"the first pressed page control counts", 0, {kStandingsDisplay, kPitDisplay}, {31, 7, 1}, 2, 3},
      {"mode, then a page control", 0, {kDisplayModeControl, kStandardDisplay}, {31, 7, 1}, 0, 1},
      {"again on the panel's page: panel off", 2, {kPitDisplay}, {31, 7, 3}, 2, 0},
      {"again without the panel: the page", 2, {kPitDisplay}, {31, 3, 3}, 2, 3},
  };
  for (const Case& c : cases) {
    // A fresh copy, because PageAfterControls writes the panel setting back into its argument.
    PageSettings settings = c.settings;
    const std::int32_t page = PageAfterControls(
        c.page, [&c](std::int32_t control) { return c.pressed.count(control) != 0; }, settings);
    EXPECT_EQ(page, c.expectedPage) << c.what;
    EXPECT_EQ(settings.hudPanel, c.expectedPanel) << c.what;
  }
}

// The player's presses, frame by frame.
class PressedControls final : public HWInputService {
 public:
  bool IsControlPressed(std::int32_t control) const override { return controls.count(control) != 0; }
  std::set<std::int32_t> controls;
};

TEST(CockpitPageControlsTest, TheDisplayKeepsThePageThePlayerPicked) {
  PressedControls input;
  LinkRegistration<HWInputService> inputLink(input);
  PlayerFileItems settings;
  settings.lcdDisplayModes.Set(31 - 16);  // no standings page
  LinkRegistration<PlayerFileItems> settingsLink(settings);
  // One link serves all frames, since it carries the page from one UpdatePage call to the next.
  CockpitDisplayLink link;

  struct Frame {
    std::set<std::int32_t> pressed;
    std::int32_t page;
  };
  // With standings barred, mode steps from page 0 to 2; the standings control still reaches page 1
  // at the end.
  const Frame frames[] = {
      {{}, kTiming},
      {{kDisplayModeControl}, kPitMenu},
      {{}, kPitMenu},
      {{kVehicleStatusControl}, kVehicleStatus},
      {{kDisplayModeControl}, kDrivingAids},
      {{}, kDrivingAids},
      {{kStandingsDisplay}, kStandings},
  };
  for (const Frame& frame : frames) {
    // Replaces the last frame's presses, so an empty set means nothing is pressed.
    input.controls = frame.pressed;
    EXPECT_EQ(link.UpdatePage(), frame.page);
  }
  EXPECT_EQ(settings.hudMFD.value, kStandings + 1) << "the heads-up panel follows the page";
}

}  // namespace
