// The camera manager over a real scene file without cars: the main view is
// placed and drawn from its own position when the track has no TV spots, a
// view held by a test script stays where it was put, the camera's position
// and motion answer the effects, and the session's spots make the trackside
// cameras that the camera modes show.
#include <gtest/gtest.h>

#include "camera/camman.h"
#include "engine/enginecontentfixture.h"
#include "engine/views/viewops.h"
#include "foundation/base/link.h"
#include "profile/playerfile/playerfileitems.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

namespace {

class CamManTest : public EngineContentTest {
 protected:
  void SetUp() override {
    EngineContentTest::SetUp();
    MakeFile("track.scn", "VIEW=MAINVIEW\n{\n  POS=(-5.0, -20.0, -7.0)\n  ORIENT=(-1.2, 0.3, 0.0)\n}\n");
    ASSERT_EQ(LoadScene(nullptr, &scene, "track.scn", 0), 0);
    mainView = FindView(scene, "MAINVIEW", nullptr);
    ASSERT_NE(mainView, nullptr);
  }

  DynMan dynMan;
  LinkRegistration<DynMan> dynManLink{dynMan};
  CamMan cameras;
  Scene* scene = nullptr;
  View* mainView = nullptr;
};

TEST_F(CamManTest, WithoutTvSpotsOrCarsTheMainViewIsDrawnFromItsOwnPose) {
  float position[3] = {};
  EXPECT_FALSE(cameras.CurrentCameraPosition(position));
  EXPECT_EQ(mainView->flags & View::kActive, 0u);
  cameras.Update();
  EXPECT_NE(mainView->flags & View::kActive, 0u);
  ASSERT_TRUE(cameras.CurrentCameraPosition(position));
  EXPECT_FLOAT_EQ(position[0], 5.0f);
  EXPECT_FLOAT_EQ(position[1], 20.0f);
  EXPECT_FLOAT_EQ(position[2], 7.0f);
  float a = 0.0f, b = 0.0f;
  GetViewPose(*mainView, nullptr, nullptr, nullptr, &a, &b, nullptr);
  EXPECT_FLOAT_EQ(a, -1.2f);
  EXPECT_FLOAT_EQ(b, 0.3f);
  Vector3 velocity{1.0f, 1.0f, 1.0f};
  ASSERT_TRUE(cameras.ActiveVelocity(velocity));
  EXPECT_EQ(velocity.LengthSquared(), 0.0f);
  EXPECT_EQ(cameras.ViewedSlotId(), -1);
  EXPECT_TRUE(cameras.SkipsFarCars());
}

TEST_F(CamManTest, AViewHeldByTheScriptStaysWhereItWasPut) {
  SetViewPose(*mainView, 0.0f, -100.0f, 0.0f, -1.5f, 0.0f, 0.0f);
  SetViewFlag(*mainView, View::kActive, 1);
  cameras.HoldMainView();
  cameras.Update();
  float y = 0.0f, a = 0.0f;
  GetViewPose(*mainView, nullptr, &y, nullptr, &a, nullptr, nullptr);
  EXPECT_FLOAT_EQ(y, -100.0f);
  EXPECT_FLOAT_EQ(a, -1.5f);
  float position[3] = {};
  ASSERT_TRUE(cameras.CurrentCameraPosition(position));
  EXPECT_FLOAT_EQ(position[1], 100.0f);
  // A new session on the same scene still leaves it there.
  cameras.Restart();
  cameras.Update();
  GetViewPose(*mainView, nullptr, &y, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FLOAT_EQ(y, -100.0f);
}

TEST_F(CamManTest, TheSessionsSpotsAreTheTracksideCamerasOfTheModes) {
  MakeFile("spots.scn",
           "VIEW=MAINVIEW\n{\n  POS=(0.0, -2.0, 0.0)\n}\n"
           "VIEW=TVCAM01\n{\n  POS=(-10.0, -6.0, -20.0)\n}\n"
           "VIEW=TVCAM02\n{\n  POS=(30.0, -7.5, 0.0)\n}\n");
  Scene* spots = nullptr;
  ASSERT_EQ(LoadScene(nullptr, &spots, "spots.scn", 0), 0);
  ASSERT_EQ(UnloadScene(nullptr, scene), 0);
  scene = nullptr;
  cameras.Init();
  // The season has no "Trackside1First": the lap-by-lap mode, on group bit 1.
  EXPECT_EQ(cameras.GetCameraMode(), 9);
  EXPECT_EQ(cameras.ActiveCamera(), CamMan::kTvCamera);
  // Every spot is of group bit 1: the laps keep it there.
  for (int lap = 0; lap < 3; ++lap) cameras.StepCameraChoice();
  EXPECT_EQ(cameras.GetCameraMode(), 9);
  struct Step {
    std::int32_t mode;
    std::int32_t result;
    std::int32_t reads;
    std::int32_t camera;
  };
  const Step steps[] = {{2, 0, 2, CamMan::kTvCamera},       {2, 1, 2, CamMan::kTvCamera},
                        {3, 1, 2, CamMan::kTvCamera},       {12, 0, 12, CamMan::kCockpitCamera},
                        {15, 1, 12, CamMan::kCockpitCamera}, {17, 0, 14, CamMan::kCockpitCamera},
                        {10, 0, 9, CamMan::kTvCamera}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.mode);
    EXPECT_EQ(cameras.SetCameraMode(step.mode), step.result);
    EXPECT_EQ(cameras.GetCameraMode(), step.reads);
    EXPECT_EQ(cameras.ActiveCamera(), step.camera);
  }
  cameras.Update();
  float position[3] = {};
  ASSERT_TRUE(cameras.CurrentCameraPosition(position));
  // Between sessions there are no cameras: the mode reads 14.
  cameras.Post();
  EXPECT_EQ(cameras.GetCameraMode(), 14);
  EXPECT_EQ(cameras.SetCameraMode(1), 1);
}

// The track's camera file beside its scene file: tracking cameras of group
// bits 1, 2 and 8 with activation areas along x (positions are negated).
// Mode 9 shows group 1 and moves lap by lap to 2, then 8 (4 has no camera),
// then back to 1; within a group the camera nearest to the car watches.
TEST_F(CamManTest, TheTracksCameraFileGivesTheCamerasThatModeNineCyclesLapByLap) {
  std::string file;
  struct Camera {
    const char* name;
    float x;
    float areaX;
    int groups;
  };
  for (const Camera& c : {Camera{"A", 0.0f, 0.0f, 1}, Camera{"B", 5.0f, 0.0f, 2}, Camera{"C", 1000.0f, 1000.0f, 1},
                          Camera{"D", 8.0f, 0.0f, 8}}) {
    file += std::string("TrackingCam=") + c.name + "\n{\n  Position=(" + std::to_string(-c.x) +
            ", -6.0, -20.0)\n  ActivationLocation=(" + std::to_string(-c.areaX) +
            ", 0.0, 0.0)\n  ActivationRadius=(50.0)\n  Groups=" + std::to_string(c.groups) + "\n}\n";
  }
  MakeFile("track.CAM", file);
  PlayerFileItems settings;
  settings.sceneFile.Set("track.SCN");
  LinkRegistration<PlayerFileItems> settingsLink{settings};
  Slot& car = *dynMan.GetSlot(0);
  car.entry.controlKind = 1;
  dynMan.SetViewedVehicle(0);
  cameras.Init();
  ASSERT_EQ(cameras.GetCameraMode(), 9);
  const auto eyeX = [&](float carX) {
    car.vehicle.drawn.position = {carX, 0.0f, 0.0f};
    cameras.Update();
    float position[3] = {};
    EXPECT_TRUE(cameras.CurrentCameraPosition(position));
    return position[0];
  };
  EXPECT_FLOAT_EQ(eyeX(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(eyeX(990.0f), 1000.0f);
  for (float expected : {5.0f, 8.0f, 1000.0f}) {
    cameras.StepCameraChoice();
    EXPECT_EQ(cameras.GetCameraMode(), 9);
    EXPECT_FLOAT_EQ(eyeX(990.0f), expected);
  }
  // Another mode does not follow the laps.
  ASSERT_EQ(cameras.SetCameraMode(2), 0);
  cameras.StepCameraChoice();
  EXPECT_FLOAT_EQ(eyeX(990.0f), 5.0f);
  cameras.Post();
}

}  // namespace
