// The camera manager over a real scene file without cars: the main view is
// placed and drawn from its own position when the track has no TV spots, a
// view held by a test script stays where it was put, and the camera's
// position and motion answer the effects.
#include <gtest/gtest.h>

#include "camera/camman.h"
#include "engine/enginecontentfixture.h"
#include "engine/views/viewops.h"
#include "foundation/base/link.h"
#include "vehicle/dynamics/dynman.h"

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

}  // namespace
