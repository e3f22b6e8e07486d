// Car collisions: several contacts pushing no harder than the strongest, the
// push split by the cars' masses, the extra slot's car, how loud a contact
// is, aero damage by the session's damage multiplier, and a car driven into a wall of a made circuit.
#include "collisionsfixture.h"

namespace {

// Sharing scales every contact by strongest / sum. With 100, 200 and 300 that is 300 / 600 = 0.5,
// so the three together push with 300, while a lone contact keeps its 400. The zero case has a sum
// of 0 and must come out as 0, not NaN.
TEST_F(CollisionsTest, SeveralContactsPushNoHarderThanTheStrongest) {
  struct Case {
    std::vector<float> impulses;
    std::vector<float> shared;
  };
  const Case cases[] = {
      {{100, 200, 300}, {50, 100, 150}},
      {{400}, {400}},
      {{0, 0}, {0, 0}},
  };
  ContactList& list = SharedContactList();
  for (const Case& c : cases) {
    list.Clear();
    for (float impulse : c.impulses) {
      ContactRecord& record = Vehicle::AllocContact();
      record.impulse = impulse;
      // Depth is kept in a fixed ratio to impulse, so the checks below show that both are scaled
      // by the same factor.
      record.depth = impulse / 10000.0f;
    }
    ShareAmongContacts(list);
    for (std::size_t k = 0; k < c.shared.size(); ++k) {
      EXPECT_FLOAT_EQ(list[k].impulse, c.shared[k]) << c.impulses.size() << " contacts, " << k;
      EXPECT_FLOAT_EQ(list[k].depth, c.shared[k] / 10000.0f);
    }
  }
  // The list outlives the test, so these records must not be left for the next one to find.
  list.Clear();
}

// The 4 cm overlap is split inversely to mass: the 1000 kg car takes 3/4 of it (0.03 m), the 3000
// kg car 1/4 (1.76 to 1.77 m). One call on car 5 moves both cars.
TEST_F(CollisionsTest, TheLighterCarMovesFurther) {
  SetMass(Car(5), 1000.0f);
  SetMass(Car(6), 3000.0f);
  SideBySide();
  Car(5).UpdateCollisions();
  EXPECT_NEAR(Car(5).position.x, -0.03f, 1e-4f);
  EXPECT_NEAR(Car(6).position.x, 1.77f, 1e-4f);
  EXPECT_NEAR(Car(5).position.y, 0.0f, 1e-6f);
}

TEST_F(CollisionsTest, TheExtraSlotsCarPushesOnlyTheRacingCarWhereTheSessionLetsCarsTouchIt) {
  struct Case {
    bool collidable;  // the session's setting
    int server;       // the server's setting on a client: -1 none, 0 or 1
    bool touched;     // the racing car meets the extra car
  };
  // A server value of 0 or 1 overrides the session's setting in both directions; -1 falls back to
  // it.
  const Case cases[] = {{true, -1, true}, {false, -1, false}, {true, 0, false}, {false, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.collidable << " server " << c.server);
    profile.safetyCarCollidable = c.collidable;
    net.serverSafetyCar = c.server;
    // The previous case may have pushed and turned car 5, so its state is set afresh before the
    // cars meet again.
    Car(5).position = {};
    Car(5).localAngularVelocity = {};
    Car(6).position = {1.76f, 0.0f, 0.0f};
    Car(6).bodyPoints = BoxFeelers(0.9f, 2.2f);
    Join();
    SlotAt(6).isSafetyCar = 1;
    Car(5).SetVelocity({2.0f, 0.0f, 0.0f});
    // Both cars run their own pass, the extra car first, so neither its pass nor car 5's may shift
    // it. The position check is therefore exact.
    for (std::int32_t id : {6, 5}) Car(id).UpdateCollisions();
    EXPECT_EQ(Car(6).position.x, 1.76f) << "the extra car is never moved by a car";
    EXPECT_EQ(Car(6).worldVelocity.x, 0.0f);
    EXPECT_EQ(Car(5).position.x < -0.01f, c.touched);
    EXPECT_EQ(Car(5).worldVelocity.x < 2.0f, c.touched) << "the racing car is stopped by it";
  }
}

TEST_F(CollisionsTest, ContactsSoundByTheirStrength) {
  struct Case {
    std::int32_t type;
    float impulse;
    float objectMass;
    float strength;
  };
  // The first three rows fit a straight line from 1000 to 5000 with the sign dropped: (3000 -
  // 1000) / 4000 = 0.5.
  const Case cases[] = {
      {6, 1000.0f, 0.0f, 0.0f},   // silent
      {6, 5000.0f, 0.0f, 1.0f},   // capped
      {9, -3000.0f, 0.0f, 0.5f},  // either side
      {0, 10.0f, 4.0f, 0.4f},     // a 4 kg cone
  };
  for (const Case& c : cases)
    EXPECT_NEAR(ContactSoundStrength(c.type, c.impulse, c.objectMass), c.strength, 1e-6f) << c.type << " " << c.impulse;
}

TEST_F(CollisionsTest, AeroDamageNeedsAnImpactAboveTheMinimumAndIsCapped) {
  Vehicle& car = Car(5);
  BodyParameters& p = car.body.params;
  p.undamagedDrag = p.dragCoefficient = 0.8f;
  p.withWingsDownforce = p.downforce = 0.5f;
  p.noWingDownforce = 0.1f;
  car.damage.AeroMin = 500.0f;
  car.damage.AeroDiv = 0.5f;
  car.damage.Engine = 1e9f;
  ContactRecord hit;
  hit.impulse = 400.0f;
  car.ApplyImpactDamage({0, 0, -2}, {0, 0, 1}, hit);
  EXPECT_EQ(p.dragCoefficient, 0.8f) << "below the minimum";
  // 100 above the minimum at 0.5 per unit is far more than one full hit, so the damage is capped
  // at one: drag rises by 0.225 and downforce falls from 0.5 to 0.3.
  hit.impulse = 600.0f;
  car.ApplyImpactDamage({0, 0, -2}, {0, 0, 1}, hit);
  EXPECT_FLOAT_EQ(p.dragCoefficient, 0.8f + 0.225f);
  EXPECT_EQ(car.aeroSeverity, 1);
  EXPECT_FLOAT_EQ(p.downforce, 0.3f) << "halfway to no wings";
  // Four full hits in all would add 0.9 of drag uncapped; it stops at 0.45, and downforce stops at
  // the no-wing value.
  for (int hits = 0; hits < 3; ++hits) car.ApplyAeroDamage(1.0f);
  EXPECT_FLOAT_EQ(p.dragCoefficient, 0.8f + 0.45f);
  EXPECT_FLOAT_EQ(p.downforce, 0.1f);
  // A repair gives back all the downforce but leaves 0.225 of the added drag.
  car.Repair(false);
  EXPECT_FLOAT_EQ(p.dragCoefficient, 0.8f + 0.225f);
  EXPECT_FLOAT_EQ(p.downforce, 0.5f);
  EXPECT_EQ(car.aeroSeverity, 0);
}

TEST_F(CollisionsTest, TheSessionsDamageMultiplierScalesTheImpact) {
  struct Case {
    float multiplier;
    float drag;  // after a 100 N s knock with AeroDiv 0.01
  };
  // The multiplier acts as a percentage: 100 x 0.01 is one full hit, so 50 gives half of it, and
  // 200 would give two but is capped at one.
  const Case cases[] = {
      {0.0f, 0.8f},                    // no damage
      {1.0f, 0.8f + 0.225f * 0.01f},   // a hundredth
      {50.0f, 0.8f + 0.225f * 0.5f},   // the setting's default
      {200.0f, 0.8f + 0.225f},         // capped at a full aero hit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.multiplier);
    Vehicle& car = Car(5);
    // The same car serves all cases, so its drag is put back to 0.8 here; p refers to the live
    // parameters and shows the damage afterwards.
    const BodyParameters& p = ReadyForAeroDamage(car, 0.0f, 0.01f);
    profile.damageMultiplier = c.multiplier;
    ContactRecord hit;
    hit.impulse = 100.0f;
    car.ApplyImpactDamage({0, 0, -2}, {0, 0, 1}, hit);
    EXPECT_NEAR(p.dragCoefficient, c.drag, 1e-6f);
  }
}

TEST_F(CircuitWallTest, CarDrivenIntoAWallStopsAtIt) {
  grid.Build(scene_);
  Join(scene_);
  const WallFace wall = WidestFace("WALLS03");
  ASSERT_NE(wall.mesh, nullptr);
  const Vector3& normal = wall.normal;
  const Vector3& face = wall.centre;

  // The car 6 m out in front of the face, nose to it, at 15 m/s.
  Vehicle& car = Car(5);
  HeadFor(car, wall, 6.0f, 15.0f);
  // The normal points from the wall towards the car, so an approach has negative speed along it.
  // This catches a wrongly aimed car before the loop could pass without a collision.
  ASSERT_LT(car.worldVelocity.Dot(normal), -14.0f) << "heading for the wall";

  float nearest = 1e9f;
  for (int tick = 0; tick < 80; ++tick) {
    car.UpdateBodyModel();
    car.UpdateCollisions();
    // The smallest signed distance over all ticks is kept, so a car that went through the wall and
    // came back would still fail.
    nearest = std::min(nearest, (car.position - face).Dot(normal));
  }
  EXPECT_GT(nearest, 1.5f) << "the nose (2 m ahead) stops at the wall";
  EXPECT_GT(car.worldVelocity.Dot(normal), -1.0f) << "no longer driving into it";
}

TEST_F(CircuitWallTest, CarHittingAConeThrowsItAway) {
  grid.Build(scene_);
  Join(scene_);
  ASSERT_GT(objects.Count(CollisionObject::kCone), 0);
  CollisionObject& cone = *objects.Object(CollisionObject::kCone, 0);
  ASSERT_NE(cone.Body(), nullptr);
  ASSERT_EQ(cone.activeIndex, -1) << "at rest before the hit";

  // The car 8 m from the cone, heading for it at 15 m/s.
  Vehicle& car = Car(5);
  const Vector3 heading{1.0f, 0.0f, 0.0f};
  ground.height = cone.centre.y - 0.3f;
  car.position = cone.centre - heading * 8.0f;
  Aim(car, heading);
  car.SetForwardSpeed(15.0f);
  ASSERT_GT(car.worldVelocity.Dot(heading), 14.0f);
  // 40 ticks of 0.025 s make 1 s, about 15 m at this speed, enough to cover the 8 m to the cone
  // and go well past it.
  for (int tick = 1; tick <= 40; ++tick) {
    const double time = tick * 9.0 / 360.0;
    car.UpdateBodyModel();
    // The car's clock is set by hand to the time the objects are stepped to, so both sides of the
    // hit agree on it.
    car.lastUpdateTime = time;
    objects.StepItems(time);
    car.UpdateCollisions();
    objects.FinishStep();
  }
  EXPECT_NE(cone.activeIndex, -1) << "woken by the hit";
  const RigidBody& body = cone.Body()->body;
  // Vertical speed is left out, so a cone that merely drops or hops does not count as thrown.
  EXPECT_GT(std::hypot(body.velocity.x, body.velocity.z), 2.0) << "thrown";
  // A cone driven through without contact would end about 7 m behind the car; 1 m behind its
  // origin is still within the car's length.
  EXPECT_GT((cone.centre - car.position).Dot(heading), -1.0f) << "pushed ahead, not passed through";
}

}  // namespace
