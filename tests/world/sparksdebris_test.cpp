// Sparks and debris: the bounce on the ground plane, the longest debris
// step, the cars the sparks meet by "Spark Flow", and debris at rest.
#include <gtest/gtest.h>

#include <cmath>

#include "effectsfixture.h"
#include "world/terrain/debrisbody.h"

namespace {

class SparksDebrisTest : public EffectsTest {
 protected:
  // One particle of the reaction emitted with velocity v at the point, then
  // set over a ground plane at height 0.
  Particle& Thrown(Reaction& reaction, const Vector3& point, const Vector3& v) {
    reaction.Emit(point, 1.0f, v, 0.0f, nullptr);
    EXPECT_EQ(reaction.LiveCount(), 1);
    Particle& p = *reaction.liveStack[0];
    p.position = point;
    p.velocity = v;
    p.groundNormal = {0.0f, 1.0f, 0.0f};
    p.groundPlane = 0.0f;
    return p;
  }
};

TEST_F(SparksDebrisTest, ASparkBouncesAtHalfSpeedAndAtFullSpeedBackwards) {
  struct Case {
    const char* name;
    double step;
    float vy;
    float bounced;
  };
  const Case cases[] = {{"forwards", 0.1, -10.0f, 0.5f * (10.0f + 0.981f)},
                        {"backwards", -0.1, 10.0f, -(10.0f + 0.981f)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reaction& spark = Made("REACTION=SPARK MAX=4 DURATION=100 PARTICLE=PLANE|DEFORMABLE");
    Particle& p = Thrown(spark, {0.0f, 0.05f, 0.0f}, {0.0f, c.vy, 0.0f});
    p.birth -= 1.0f;  // so that a step back still lies in its life
    spark.Update(Step(c.step));
    EXPECT_NEAR(p.position.y, 0.0f, 1e-5f);
    EXPECT_NEAR(p.velocity.y, c.bounced, 1e-4f);
  }
}

TEST_F(SparksDebrisTest, DebrisMovesAtMostAFifthOfASecondAFrame) {
  std::vector<Reaction>& both = Read("REACTION=SPARK MAX=4 DURATION=100 PARTICLE=PLANE|DEFORMABLE\nREACTION=PARTICLE MAX=4 DURATION=100 PARTICLE=PLANE|DEFORMABLE");
  for (Reaction& reaction : both) reaction.CreateParticles(0, false, sphere);
  Reaction& spark = both[0];
  Reaction& debris = both[1];
  Particle& s = Thrown(spark, {0.0f, 100.0f, 0.0f}, {10.0f, 0.0f, 0.0f});
  debris.EmitDebris({0.0f, 100.0f, 0.0f}, 1.0f, {10.0f, 0.0f, 0.0f}, 0.0f, nullptr);
  ASSERT_EQ(debris.LiveCount(), 1);
  Particle& d = *debris.liveStack[0];
  d.position = {0.0f, 100.0f, 0.0f};
  ASSERT_NE(d.body, nullptr);
  EXPECT_DOUBLE_EQ(d.body->body.position.x, 0.0);
  const EffectsFrame frame = Step(0.5);
  spark.Update(frame);
  debris.Update(frame);
  EXPECT_FLOAT_EQ(s.position.x, 5.0f);
  EXPECT_FLOAT_EQ(d.position.x, 2.0f);
  EXPECT_NEAR(d.body->body.position.x, 2.0, 1e-6);  // the body too
}

TEST_F(SparksDebrisTest, SparkFlowChoosesTheCarsSparksMeet) {
  cars.Place(1, {0.0f, 0.0f, 0.0f});
  struct Case {
    std::int32_t flow;
    std::int32_t viewed;
    bool meets;
  };
  const Case cases[] = {{0, 1, false}, {1, 1, true},  {1, 9, false}, {2, 1, false},
                        {2, 9, true},  {3, 1, true},  {3, 9, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "flow " << c.flow << " viewed " << c.viewed);
    settings.sparkFlow.value = c.flow;
    cars.viewed = c.viewed;
    Reaction& spark = Made("REACTION=SPARK MAX=4 DURATION=100 PARTICLE=PLANE|DEFORMABLE");
    // Moving into the car's box from its right side.
    Particle& p = Thrown(spark, {0.5f, 0.5f, 0.0f}, {-1.0f, 0.0f, 0.0f});
    p.groundPlane = Particle::kNoGround;
    spark.Update(Step(0.01));
    // Put out on the side it came from, or left inside.
    EXPECT_EQ(p.position.x >= 1.0f, c.meets) << p.position.x;
  }
}

TEST_F(SparksDebrisTest, NoCameraNoSparks) {
  camera.active = false;
  Reaction& spark = Made("REACTION=SPARK MAX=4 PARTICLE=PLANE|DEFORMABLE");
  spark.Emit({}, 3.0f, {}, 1.0f, nullptr);
  EXPECT_EQ(spark.LiveCount(), 0);
}

TEST_F(SparksDebrisTest, DebrisComesToRestJustAboveTheGround) {
  Reaction& debris = Made("REACTION=PARTICLE MAX=2 DURATION=100 SCALE=(0.2,0.1,0.2) PARTICLE=PLANE|DEFORMABLE");
  debris.EmitDebris({0.0f, 0.5f, 0.0f}, 1.0f, {}, 0.0f, nullptr);
  ASSERT_EQ(debris.LiveCount(), 1);
  Particle& p = *debris.liveStack[0];
  DebrisBody& body = *p.body;
  body.groundNormal = {0.0, 1.0, 0.0};
  body.groundPlane = 0.03;  // the ground at 0, felt 0.03 above it
  body.body.position = {0.0, 0.5, 0.0};
  body.body.velocity = {};
  body.body.angularMomentum = {};
  body.body.SetOrientation({0.0, 0.0, 0.0});
  for (int frame = 0; frame < 300; ++frame) debris.Update(Step(0.02));
  for (std::int32_t n = 0; n < 4; ++n) {
    const ParticleVertex corner = Corner(debris, p.emitter, n);
    EXPECT_GT(corner.position[1], 0.02f);
    EXPECT_LT(corner.position[1], 0.035f);
  }
  EXPECT_LT(body.body.velocity.Length(), 0.05);
}

}  // namespace
