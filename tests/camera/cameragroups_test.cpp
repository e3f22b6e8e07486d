// The camera groups' choices: onboard kinds and stepping, a car's camera
// records taken over, the trackside camera nearest to the car and the
// spectator's steps, and the views the groups place.
#include <gtest/gtest.h>

#include <memory>

#include "camera/groups/onboardgroup.h"
#include "camera/groups/tracksidegroup.h"
#include "foundation/engine/scenerecords.h"
#include "profile/content/vehicleentry.h"

namespace {

// Drives the onboard and trackside camera groups directly, without a running game. The onboard
// tests choose a camera with Select or SelectCamera, then read back the kind, the view mode and
// the current camera; Update places a view only after such a choice. The trackside tests share a
// fixture of four cameras on one line and check which one is picked for a car position or a
// spectator's step. Most tests call one group several times in a row, so an expected value often
// depends on the calls before it.
std::unique_ptr<LocalCam> Named(const char* name) {
  auto camera = std::make_unique<LocalCam>();
  camera->name = name;
  return camera;
}

TEST(OnboardGroupTest, InCarViewsStepAndWrapAndGiveTheirViewModes) {
  OnboardCameraGroup group;
  struct Case {
    std::int32_t kind, step;
    bool direct;
    std::int32_t currentKind, viewMode;
  };
  // The rows run in order on one group and can't be reshuffled. With direct false the step moves
  // on from the current in-car kind: 0, 1, 2, back to 0, then -1 wraps to 2. That 2 is what the
  // kTvCockpit row returns to after the swingman.
  const Case cases[] = {
      {OnboardCameraGroup::kNose, 1, true, 0, 3},      {OnboardCameraGroup::kNose, 1, false, 1, 1},
      {OnboardCameraGroup::kNose, 1, false, 2, 2},     {OnboardCameraGroup::kNose, 1, false, 0, 3},
      {OnboardCameraGroup::kNose, -1, false, 2, 2},    {OnboardCameraGroup::kSwingman, 1, true, 3, 0},
      {OnboardCameraGroup::kTvCockpit, 0, false, 2, 2},  // from outside: the in-car view used last
      {OnboardCameraGroup::kThreeSeater, 1, true, 6, 0},
  };
  for (const Case& c : cases) {
    const OnboardSelection made = group.Select(c.kind, c.step, c.direct, false);
    EXPECT_EQ(group.currentKind, c.currentKind);
    EXPECT_EQ(made.viewMode, c.viewMode);
  }
  // Kinds beyond 8 change nothing.
  EXPECT_EQ(group.Select(9, 1, true, false).viewMode, -1);
  // 6 is the kind left by the table's last row, so the refused call kept it and gave view mode -1.
  EXPECT_EQ(group.currentKind, 6);
}

TEST(OnboardGroupTest, TheSwingmanIsBarredInThePitLane) {
  OnboardCameraGroup group;
  group.Select(OnboardCameraGroup::kCockpit, 1, true, false);
  // The last argument bars the swingman. The cockpit was chosen just before, so the result shows
  // that the bar leads to the TV cockpit and not back to the previous view.
  const OnboardSelection made = group.Select(OnboardCameraGroup::kSwingman, 1, true, true);
  EXPECT_EQ(group.currentKind, OnboardCameraGroup::kTvCockpit);
  EXPECT_EQ(made.viewMode, 2);
}

TEST(OnboardGroupTest, ExtraCamerasStepAndWrapAndNoneKeepsTheView) {
  OnboardCameraGroup group;
  group.extras.clear();
  for (const char* name : {"A", "B", "C"}) group.extras.push_back(Named(name));
  // A direct choice with step 0 shows the first extra camera without moving on.
  group.Select(OnboardCameraGroup::kExtra, 0, true, false);
  EXPECT_EQ(group.GetCurrentCamera()->name, "A");
  struct Case {
    std::int32_t step;
    const char* name;
  };
  // Each step starts where the last one ended: from A to B, C, round to A, then backwards round to
  // C and B.
  for (const Case& c : {Case{1, "B"}, Case{1, "C"}, Case{1, "A"}, Case{-1, "C"}, Case{-1, "B"}}) {
    group.Select(OnboardCameraGroup::kExtra, c.step, false, false);
    EXPECT_EQ(group.GetCurrentCamera()->name, c.name);
  }
  // A car without extra cameras: stepping stays, and choosing them keeps the view.
  group.extras.clear();
  // The current kind is still the extra one while its list is empty, so stepping either way must
  // not index or wrap over zero cameras.
  group.Select(OnboardCameraGroup::kExtra, 1, false, false);
  group.Select(OnboardCameraGroup::kExtra, -1, false, false);
  EXPECT_EQ(group.GetCurrentCamera(), nullptr);
  group.Select(OnboardCameraGroup::kCockpit, 1, true, false);
  group.Select(OnboardCameraGroup::kExtra, 1, false, false);
  EXPECT_EQ(group.currentKind, OnboardCameraGroup::kCockpit);
}

TEST(OnboardGroupTest, FindsAndSelectsItsOwnCamerasOnly) {
  OnboardCameraGroup group;
  group.cockpit->name = "COCKPIT";
  group.extras.clear();
  group.extras.push_back(Named("ROOF"));
  group.extras.push_back(Named("WING"));
  // Lookup ignores case: "cockpit" finds COCKPIT, and "wing" below finds WING.
  EXPECT_EQ(group.FindCamera("cockpit"), group.cockpit.get());
  EXPECT_EQ(group.FindCamera("2seater"), group.twoSeater.get());
  EXPECT_EQ(group.FindCamera("wing"), group.extras[1].get());
  EXPECT_EQ(group.FindCamera("NONE"), nullptr);
  EXPECT_EQ(group.FindCamera(nullptr), nullptr);

  // Selecting by pointer sets both the kind and the index within the extras, and marks the camera
  // for a reset.
  ASSERT_TRUE(group.SelectCamera(group.extras[1].get(), true, false));
  EXPECT_EQ(group.currentKind, OnboardCameraGroup::kExtra);
  EXPECT_EQ(group.extraIndex, 1);
  EXPECT_EQ(group.extras[1]->reset, 1);
  // A camera the group doesn't hold is refused, even though it has the same type as the onboard
  // ones.
  LocalCam stranger;
  EXPECT_FALSE(group.SelectCamera(&stranger, true, false));
  EXPECT_FALSE(group.Contains(&stranger));
  EXPECT_TRUE(group.Contains(group.rightOfPits.get()));
}

TEST(OnboardGroupTest, ACarsCamerasKeepTheSwingmansRadiusAndAim) {
  OnboardCameraGroup group;
  // The upper limit is raised first so that a radius of 9 fits; the car's record then brings
  // limits of 2 to 6, which cut it to 6.
  group.swingman->radiusLimits[1] = 20.0f;
  group.swingman->SetRadius(9.0f);
  group.swingman->SetOrientationOffset(-0.3f, 0.1f, 0.0f);
  // Index 5 lies beyond the two extra cameras the car brings, so it must come down to the last
  // one, 1.
  group.extraIndex = 5;
  VehicleEntry entry;
  entry.swingmanCamera.name = "SWINGMAN";
  entry.swingmanCamera.settings = {"RADIUSLIMITS=(2,6)", "FOV=(70,50)"};
  entry.cockpitCamera.name = "COCKPIT";
  entry.cockpitCamera.settings = {"FOV=(80,60)", "CLIPPLANES=(0.05,1500)"};
  entry.otherCameras.resize(2);
  entry.otherCameras[0].name = "ROOF";
  entry.otherCameras[1].name = "WING";
  group.ApplyVehicleCameras(entry);
  EXPECT_FLOAT_EQ(group.cockpit->fov[0], 80.0f);
  EXPECT_FLOAT_EQ(group.cockpit->clipPlanes[0], 0.05f);
  EXPECT_FLOAT_EQ(group.nose->fov[0], 60.0f);  // a record never read: the defaults
  EXPECT_FLOAT_EQ(group.swingman->fov[0], 70.0f);
  EXPECT_FLOAT_EQ(group.swingman->radius, 6.0f);  // the kept radius within the new limits
  // The aim survives unchanged, although the field of view and the radius limits now come from the
  // car's record.
  EXPECT_EQ(group.swingman->orientationOffset, (Vector3{-0.3f, 0.1f, 0.0f}));
  ASSERT_EQ(group.extras.size(), 2u);
  EXPECT_EQ(group.extraIndex, 1);
}

TEST(OnboardGroupTest, PlacesTheViewAtTheCurrentCameraWithAtLeastOneDegree) {
  View view;
  OnboardCameraGroup group;
  group.mainView = &view;
  CameraFrame frame;
  frame.realDt = frame.scaledDt = 0.02f;
  frame.eyePoint = {{1, 2, 3}, {}};
  // The two eye points differ so that the placed position shows which one was used: the cockpit
  // view takes this one, and the placement holds it negated.
  frame.cockpitEye = {{5, 5, 5}, {}};
  ViewPlacement placement;
  EXPECT_FALSE(group.Update(frame, placement));  // nothing chosen yet
  group.Select(OnboardCameraGroup::kCockpit, 1, true, false);
  // A zero angle in both directions must come out as one degree in the placement.
  group.cockpit->fov[0] = 0.0f;
  group.cockpit->fov[1] = 0.0f;
  group.ActivateCurrent();
  ASSERT_TRUE(group.Update(frame, placement));
  EXPECT_EQ(placement.position, (Vector3{-5, -5, -5}));
  EXPECT_FLOAT_EQ(placement.fovDegrees[0], 1.0f);
  EXPECT_FLOAT_EQ(placement.fovDegrees[1], 1.0f);
  EXPECT_FALSE(placement.hud);
}

TEST(OnboardGroupTest, HeadLookMovesAtTheGlanceRateAndTheSwingmanControlsAdjust) {
  OnboardCameraGroup group;
  group.Select(OnboardCameraGroup::kCockpit, 1, true, false);
  CameraFrame frame;
  frame.realDt = 0.1f;
  frame.look.lookRight = 1.0f;
  frame.look.glanceAngle = 1.0f;
  frame.look.glanceRate = 2.0f;
  EXPECT_TRUE(group.UpdateLook(frame));
  // One step turns the head by rate times real time, 2.0 * 0.1 = 0.2.
  EXPECT_FLOAT_EQ(group.look.y, 0.2f);
  // Ten more steps would reach 2.2, but the look stops at the glance angle of 1.0.
  for (int i = 0; i < 10; ++i) group.UpdateLook(frame);
  EXPECT_FLOAT_EQ(group.look.y, 1.0f);

  group.Select(OnboardCameraGroup::kSwingman, 1, true, false);
  CameraFrame controls;
  controls.realDt = 0.5f;
  controls.look.swingYawLeft = true;
  group.UpdateLook(controls);
  EXPECT_FLOAT_EQ(group.swingman->orientationOffset.y, 1.0f);
  // The yaw control is still held here, so the reset has to win over it and restore the default
  // aim.
  controls.look.swingReset = true;
  EXPECT_TRUE(group.UpdateLook(controls));
  EXPECT_EQ(group.swingman->orientationOffset, (Vector3{-0.2f, 0.0f, 0.0f}));
}

// Two tracking and two static cameras along a straight; the nearest by
// activation area wins, earlier ones on ties, and only in the group mask.
class TracksideGroupTest : public ::testing::Test {
 protected:
  // The cameras stand 100 apart with equal radii: T0 at 0, S0 at -100, T1 at -200 and S1 at -300.
  // S0 alone is in group bit 2.
  TracksideGroupTest() {
    AddTracking("T0", {0, 0, 0}, 50.0f, 1);
    AddTracking("T1", {-200, 0, 0}, 50.0f, 1);
    AddStatic("S0", {-100, 0, 0}, 50.0f, 2);
    AddStatic("S1", {-300, 0, 0}, 50.0f, 1);
  }
  // One helper fills both lists, which own their cameras. The location is set before the area is
  // added, because that call is given only a radius.
  template <class Camera>
  void Add(std::vector<std::unique_ptr<Camera>>& list, const char* name, Vector3 at, float radius, int groups) {
    auto camera = std::make_unique<Camera>();
    camera->name = name;
    camera->groups = groups;
    camera->lastActivationLocation = -at;  // kept negated
    camera->AddActivationArea(radius);
    list.push_back(std::move(camera));
  }
  void AddTracking(const char* name, Vector3 at, float radius, int groups) {
    Add(group.tracking, name, at, radius, groups);
  }
  void AddStatic(const char* name, Vector3 at, float radius, int groups) { Add(group.statics, name, at, radius, groups); }
  // The test framework builds a new fixture for each test, so clearing lists or changing cameras
  // in one test doesn't reach the next.
  TracksideCameraGroup group;
};

TEST_F(TracksideGroupTest, TheNearestCameraInTheMaskWins) {
  struct Case {
    float x;
    std::int32_t mask;
    const char* expected;
  };
  // At -100 with mask 1, T0 and T1 are both 100 away and T0 wins as the earlier one; S0 stands
  // right there but is outside the mask. Being beyond the radius of 50 doesn't rule a camera out.
  // No camera has bit 8, so that row finds none.
  const Case cases[] = {{10, 1, "T0"}, {-190, 1, "T1"}, {-100, 1, "T0"}, {-100, 2, "S0"}, {-290, 1, "S1"}, {-1e4f, 8, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    group.groupMask = c.mask;
    // The car's position is passed as it is, while the cameras keep theirs negated.
    const TracksideCam* nearest = group.Nearest({c.x, 0, 0});
    EXPECT_EQ(nearest != nullptr ? nearest->name : std::string(), c.expected);
  }
}

TEST_F(TracksideGroupTest, CamerasWithoutAreasNeverWin) {
  for (auto& camera : group.tracking) camera->activationAreas.clear();
  for (auto& camera : group.statics) camera->activationAreas.clear();
  // The car stands exactly at T0, yet a location without an activation area doesn't count.
  EXPECT_EQ(group.Nearest({0, 0, 0}), nullptr);
}

TEST_F(TracksideGroupTest, SpectatorStepsRunThroughTheTrackingCameras) {
  struct Case {
    TracksideCam* current;
    TracksideCam* next;
  };
  // A static camera leads to the same next camera as the tracking camera at its own index: S0 to
  // T1, and S1 round to T0. With no current camera the first tracking camera is taken.
  const Case cases[] = {{group.tracking[0].get(), group.tracking[1].get()},
                        {group.tracking[1].get(), group.tracking[0].get()},
                        {group.statics[0].get(), group.tracking[1].get()},
                        {group.statics[1].get(), group.tracking[0].get()},
                        {nullptr, group.tracking[0].get()}};
  for (const Case& c : cases) {
    group.current = c.current;
    EXPECT_EQ(group.NextTrackingCamera(), c.next);
  }
  // The last case left the current camera null, so clearing the list leaves no pointer to a
  // destroyed camera.
  group.tracking.clear();
  EXPECT_EQ(group.NextTrackingCamera(), nullptr);
}

TEST_F(TracksideGroupTest, AChangeOfCameraActivatesItAndResetsItsZoom) {
  TrackingCam* camera = group.tracking[1].get();
  // Moves the zoom away from its base value, so that the reset on activation can be seen.
  camera->fov[0] = 5.0f;
  EXPECT_TRUE(group.MakeCurrent(camera));
  EXPECT_EQ(camera->firstFrame, 1);
  EXPECT_FLOAT_EQ(camera->fov[0], camera->baseFov[0]);
  // Making the same camera current again reports no change.
  EXPECT_FALSE(group.MakeCurrent(camera));
  EXPECT_FALSE(group.SelectCamera(nullptr, true));
  LocalCam onboard;
  EXPECT_FALSE(group.SelectCamera(&onboard, true));
}

TEST_F(TracksideGroupTest, AStaticCameraShakesOnlyWhileAFastCarPassesClose) {
  View view;
  group.mainView = &view;
  StaticCam* camera = group.statics[1].get();
  camera->flags1 = CameraDef::kShakes;
  camera->position = {300, -5, 0};  // stands at (-300, 5, 0)
  // The base orientation is set as well, since the view must come back to it once the shaking
  // ends.
  camera->orientation = camera->baseOrientation = {0.1f, 0.2f, 0.0f};
  group.current = camera;
  // Both cars are at the same place, 5 from the camera, and differ only in speed, 20 against 60,
  // so speed alone decides.
  const PassingCar slow[] = {{{-300, 0, 0}, {20, 0, 0}}};
  const PassingCar fast[] = {{{-300, 0, 0}, {60, 0, 0}}};
  CameraFrame frame;
  frame.scaledDt = frame.realDt = 0.02f;
  ViewPlacement placement;
  frame.cars = slow;
  ASSERT_TRUE(group.Update(frame, placement));
  EXPECT_EQ(camera->shaking, 0);
  frame.cars = fast;
  group.Update(frame, placement);
  EXPECT_EQ(camera->shaking, 1);
  // With no car near, the shaking must stop and leave no leftover offset in the placed
  // orientation.
  frame.cars = {};
  group.Update(frame, placement);
  EXPECT_EQ(camera->shaking, 0);
  EXPECT_EQ(placement.orientation, (Vector3{0.1f, 0.2f, 0.0f}));
}

}  // namespace
