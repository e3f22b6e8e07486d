// Which cars are on screen: a car whose display flag clears is hidden (view
// mode 3) and shown again when it sets; under the steward's solo flag only
// the viewed car stays.
#include <gtest/gtest.h>

#include <map>

#include "dynmanfixture.h"
#include "vehicle/links/presentationlink.h"
#include "world/objects/objectsraceview.h"

namespace {

class ModeGraphics : public VehiclePresentation {
 public:
  // Keeps the last mode for each slot id, so an empty map means that no mode was set at all.
  void SetViewMode(Slot& slot, std::int32_t mode) override { modes[slot.Id()] = mode; }
  std::map<std::int32_t, std::int32_t> modes;
};

class SoloView : public ObjectsRaceView {
 public:
  bool SoloFlag() const override { return solo; }
  std::int32_t ViewedSlotId() const override { return viewed; }
  bool solo = false;
  std::int32_t viewed = -1;
};

class ShownVehiclesTest : public DynManFixture {
 protected:
  // The second argument is the kind of control: 1 a computer car, 2 a remote one, 3 a replayed
  // one.
  void SetUp() override {
    DynManFixture::SetUp();
    Use(3, 1);
    Use(5, 2);
    Use(8, 3);
  }
  ModeGraphics graphics;
  LinkRegistration<VehiclePresentation> graphicsLink{graphics};
  SoloView view;
  LinkRegistration<ObjectsRaceView> viewLink{view};
};

TEST_F(ShownVehiclesTest, ACarIsHiddenWhileItsDisplayFlagIsClear) {
  struct Case {
    const char* what;
    std::int32_t slot;
    bool slotFlag;
    bool carFlag;
    bool shown;
  };
  const Case cases[] = {
      {"a computer car ignores its slot's flag", 3, false, true, true},
      {"... but not the car's", 3, true, false, false},
      {"a remote car follows its slot's flag", 5, false, true, false},
      {"a replayed car too", 8, false, true, false},
      {"both set", 8, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Slot& slot = SlotAt(c.slot);
    slot.SetShown(true);
    // Cleared after SetShown, so that only modes set by the refresh are counted.
    graphics.modes.clear();
    slot.displayFlag = c.slotFlag;
    slot.carDisplayFlag = c.carFlag;
    dynMan.RefreshShownVehicles();
    EXPECT_EQ(slot.shown, c.shown);
    if (c.shown) {
      EXPECT_TRUE(graphics.modes.empty()) << "nothing changed";
    } else {
      EXPECT_EQ(graphics.modes[c.slot], 3);
    }
    // Sets both flags again to check the way back, from hidden to shown.
    slot.displayFlag = slot.carDisplayFlag = true;
    dynMan.RefreshShownVehicles();
    EXPECT_TRUE(slot.shown);
    EXPECT_NE(graphics.modes[c.slot], 3);
  }
}

// All display flags are left alone here, so cars 3 and 8 vanish and return through the solo flag
// only.
TEST_F(ShownVehiclesTest, UnderTheSoloFlagOnlyTheViewedCarStays) {
  view.solo = true;
  view.viewed = 5;
  dynMan.RefreshShownVehicles();
  EXPECT_FALSE(SlotAt(3).shown);
  EXPECT_TRUE(SlotAt(5).shown);
  EXPECT_FALSE(SlotAt(8).shown);
  view.solo = false;
  dynMan.RefreshShownVehicles();
  EXPECT_TRUE(SlotAt(3).shown);
  EXPECT_TRUE(SlotAt(8).shown);
}

}  // namespace
