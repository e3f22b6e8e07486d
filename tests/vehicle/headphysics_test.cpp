// The driver's head: reading the head-physics file and the spring forces
// on the head body.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "contentfolder.h"
#include "physics/rigidbody.h"
#include "tempfolder.h"
#include "testtrace.h"
#include "vehicle/playercar/headphysics.h"

namespace {

// Head files are written as text, loaded into the physics and checked in two ways: by the springs
// and head values that come out, and by the force those springs then put on the head body.
// LoadText writes the text to the temporary folder and loads it against the fixture's head.
// ForceWith goes through LoadText, places and moves the head, and applies the springs against the
// chassis. A load has to come before the springs are applied, since it is what fills the physics.
class HeadPhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    head.Init("driver_head", 5.0, {0.03, 0.03, 0.03});
    chassis.Init("body", 1000.0, {1000.0, 1000.0, 1000.0});
    head.orientation = chassis.orientation = Matrix3d::Identity();
  }
  bool LoadText(const std::string& text, const Vector3d& rest = {}, const Vector3d& restAngles = {}) {
    WriteWholeFile(folder / "head.ini", text);
    return physics.Load(&head, folder / "head.ini", rest, restAngles);
  }
  // One spring's force on the head for a head point placed at `at`.
  Vector3d ForceWith(const std::string& spring, const Vector3d& at, const Vector3d& headVelocity = {}) {
    // EXPECT rather than ASSERT, because gtest's fatal checks need a function that returns void.
    EXPECT_TRUE(LoadText(spring));
    head.position = at;
    head.velocity = headVelocity;
    // With both at zero beforehand, the value returned holds this spring's force and no remainder
    // of an earlier case.
    head.force = head.torque = {};
    physics.ApplySpringForces(chassis);
    return head.force;
  }

  TempFolder folder;
  ScopedTestTrace log{folder.folder()};
  RigidBody head;
  RigidBody chassis;
  HeadPhysics physics;
};

TEST_F(HeadPhysicsTest, TheFileSetsTheHeadAndItsSprings) {
  // The text mixes the layouts the reader has to take: a comment, several keys on one line, blank
  // lines and a key in lower case.
  ASSERT_TRUE(LoadText("// a comment\n[HEAD]\nHeadMass=4.5 HeadInertia=(0.02,0.03,0.04)\n"
                       "MinPos=(-0.1,-0.2,-0.3) MaxOri=(10,20,30)\n\n"
                       "Spring=NORMAL\nSpringParams=(1000,50)\n\n"
                       "spring=sliding\nSpringDir=(0,0,1) SpringHead=(0,0.1,0) SpringBody=(1,0,0)\n"
                       "SpringSquared=(7,8)\nSpringParams=(10,20) SpringCollLen=0.02\n\n"
                       "Spring=WOBBLY\nSpringParams=(30,40)\n",
                       {0.0, 1.0, 0.0}, {0.0, std::acos(-1.0) / 2.0, 0.0}));
  EXPECT_EQ(head.mass, 4.5);
  // The inverse has to move with the mass; the one for SetUp's 5 kg would be 0.2.
  EXPECT_EQ(head.inverseMass, 1.0 / 4.5);
  EXPECT_EQ(head.inertia, (Vector3d{0.02, 0.03, 0.04}));
  EXPECT_EQ(physics.MinPos, (Vector3d{-0.1, -0.2, -0.3}));
  // The file gives degrees and the limit is kept in radians, so 30 becomes about 0.5236.
  EXPECT_NEAR(physics.MaxOri.z, 30.0 * 0.017453292519943295, 1e-15);
  // Fatal, because the two springs are read by index below.
  ASSERT_EQ(physics.Count(), 2) << "an unknown kind adds no spring";
  const HeadSpring& normal = physics.Spring(0);
  EXPECT_EQ(normal.kind, HeadSpring::kNormal);
  EXPECT_EQ(normal.k1, 1000.0);
  // No SpringSquared was given for this spring, so the term is derived: 1000 / 0.15 = 6666.67.
  EXPECT_EQ(normal.k2, 6666.666666666666);
  EXPECT_EQ(normal.d1, 50.0);
  EXPECT_EQ(normal.d2, 0.0);
  const HeadSpring& sliding = physics.Spring(1);
  EXPECT_EQ(sliding.kind, HeadSpring::kSliding);
  EXPECT_EQ(sliding.direction, (Vector3d{0.0, 0.0, 1.0}));
  EXPECT_EQ(sliding.collisionLength, 0.02);
  // SpringParams came twice after SpringSquared, and neither time replaced it; derived from the
  // final rate of 30 it would be 200.
  EXPECT_EQ(sliding.k2, 7.0) << "the squared terms given first stay";
  // The keys after the unknown kind changed the sliding spring.
  EXPECT_EQ(sliding.k1, 30.0);
  EXPECT_EQ(sliding.d1, 40.0);
  // The body point is given in the head's rest frame (turned a quarter
  // about y, raised by 1 m).
  EXPECT_NEAR(sliding.bodyPoint.x, 0.0, 1e-12);
  EXPECT_NEAR(sliding.bodyPoint.y, 1.0, 1e-12);
  // The file's point (1,0,0) turns from x onto z. The absolute value leaves the sense of the turn
  // open, and the tolerance takes up the rounding of the quarter turn.
  EXPECT_NEAR(std::fabs(sliding.bodyPoint.z), 1.0, 1e-12);
}

TEST_F(HeadPhysicsTest, TheGeneratedHeadFileLoadsCleanly) {
  const std::string path = ContentFolder() + "GameData/Vehicles/Meridian/GTM_Head.ini";
  ASSERT_TRUE(physics.Load(&head, path, {0.0, 0.9, 0.1}, {}));
  EXPECT_EQ(physics.Count(), 6);
  EXPECT_GT(head.mass, 1.0);
  for (std::int32_t i = 0; i < physics.Count(); ++i) {
    EXPECT_NE(physics.Spring(i).kind, HeadSpring::kNone);
    // After a load no spring may still carry the unset mark in its squared term, whether the file
    // gave the term or not.
    EXPECT_FALSE(HeadSpring::IsUnset(physics.Spring(i).k2));
  }
  EXPECT_TRUE(log.Messages().empty());
}

TEST_F(HeadPhysicsTest, BadFilesLeaveTheHeadWithoutEndlessOrBrokenSprings) {
  std::string many;
  for (int i = 0; i < 200; ++i) many += "Spring=NORMAL\nSpringParams=(100,1)\n";
  EXPECT_TRUE(LoadText(many));
  EXPECT_EQ(physics.Count(), HeadPhysics::kMaxSprings);
  // Storage grows in steps, so it may pass the limit by up to one step, but must not follow the
  // 200 springs asked for.
  EXPECT_LE(physics.capacity, HeadPhysics::kMaxSprings + HeadPhysics::kGrowth);
  int traced = 0;
  // Each message that matches adds one. The total of 1 shows that the limit is reported once, not
  // for every spring dropped.
  for (const std::string& m : log.Messages()) traced += m.find("springs, the rest are ignored") != std::string::npos;
  EXPECT_EQ(traced, 1);

  // Rates whose squared term overflows, or no head's: no springs.
  for (const char* text : {"Spring=NORMAL\nSpringParams=(1e308,1)\n", "Spring=FREEDAMPING\nSpringParams=(0,1e300)\n",
                           "Spring=NORMAL\nSpringHead=(0,1e200,0)\n"}) {
    // 1e308 / 0.15 is beyond the largest double, about 1.8e308. The springs of the long file
    // loaded before must be gone too, hence the count of 0.
    EXPECT_FALSE(LoadText(text)) << text;
    EXPECT_EQ(physics.Count(), 0) << text;
  }
  // A mass that is not positive is refused.
  EXPECT_TRUE(LoadText("HeadMass=-2\n"));
  // Still SetUp's mass: the bad value is passed over, yet the load as a whole succeeds.
  EXPECT_EQ(head.mass, 5.0);
  // No file, or no head body: no springs, nothing read.
  EXPECT_FALSE(physics.Load(&head, folder / "missing.ini", {}, {}));
  EXPECT_EQ(physics.Count(), 0);
  WriteWholeFile(folder / "head.ini", "Spring=NORMAL\n");
  EXPECT_TRUE(physics.Load(nullptr, folder / "head.ini", {}, {}));
  EXPECT_EQ(physics.Count(), 0);
  // No value is checked; the call just has to return after a load that was given no head.
  physics.ApplySpringForces(chassis);
}

TEST_F(HeadPhysicsTest, SpringForcesOnTheHead) {
  struct Case {
    const char* name;
    std::string spring;
    Vector3d headAt;  // the head point; the body point is the origin
    Vector3d headVelocity;
    Vector3d force;
  };
  // Zero squared terms switch off the derived one and leave a linear spring: 1000 * 0.01 = 10. The
  // first 14 characters are the kind's line, which a case below reuses.
  const std::string normal = "Spring=NORMAL\nSpringParams=(1000,0)\nSpringSquared=(0,0)\n";
  const std::string collision = "Spring=NORMAL\nSpringCollLen=0.02\nSpringParams=(1000,100)\nSpringSquared=(0,0)\n";
  // At 0.03 the collision spring gives 1000 * 0.03 = 30, measured from the body point and not from
  // the collision length. Moving up at 10, the damper takes off 100 * 10 = 1000; the collision
  // spring then gives nothing, the plain one -970. In the capped case the squared part is 6666.67
  // * 0.05 = 333.33, so the force is 0.2 * 1333.33 = 266.67.
  const Case cases[] = {
      {"pulls the head back to the body point", normal, {0.0, -0.01, 0.0}, {}, {0.0, 10.0, 0.0}},
      {"inside the collision length: nothing", collision, {0.0, -0.01, 0.0}, {}, {}},
      {"beyond it: the spring", collision, {0.0, -0.03, 0.0}, {}, {0.0, 30.0, 0.0}},
      {"beyond it, damped into pushing away: nothing", collision, {0.0, -0.03, 0.0}, {0.0, 10.0, 0.0}, {}},
      {"without a collision length the damper pushes", normal.substr(0, 14) + "SpringParams=(1000,100)\nSpringSquared=(0,0)\n",
       {0.0, -0.03, 0.0}, {0.0, 10.0, 0.0}, {0.0, 30.0 - 1000.0, 0.0}},
      {"coincident points: no direction, no force", normal, {}, {}, {}},
      {"the squared term sees at most 0.05", "Spring=NORMAL\nSpringParams=(1000,0)\n", {0.0, -0.2, 0.0}, {},
       {0.0, 0.2 * (1000.0 + 6666.666666666666 * 0.05), 0.0}},
      {"sliding along the chassis z only", "Spring=SLIDING\nSpringDir=(0,0,1)\nSpringParams=(1000,0)\n",
       {0.0, -0.01, 0.02}, {}, {0.0, 0.0, -0.02 * (1000.0 - 6666.666666666666 * 0.02)}},
      {"free damping always acts", "Spring=FREEDAMPING\nSpringParams=(0,5)\n", {0.0, -0.01, 0.0}, {2.0, 0.0, 0.0},
       {-10.0, 0.0, 0.0}},
  };
  for (const Case& c : cases) {
    const Vector3d force = ForceWith(c.spring, c.headAt, c.headVelocity);
    EXPECT_NEAR(force.x, c.force.x, 1e-9) << c.name;
    EXPECT_NEAR(force.y, c.force.y, 1e-9) << c.name;
    EXPECT_NEAR(force.z, c.force.z, 1e-9) << c.name;
  }
}

}  // namespace
