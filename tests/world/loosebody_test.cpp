// Loose trackside bodies: the track's property keys, contact points, the
// parking rules and a cone knocked across the ground.
#include <algorithm>
#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "collisionobjectsfixture.h"
#include "engine/collision/collisionpoints.h"
#include "foundation/datatree/datanode.h"
#include "world/objects/collisionobjectstate.h"
#include "world/objects/loosebody.h"
#include "world/objects/looseproperties.h"
#include "world/objects/looserest.h"
#include "world/objects/loosetrackband.h"

namespace {

// Follows loose bodies from the text of their property keys to their motion over the ground.
// Table-driven tests call the property reader, the sharing of contact forces and the rest
// thresholds directly, while the key tests hang keys under a data node and look at what reaches a
// body. The remaining tests write meshes, load a scene and build the objects from it, then step
// the bodies through time. In the flying test the grid is built before the objects, and each step
// of the items is followed by its finishing call.
TEST(LoosePropertiesTest, ValuesAreReadOnlyAfterTheOpeningParenthesis) {
  struct Case {
    const char* text;
    std::int32_t read;
    double first;
  };
  // The count is how many values were read before the first one that is not a finite number, and
  // never more than the seven slots. In (1,nan,2) the 2 is lost as well, and 1e999 overflows to
  // infinity and so counts as unreadable.
  const Case cases[] = {
      {"(3.0,0,0,0,0,0,0)", 7, 3.0},
      {"( -2 , 1 )", 2, -2.0},
      {"3.0,0,0", 0, 0.0},
      {"(1,nan,2)", 1, 1.0},
      {"(inf)", 0, 0.0},
      {"(1e999,2)", 0, 0.0},
      {"(1,2,3,4,5,6,7,8,9)", 7, 1.0},
      {"(", 0, 0.0},
  };
  for (const Case& c : cases) {
    std::array<double, 7> values{};
    EXPECT_EQ(ReadLooseProperties(c.text, values), c.read) << c.text;
    EXPECT_EQ(values[0], c.first) << c.text;
    // Checks the slots that were not filled too, so a rejected nan or inf may not be left behind
    // in the array.
    for (double v : values) EXPECT_TRUE(std::isfinite(v)) << c.text;
  }
}

TEST(LoosePropertiesTest, NegativeValuesMultiplyAndZeroKeeps) {
  LooseBody body;
  body.SetMass(2.5, {0.25, 0.2, 0.25});
  body.SetContactParameters(1425.6, 72.0, 0.8);
  // A negative value multiplies by its magnitude: the x inertia becomes 0.25 * 2 = 0.5. The zeros
  // leave mass, the other inertias and the spring as they were.
  body.ApplyProperties({0, -2, 0, 0, 0, 0, 0});
  EXPECT_EQ(body.body.mass, 2.5);
  EXPECT_EQ(body.body.inertia.x, 0.5);
  EXPECT_EQ(body.body.inertia.y, 0.2);
  EXPECT_EQ(body.body.inertia.z, 0.25);
  EXPECT_EQ(body.spring, 1425.6);
  // Positive values replace and negative ones scale within one call: the spring goes from 1425.6
  // to 712.8 while the damper of 72 becomes 10. A new mass must also renew the stored inverse,
  // here 1 / 4.
  body.ApplyProperties({4, 0, 0, 0, -0.5, 10, 0});
  EXPECT_EQ(body.body.mass, 4.0);
  EXPECT_EQ(body.body.inverseMass, 0.25);
  EXPECT_EQ(body.spring, 712.8);
  EXPECT_EQ(body.damper, 10.0);
}

TEST(LooseRestTest, SeveralContactsPushNoHarderThanTheStrongest) {
  struct Case {
    std::vector<double> lengths;
    std::vector<double> shared;
  };
  // Three pushes of 30 come down to 10 each, so together they equal one push of 30. A contact
  // without force takes no share from the 40 beside it, and when all are zero the result must be
  // zero and not 0 / 0.
  const Case cases[] = {
      {{30, 30, 30}, {10, 10, 10}},
      {{50}, {50}},
      {{40, 0}, {40, 0}},
      {{0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    // The lengths are rewritten in place, so each case works on a copy.
    std::vector<double> lengths = c.lengths;
    ShareOutContactForces(lengths);
    for (std::size_t k = 0; k < lengths.size(); ++k) EXPECT_DOUBLE_EQ(lengths[k], c.shared[k]) << k;
  }
}

TEST(LooseRestTest, ThresholdsGrowWithTimeSinceTheContactAndTheAwakeCrowd) {
  struct Case {
    const char* what;
    float time;
    std::int32_t awake;
    double scale;
  };
  // Woken at 0 with 25 s awake and a rest rate of 0.04.
  const Case cases[] = {
      {"just hit, alone", 0.0f, 1, 1.0},
      {"just hit, 40 awake: h = 2", 0.0f, 40, 4.0},
      {"10 s later: f = 2", 10.0f, 0, 4.0},
      {"long after: f stops at 5", 100.0f, 0, 25.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(RestThresholdScale(c.time, 25.0f, 25.0f, 0.04f, c.awake), c.scale, 1e-5) << c.what;
}

// Gives each test an empty node to which keys are added as children, in the order of the calls.
class LooseKeysTest : public CollisionObjectsTest {
 protected:
  void AddKey(const char* name, const char* value) {
    auto* key = new DataNode(&race_);
    key->name.Assign(name);
    key->value.Assign(value);
    race_.AppendChild(key);
  }
  DataNode race_;
};

TEST_F(LooseKeysTest, LongerPrefixesApplyLaterAndTwoCharactersNever) {
  // The full name is added first and the shorter CON after it, so a mass of 4 shows that prefix
  // length decides and not the order in the tree. The lower-case key matches as well: its zeros
  // keep the mass, and its -2 doubles the friction from 0.5 to 1.
  AddKey("CONE0001", "(4,0,0,0,0,0,0)");
  AddKey("CON", "(3,0,0,0,0,0,0)");
  AddKey("CO", "(9,0,0,0,0,0,0)");
  AddKey("cone", "(0,0,0,0,0,0,-2)");
  LooseBody body;
  body.SetMass(2.5, {1, 1, 1});
  ApplyLooseProperties(&race_, "CONE0001", body);
  EXPECT_EQ(body.body.mass, 4.0);
  EXPECT_EQ(body.friction, 1.0);
}

TEST_F(LooseKeysTest, AKeyWithoutValuesIsTracedAndLeavesTheDefaults) {
  AddKey("SIGN", "5,0,0,0,0,0,0");
  LooseBody body;
  body.SetMass(5, {4, 2, 6});
  ApplyLooseProperties(&race_, "SIGN_A", body);
  EXPECT_EQ(body.body.mass, 5.0);
  std::int32_t lines = 0;
  // Each search adds 1 when its fragment is in the line, so the three fragments may stand in
  // separate trace lines and still total 3.
  for (const std::string& line : TraceMessages()) {
    lines += line.find("Found loose object key \"SIGN\" but no properties were found") != std::string::npos;
    lines += line.find("Correct format: SIGN = ( <mass>,") != std::string::npos;
    lines += line.find("Value 0.0 will leave defaults") != std::string::npos;
  }
  EXPECT_EQ(lines, 3);
}

TEST_F(CollisionObjectsTest, FiveVerticesGiveFivePointsAndTheCentre) {
  WriteBytes("five.kvm", TriangleMesh({{0, 0.5f, 0}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}},
                                      {0, 1, 2, 0, 3, 4})
                             .Build());
  ObjectWorld world;
  Scene* scene = Load(Moveable("PART9", "five.kvm", "(0,0,0)"));
  ASSERT_NE(scene, nullptr);
  world.objects.Build(scene, "", Cars());
  const LooseBody& body = *world.objects.Object(CollisionObject::kPart, 1260)->Body();
  // The centre takes the first place and the five vertices follow it.
  EXPECT_EQ(body.pointCount, 6);
  EXPECT_EQ(body.points[0], (Vector3{}));
  // The skin is 0.00393 + 0.015, about 0.0189. The farthest vertices lie 1 from the origin, which
  // makes the radius about 1.0189.
  const float skin = static_cast<float>(10.0 / 3600.0 * 1.4142135623730951 + 0.015);
  EXPECT_NEAR(body.radius, 1.0f + skin, 1e-5f);
  ASSERT_NE(body.instance->collision, nullptr);
  EXPECT_EQ(body.instance->collision->points.size(), 6u);
}

// A straight path along x with 5 m of racing surface either side.
class StraightBand : public LooseTrackBand {
 public:
  // The pointer only has to be something to hand back, since the waypoint below is the same
  // whatever is passed in.
  const void* FindNearestWaypoint(const Vector3&, const void*) override { return this; }
  LooseWaypoint Waypoint(const void*) override {
    LooseWaypoint waypoint;
    // Widths are measured along z, so a cone at z = 3 lies within the 5 m and one at z = 12 does
    // not.
    waypoint.perpendicular = {0, 0, 1};
    waypoint.width[0] = waypoint.width[1] = 5.0f;
    waypoint.driveableWidth[0] = waypoint.driveableWidth[1] = 5.0f;
    return waypoint;
  }
};

TEST_F(CollisionObjectsTest, ARestingConeIsParkedOnlyWhenItLiesOnTheRacingSurface) {
  WriteConeMesh();
  StraightBand band;
  // Registered before the world is declared, so the band is still linked when the world is
  // destroyed.
  LinkRegistration<LooseTrackBand> bandLink{band};
  ObjectWorld world;
  Scene* scene = Load(Moveable("CONE_ON", "cone.kvm", "(10,0,3)") + Moveable("CONE_OFF", "cone.kvm", "(10,0,12)"));
  ASSERT_NE(scene, nullptr);
  world.objects.Build(scene, "", Cars());
  for (std::int32_t id = 0; id < 2; ++id) {
    LooseBody& body = *world.objects.Object(CollisionObject::kCone, id)->Body();
    // With rest dated at 0, the two steps below fall on either side of the removal time, at 29 and
    // 30.5 seconds.
    body.sleepTime = 0.0f;  // came to rest at the start
    Vector3 position;
    EXPECT_TRUE(body.Step(29.0f, position)) << "within the debris removal time";
    EXPECT_FALSE(body.Step(30.5f, position)) << "past it";
  }
  // Both cones answer false once the time is up, so only the position tells them apart: the parked
  // one is put at x = 1e9, the other stays where it lay.
  EXPECT_EQ(world.objects.Object(CollisionObject::kCone, 0)->Body()->body.position.x, 1e9);
  EXPECT_NEAR(world.objects.Object(CollisionObject::kCone, 1)->Body()->body.position.z, 12.0, 0.5);
}

TEST_F(CollisionObjectsTest, AConeHitAt20MetresASecondFliesLandsAndComesToRest) {
  WriteConeMesh();
  // Two triangles sharing a diagonal make a square of 600 m, wide enough that the cone cannot
  // leave it during the test.
  WriteMesh("ground.kvm", {Facing({-300, 0, -300}, {300, 0, -300}, {300, 0, 300}),
                           Facing({-300, 0, -300}, {300, 0, 300}, {-300, 0, 300})});
  ObjectWorld world;
  Scene* scene = Load(InstanceBlock("GROUND", "ground.kvm COLLTARGET=TRUE") + Moveable("CONE1", "cone.kvm", "(0,0,0)"));
  ASSERT_NE(scene, nullptr);
  world.grid.Build(scene);
  world.objects.Build(scene, "", Cars());
  world.objects.ResetItems();
  CollisionObject& cone = *world.objects.Object(CollisionObject::kCone, 0);
  const LooseBody& body = *cone.Body();
  const double restHeight = body.body.position.y;
  CollisionObjectState hit;
  // The hit carries the same time at which the stepping loop starts.
  hit.time = 1.0f;
  hit.position = cone.centre;
  hit.velocity = {20, 4, 0};
  hit.angularVelocity = {0, 0, -6};
  cone.SetState(hit);
  double highest = -1e9, lowest = 1e9;
  double t = 1.0;
  // Steps of 1/40 s run until the cone rests, leaves the active list or uses up its awake period.
  for (; t < 1.0 + body.activePeriod && cone.activeIndex != -1; t += 0.025) {
    world.objects.StepItems(t);
    world.objects.FinishStep();
    highest = std::max(highest, body.body.position.y);
    lowest = std::min(lowest, body.body.position.y);
    ASSERT_TRUE(std::isfinite(body.body.position.x)) << t;
    // Leaving before t advances keeps t at the step that brought the cone to rest, which the
    // checks below compare with the sleep time.
    if (body.sleepTime <= t) break;
  }
  EXPECT_GT(highest, restHeight + 0.3) << "it flies";
  EXPECT_GT(lowest, -0.3) << "and never sinks through the ground";
  EXPECT_LE(body.sleepTime, t) << "at rest within its awake period";
  EXPECT_LT(t, 1.0 + body.activePeriod);
  EXPECT_GT(body.body.position.x, 5.0) << "it went some way";
  // The comparison is exact: coming to rest has to clear the velocity, not merely make it small.
  EXPECT_EQ(body.body.velocity.LengthSquared(), 0.0);
}

}  // namespace
