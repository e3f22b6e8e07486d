// Which trackside camera watches the car, over a camera file read from disk:
// the nearest by activation areas among the cameras of the shown group bits,
// cameras without areas never taken, and the spectator's presses (the first
// picks the nearest, later ones step through the tracking cameras).
#include <gtest/gtest.h>

#include <string>

#include "camera/groups/tracksidegroup.h"
#include "camera/tracksidechoice.h"
#include "tempfolder.h"

namespace {

// Activation locations are negated world positions: "A" watches x = 0,
// "B" (group 2) x = 500, "C" x = 1000; the static "S" (groups 3) covers
// x = 0 narrowly and x = 1000 widely; "N" has no area.
const char* const kCameraFile =
    "TrackingCam=A\n{\n  Position=(0.0, -6.0, -20.0)\n  ActivationLocation=(0.0, 0.0, 0.0)\n"
    "  ActivationRadius=(50.0)\n  Groups=1\n}\n"
    "TrackingCam=B\n{\n  Position=(-500.0, -6.0, -20.0)\n  ActivationLocation=(-500.0, 0.0, 0.0)\n"
    "  ActivationRadius=(50.0)\n  Groups=2\n}\n"
    "TrackingCam=C\n{\n  Position=(-1000.0, -6.0, -20.0)\n  ActivationLocation=(-1000.0, 0.0, 0.0)\n"
    "  ActivationRadius=(100.0)\n  Groups=1\n}\n"
    "StaticCam=S\n{\n  Position=(-480.0, -6.0, 20.0)\n  ActivationLocation=(0.0, 0.0, 0.0)\n"
    "  ActivationRadius=(10.0)\n  ActivationLocation=(-1000.0, 0.0, 0.0)\n  ActivationRadius=(100.0)\n"
    "  Groups=3\n}\n"
    "StaticCam=N\n{\n  Position=(-250.0, -6.0, 20.0)\n  Groups=15\n}\n";

class TracksideChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = folder.folder() + "TRACK.CAM";
    WriteWholeFile(path, kCameraFile);
    ASSERT_EQ(group.Load(path.c_str()), 0);
    ASSERT_EQ(group.tracking.size(), 3u);
    ASSERT_EQ(group.statics.size(), 2u);
  }
  std::string Current() const { return group.current != nullptr ? group.current->name : ""; }

  TempFolder folder;
  TracksideCameraGroup group;
};

TEST_F(TracksideChoiceTest, TheNearestCameraOfTheShownGroupsWatches) {
  struct Case {
    std::int32_t mask;
    float carX;
    const char* camera;
  };
  const Case cases[] = {
      {1, 0.0f, "A"},   {1, 480.0f, "A"},  // S's areas are far from the middle: A is nearer
      {1, 1000.0f, "C"},                  // C and S tie: the tracking camera stays first
      {2, 480.0f, "B"}, {2, 1000.0f, "S"}, {2, 5.0f, "S"},
  };
  SpectatorCycling off;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mask) + " at " + std::to_string(c.carX));
    group.groupMask = c.mask;
    ChooseTracksideCamera(group, {c.carX, 0.0f, 0.0f}, off);
    EXPECT_EQ(Current(), c.camera);
  }
  // A group without cameras of its own keeps the current one.
  group.groupMask = 4;
  EXPECT_FALSE(ChooseTracksideCamera(group, {0.0f, 0.0f, 0.0f}, off));
  EXPECT_EQ(Current(), "S");
}

TEST_F(TracksideChoiceTest, CamerasWithoutActivationAreasNeverSwitch) {
  for (auto& camera : group.tracking) camera->activationAreas.clear();
  group.statics[0]->activationAreas.clear();
  group.MakeCurrent(group.statics[1].get());
  group.groupMask = 1;
  SpectatorCycling off;
  for (float x : {0.0f, 500.0f, 1000.0f, -3000.0f}) {
    EXPECT_FALSE(ChooseTracksideCamera(group, {x, 0.0f, 0.0f}, off));
    EXPECT_EQ(Current(), "N");
  }
}

TEST_F(TracksideChoiceTest, SpectatorPressesPickTheNearestThenStepThroughTheTrackingCameras) {
  group.groupMask = 1;
  group.MakeCurrent(group.tracking[2].get());
  SpectatorCycling spectator{.on = true};
  const Vector3 car{480.0f, 0.0f, 0.0f};
  struct Step {
    bool press;
    const char* camera;
  };
  const Step steps[] = {{false, "C"}, {true, "A"}, {false, "A"}, {true, "B"}, {true, "C"}, {true, "A"}};
  for (const Step& step : steps) {
    if (step.press) {
      spectator.pressWaiting = true;
      ++spectator.presses;
    }
    ChooseTracksideCamera(group, car, spectator);
    EXPECT_EQ(Current(), step.camera) << "after " << spectator.presses << " presses";
    EXPECT_FALSE(spectator.pressWaiting);
  }
  // From a static camera: its place in the static list stands for a
  // tracking place.
  group.MakeCurrent(group.statics[1].get());
  spectator.pressWaiting = true;
  ChooseTracksideCamera(group, car, spectator);
  EXPECT_EQ(Current(), "C");
}

}  // namespace
