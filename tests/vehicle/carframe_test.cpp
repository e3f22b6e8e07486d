// A car's per-frame presentation: the pose drawn at the frame's time, the
// wheel effects of a computer-driven car, the shadow over the ground, the
// far-car skip and the wind.
#include <gtest/gtest.h>

#include <memory>

#include "app/services/camera.h"
#include "dynmanfixture.h"
#include "hatmeshes.h"
#include "world/heighttree/heighttree.h"
#include "world/heighttree/splitdirections.h"

namespace {

class TestCamera : public CamManService {
 public:
  bool CurrentCameraPosition(float (&out)[3]) const override {
    out[0] = position.x;
    out[1] = position.y;
    out[2] = position.z;
    return true;
  }
  bool SkipsFarCars() const override { return skip; }
  Vector3 position;
  bool skip = false;
};

class FrameClock : public TestClock {
 public:
  double FrameTime() const override { return frame; }
  double frame = 0.01;
};

class CarFrameTest : public DynManFixture {
 protected:
  FrameClock frameClock;
  LinkRegistration<VidManService> frameClockLink{frameClock};
};

TEST_F(CarFrameTest, PlayerCarIsDrawnAtTheFramesTimeForAtMostASecond) {
  Use(0, 0);
  Vehicle& car = SlotAt(0).vehicle;
  car.position = {5.0f, 1.0f, 0.0f};
  car.worldVelocity = {0.0f, 0.0f, -40.0f};
  car.lastUpdateTime = 2.0;
  struct Case {
    double time;
    float z;
  };
  for (const Case& c : {Case{2.003, -0.12f}, Case{2.0, 0.0f}, Case{5.0, -40.0f}, Case{0.5, 40.0f}}) {
    car.FrameUpdate(c.time);
    EXPECT_NEAR(car.drawn.position.z, c.z, 1e-4f) << c.time;
    EXPECT_FLOAT_EQ(car.drawn.position.x, 5.0f);
  }
}

TEST_F(CarFrameTest, ComputerCarsWheelSkidsFromItsSliding) {
  Use(1, 1);
  Vehicle& car = SlotAt(1).vehicle;
  struct Case {
    float forceRatio;  // the tyre's force over its grip
    float load;
    float skid;  // to two places
    float dirt;
  };
  for (const Case& c : {Case{10.0f, 3000.0f, 0.28f, 0.568f}, Case{1.0f, 3000.0f, 0.0f, 0.0f},
                        Case{10.0f, 0.0f, 0.0f, 0.0f}, Case{2.0f, 3000.0f, 0.0f, 0.0f}}) {
    car.body.wheels[0].forceRatio = c.forceRatio;
    car.body.wheels[0].load = c.load;
    car.UpdateWheelEffects(true);
    const WheelEffectState& state = car.effects.wheels[0];
    EXPECT_NEAR(state.skidIntensity, c.skid, 1e-3f) << c.forceRatio;
    EXPECT_NEAR(state.tireSmokeAmount, c.skid, 1e-3f);
    EXPECT_NEAR(state.dirtAmount, c.dirt, 5e-4f);
    EXPECT_NEAR(state.softSkidIntensity, c.dirt, 5e-4f);
  }
}

TEST_F(CarFrameTest, ShadowFadesWithTheHighestWheelOverTheGround) {
  InitSplitDirections();
  HatGround ground;
  AddPatch(ground, RectangleMap(-20.0, -20.0, 20.0, 20.0), 8, 8, [](double, double) { return 0.0; });
  HeightTree tree;
  tree.ComputeBounds(ground);
  ASSERT_TRUE(tree.Build(ground));
  tree.BuildGrid();
  LinkRegistration<HeightTree> treeLink{tree};

  Use(2, 1);
  Vehicle& car = SlotAt(2).vehicle;
  for (Vehicle::Wheel& wheel : car.wheels) {
    wheel.mount = {0.0f, 0.0f, 0.0f};
    wheel.radius = 0.3f;
  }
  struct Case {
    float centreHeight;
    float shadow;
  };
  for (const Case& c : {Case{0.8f, 0.5f}, Case{0.45f, 1.0f}, Case{0.3f, 1.0f}, Case{2.0f, 0.0f}}) {
    car.position = {0.0f, c.centreHeight, 0.0f};
    car.lastUpdateTime = 1.0;
    car.FrameUpdate(1.0);
    car.UpdateWheelGround();
    EXPECT_NEAR(car.drawn.shadow, c.shadow, 1e-5f) << c.centreHeight;
  }
}

TEST_F(CarFrameTest, FarRemoteCarSkipsItsWheelsWhileTheCameraSaysSo) {
  TestCamera camera;
  LinkRegistration<CamManService> cameraLink{camera};
  Use(3, 2);
  Vehicle& car = SlotAt(3).vehicle;
  car.wheels[0].spin = 10.0f;
  struct Case {
    float distance;
    bool skip;
    bool turns;
  };
  for (const Case& c : {Case{400.0f, true, false}, Case{399.0f, true, true}, Case{400.0f, false, true}}) {
    car.drawn.wheels[0].rotation = 0.0f;
    car.position = {0.0f, 0.0f, c.distance};
    camera.skip = c.skip;
    car.FrameUpdate(car.lastUpdateTime);
    EXPECT_EQ(car.drawn.wheels[0].rotation != 0.0f, c.turns) << c.distance << " " << c.skip;
  }
}

TEST_F(CarFrameTest, WindIsHeardAboveTwoMetresASecond) {
  Use(4, 1);
  Vehicle& car = SlotAt(4).vehicle;
  struct Case {
    float speed;
    float gain;
  };
  for (const Case& c : {Case{2.0f, 0.0f}, Case{1.0f, 0.0f}, Case{51.0f, 0.25f}, Case{200.0f, 1.0f}}) {
    car.sounds.queued[soundslot::kWind] = {};
    car.worldVelocity = {c.speed, 0.0f, 0.0f};
    car.UpdateCarSounds(false);
    EXPECT_NEAR(car.sounds.PendingGain(soundslot::kWind), c.gain, 1e-4f) << c.speed;
  }
}

}  // namespace
