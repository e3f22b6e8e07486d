// Cars driven on another machine: a contact with one fades as its received
// state ages and knocks that state too; its own pass against the scenery
// runs only with a fresh state near where the car on screen is heading.
#include "collisionsfixture.h"

namespace {

TEST_F(CollisionsTest, AContactWithARemoteCarFadesAsItsStateAgesAndKnocksItsReceivedState) {
  struct Case {
    double stateAge;  // s before car 5's time
    float fadeTime;
    float share;  // of the impulse between two local cars
  };
  const Case cases[] = {{0.0, 0.0f, 1.0f}, {0.25, 0.0f, 1.0f}, {0.25, 1.0f, 0.75f}, {2.0, 1.0f, 0.0f}};
  Use(6, 2);
  float full = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "state " << c.stateAge << " s old, fade " << c.fadeTime);
    net.fadeTime = c.fadeTime;
    net.stateTimes[6] = 1.0 - c.stateAge;
    net.sampleVelocity.clear();
    Car(5).position = {};
    Car(5).localAngularVelocity = {};
    Car(6).position = {1.76f, 0.0f, 0.0f};
    Car(6).bodyPoints = BoxFeelers(0.9f, 2.2f);
    Car(6).SetVelocity({});
    Car(6).localAngularVelocity = {};
    Join();
    Car(5).lastUpdateTime = 1.0;
    Car(5).SetVelocity({3.0f, 0.0f, 0.0f});
    Car(5).UpdateCollisions();
    const float slowed = 3.0f - Car(5).worldVelocity.x;
    if (full == 0.0f) full = slowed;
    ASSERT_GT(full, 0.1f) << "the cars meet";
    EXPECT_NEAR(slowed, full * c.share, 1e-3f * full);
    EXPECT_NEAR(net.sampleVelocity[6].x, 0.75f * Car(6).worldVelocity.x, 1e-4f)
        << "the received state takes three quarters of the knock";
  }
}

TEST_F(CircuitWallTest, ARemoteCarMeetsTheSceneryOnlyWithAFreshStateNearTheViewedCar) {
  grid.Build(scene_);
  const WallFace wall = WidestFace("WALLS03");
  ASSERT_NE(wall.mesh, nullptr);
  struct Case {
    const char* what;
    double stateAge;
    float viewedAway;  // m out from the remote car, the network collision radius 50 m
    bool tested;
  };
  const Case cases[] = {
      {"fresh and near", 0.1, 20.0f, true},
      {"stale", 0.6, 20.0f, false},
      {"far from the viewed car", 0.1, 80.0f, false},
  };
  net.collisionRadius = 50.0f;
  Use(5, 0);
  Use(6, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vehicle& remote = Car(6);
    HeadFor(remote, wall, 1.5f, 0.0f);  // its nose half a metre into the wall
    Car(5).position = remote.position + wall.normal * c.viewedAway;
    Car(5).SetVelocity({});
    Join(scene_);
    remote.lastUpdateTime = 10.0;
    remote.lastRemoteWallTime = -1e30;
    remote.sceneryCheckPoint = {1e30f, 1e30f, 1e30f};
    net.stateTimes[6] = 10.0 - c.stateAge;
    net.sampleMoves.clear();
    const Vector3 before = remote.position;
    remote.UpdateCollisions();
    EXPECT_EQ(remote.lastRemoteWallTime == 10.0, c.tested);
    EXPECT_EQ((remote.position - before).Dot(wall.normal) > 0.1f, c.tested) << "pushed out of the wall";
    EXPECT_EQ(net.sampleMoves[6].Dot(wall.normal) > 0.0f, c.tested) << "its received state with it";
  }
}

}  // namespace
