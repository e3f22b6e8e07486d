// The camera mode: which modes are taken, how the trackside group bits
// cycle lap by lap, the swingman held back in the pit lane, the special
// views, and the mode read back from the onboard kind.
#include <gtest/gtest.h>

#include <vector>

#include "camera/cameramodes.h"

namespace {

// Two groups as the mode machine sees them: trackside cameras counted per
// group bit, and the onboard kinds with the in-car view used last.
class TwoGroups : public CameraGroupControl {
 public:
  bool HasGroups() const override { return groups; }
  bool OnboardActive() const override { return groups && !tracksideActive; }
  void ActivateOnboard() override { tracksideActive = false; }
  std::int32_t OnboardKind() const override { return kind; }
  std::int32_t ExtraCount() const override { return extras; }
  void SelectOnboard(std::int32_t wanted, std::int32_t step, bool direct) override {
    if (wanted == 3 && SwingmanBarred()) {
      wanted = 2;
      step = 0;
    }
    if (wanted <= 2) {
      if (direct) {
        inCar = wanted;
      } else if (kind >= 0 && kind <= 2) {
        inCar = (inCar + (step > 0) - (step < 0) + 3) % 3;
      }
      kind = inCar;
      viewMode = std::vector<std::int32_t>{3, 1, 2}[static_cast<std::size_t>(inCar)];
    } else if (wanted == 4) {
      if (kind == 4 && step != 0) extra = (extra + 1) % extras;
      kind = 4;
    } else {
      kind = wanted;
    }
    selections.push_back(kind);
  }

  std::int32_t TracksideCount() const override { return camerasOfBit[0] + camerasOfBit[1] + camerasOfBit[2] + camerasOfBit[3]; }
  bool TracksideActive() const override { return tracksideActive; }
  std::int32_t TracksideMask() const override { return mask; }
  bool TracksideHasGroupBit(std::int32_t bits) const override {
    for (int i = 0; i < 4; ++i) {
      if ((bits & (1 << i)) != 0 && camerasOfBit[i] > 0) return true;
    }
    return false;
  }
  void ShowTrackside(std::int32_t bits) override {
    tracksideActive = true;
    mask = bits;
    ++activations;
  }
  void SetViewedViewMode(std::int32_t mode) override { viewMode = mode; }
  bool SwingmanBarred() const override { return inPitLane && !swingmanInPitLane; }
  bool TracksideFirst() const override { return tracksideFirst; }

  bool groups = true;
  std::int32_t kind = -1;
  std::int32_t inCar = 2;
  std::int32_t extras = 0;
  std::int32_t extra = 0;
  std::vector<std::int32_t> selections;
  std::int32_t camerasOfBit[4] = {3, 2, 0, 1};
  bool tracksideActive = false;
  std::int32_t mask = 1;
  std::int32_t activations = 0;
  std::int32_t viewMode = -1;
  bool inPitLane = false;
  bool swingmanInPitLane = false;
  bool tracksideFirst = false;
};

TEST(CameraModesTest, RefusedModesChangeNothing) {
  TwoGroups groups;
  CameraModes modes(groups);
  ASSERT_EQ(modes.SetCameraMode(12, false), 0);
  for (std::int32_t mode : {-1, 0, 3, 5, 6, 7, 20, 1000}) {
    SCOPED_TRACE(mode);
    EXPECT_FALSE(CameraModes::IsMode(mode));
    EXPECT_EQ(modes.SetCameraMode(mode, false), 1);
    EXPECT_EQ(modes.StoredMode(), 12);
    EXPECT_EQ(groups.kind, 1);
  }
  // Trackside modes without any trackside camera are refused too.
  TwoGroups bare;
  bare.camerasOfBit[0] = bare.camerasOfBit[1] = bare.camerasOfBit[3] = 0;
  CameraModes bareModes(bare);
  for (std::int32_t mode : {1, 2, 4, 8, 9, 10}) EXPECT_EQ(bareModes.SetCameraMode(mode, false), 1);
  EXPECT_EQ(bareModes.StoredMode(), 13);
  EXPECT_FALSE(bare.tracksideActive);
}

TEST(CameraModesTest, TheSameTracksideMaskTwiceReturnsOneAndChangesNothing) {
  TwoGroups groups;
  CameraModes modes(groups);
  EXPECT_EQ(modes.SetCameraMode(2, false), 0);
  EXPECT_EQ(groups.mask, 2);
  EXPECT_EQ(groups.viewMode, 0);
  groups.viewMode = 7;
  EXPECT_EQ(modes.SetCameraMode(2, false), 1);
  EXPECT_EQ(groups.activations, 1);
  EXPECT_EQ(groups.viewMode, 7);
  EXPECT_EQ(modes.StoredMode(), 2);
}

TEST(CameraModesTest, TheSeasonsChoiceGivesModeOneOrTheCyclingMode) {
  for (bool first : {true, false}) {
    TwoGroups groups;
    groups.tracksideFirst = first;
    CameraModes modes(groups);
    EXPECT_EQ(modes.SetCameraMode(10, false), 0);
    EXPECT_EQ(modes.GetCameraMode(), first ? 1 : 9);
    EXPECT_EQ(groups.mask, 1);
  }
}

// Each lap of the viewed car moves mode 9 to the next group bit that has
// cameras (bit 4 has none here), back to 1 after 8; other modes stay.
TEST(CameraModesTest, CyclingModeAdvancesLapByLapOverTheGroupsWithCameras) {
  TwoGroups groups;
  CameraModes modes(groups);
  ASSERT_EQ(modes.SetCameraMode(9, false), 0);
  for (std::int32_t expected : {2, 8, 1, 2}) {
    modes.CycleTracksideGroup();
    EXPECT_EQ(groups.mask, expected);
    EXPECT_EQ(modes.GetCameraMode(), 9);
  }
  ASSERT_EQ(modes.SetCameraMode(8, false), 0);
  modes.CycleTracksideGroup();
  EXPECT_EQ(groups.mask, 8);
}

TEST(CameraModesTest, CyclingStaysAtOneWithoutOtherGroups) {
  TwoGroups groups;
  groups.camerasOfBit[1] = groups.camerasOfBit[3] = 0;
  CameraModes modes(groups);
  ASSERT_EQ(modes.SetCameraMode(9, false), 0);
  const std::int32_t activations = groups.activations;
  for (int lap = 0; lap < 5; ++lap) modes.CycleTracksideGroup();
  EXPECT_EQ(groups.mask, 1);
  EXPECT_EQ(groups.activations, activations);
}

TEST(CameraModesTest, InCarModesTakeTheirKindOrCycle) {
  TwoGroups groups;
  CameraModes modes(groups);
  struct Step {
    std::int32_t mode;
    bool cycle;
    std::int32_t kind;
    std::int32_t viewMode;
  };
  const Step steps[] = {{11, false, 0, 3}, {12, false, 1, 1}, {13, false, 2, 2},
                        {11, true, 0, 3},  {11, true, 1, 1},  {14, false, 3, 0},
                        {12, true, 1, 1}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.mode);
    EXPECT_EQ(modes.SetCameraMode(step.mode, step.cycle), 0);
    EXPECT_EQ(groups.kind, step.kind);
    EXPECT_EQ(groups.viewMode, step.viewMode);
    EXPECT_EQ(CameraModes::VehicleViewMode(modes.StoredMode(), groups.kind), step.viewMode);
  }
}

TEST(CameraModesTest, TheModeReadsBackFromTheOnboardKind) {
  TwoGroups groups;
  groups.extras = 2;
  CameraModes modes(groups);
  struct Case {
    std::int32_t mode;
    std::int32_t reads;
  };
  const Case cases[] = {{11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15}, {16, 14}, {17, 14}, {18, 14}, {19, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(modes.SetCameraMode(c.mode, false), 0);
    EXPECT_EQ(groups.kind, c.mode - 11);
    EXPECT_EQ(modes.GetCameraMode(), c.reads);
  }
  // Between sessions there are no groups: the mode reads 14.
  groups.groups = false;
  EXPECT_EQ(modes.GetCameraMode(), 14);
}

TEST(CameraModesTest, ExtraCamerasStepOnlyWhenThereAreAny) {
  TwoGroups groups;
  CameraModes modes(groups);
  ASSERT_EQ(modes.SetCameraMode(12, false), 0);
  // None: the current camera stays, nothing is selected.
  groups.selections.clear();
  EXPECT_EQ(modes.SetCameraMode(15, true), 1);
  EXPECT_TRUE(groups.selections.empty());
  EXPECT_EQ(modes.GetCameraMode(), 12);
  groups.extras = 3;
  EXPECT_EQ(modes.SetCameraMode(15, true), 0);
  EXPECT_EQ(groups.extra, 0);
  EXPECT_EQ(modes.SetCameraMode(15, true), 0);
  EXPECT_EQ(groups.extra, 1);
  EXPECT_EQ(modes.SetCameraMode(15, false), 0);
  EXPECT_EQ(groups.extra, 1);
}

// Asked for in the pit lane, the swingman waits: the last in-car view shows,
// mode 13 with 14 pending, until the car leaves the pit lane.
TEST(CameraModesTest, SwingmanInThePitLaneWaitsForTheCarToLeave) {
  TwoGroups groups;
  CameraModes modes(groups);
  ASSERT_EQ(modes.SetCameraMode(12, false), 0);
  groups.inPitLane = true;
  EXPECT_EQ(modes.SetCameraMode(14, false), 0);
  EXPECT_EQ(modes.StoredMode(), 13);
  EXPECT_EQ(modes.PendingMode(), 14);
  EXPECT_EQ(groups.kind, 1);
  EXPECT_EQ(modes.GetCameraMode(), 12);
  groups.inPitLane = false;
  modes.RestorePendingSwingman();
  EXPECT_EQ(modes.PendingMode(), -1);
  EXPECT_EQ(modes.GetCameraMode(), 14);
  EXPECT_EQ(groups.kind, 3);
  // Nothing pending: nothing happens.
  ASSERT_EQ(modes.SetCameraMode(11, false), 0);
  modes.RestorePendingSwingman();
  EXPECT_EQ(modes.GetCameraMode(), 11);
  // Allowed in the pit lane: the swingman shows at once.
  groups.inPitLane = groups.swingmanInPitLane = true;
  EXPECT_EQ(modes.SetCameraMode(14, false), 0);
  EXPECT_EQ(modes.GetCameraMode(), 14);
  EXPECT_EQ(modes.PendingMode(), -1);
}

TEST(CameraModesTest, ViewingACarInThePitLaneHoldsTheSwingmanBack) {
  struct Case {
    bool player;
    std::int32_t mode;
  };
  for (const Case c : {Case{true, 13}, Case{false, 9}}) {
    SCOPED_TRACE(c.player);
    TwoGroups groups;
    CameraModes modes(groups);
    ASSERT_EQ(modes.SetCameraMode(14, false), 0);
    groups.inPitLane = true;
    modes.AfterViewChange(c.player);
    EXPECT_EQ(modes.StoredMode(), c.mode);
    EXPECT_EQ(modes.PendingMode(), 14);
    // Viewing the player's car again, out of the pit lane, takes the swingman.
    groups.inPitLane = false;
    modes.AfterViewChange(true);
    EXPECT_EQ(modes.GetCameraMode(), 14);
    EXPECT_EQ(modes.PendingMode(), -1);
  }
}

TEST(CameraModesTest, ASpecialViewGoesBackToTheModeItWasEnteredFrom) {
  TwoGroups groups;
  CameraModes modes(groups);
  ASSERT_EQ(modes.SetCameraMode(2, false), 0);
  ASSERT_EQ(modes.SetCameraMode(18, false), 0);
  ASSERT_EQ(modes.SetCameraMode(19, false), 0);
  EXPECT_EQ(modes.GetCameraMode(), 14);
  modes.LeaveSpecialView();
  EXPECT_EQ(modes.GetCameraMode(), 2);
  EXPECT_TRUE(groups.tracksideActive);
  // Outside a special view leaving does nothing.
  modes.LeaveSpecialView();
  EXPECT_EQ(modes.GetCameraMode(), 2);
}

}  // namespace
