// The player's car on its full physics driven into a wall of a made circuit
// through the dynamics manager's own steps: the contacts knock the model,
// and the car comes off the wall whole, no faster than it came; a car that
// can be damaged leaves the wall with its wing off, bent or cut corners and
// aero losses in the model, which a repair mends.
#include <cmath>
#include <memory>

#include "collisionsfixture.h"
#include "playercarrig.h"
#include "vehicle/car/carparts.h"

namespace {

class PlayerCarWallTest : public CircuitWallTest {
 protected:
  // Level ground under the wall's foot for the full model's tyres.
  static HatGround GroundAround(const Vector3& centre, double height) {
    HatGround ground;
    AddPatch(ground, RectangleMap(centre.x - 60.0, centre.z - 60.0, centre.x + 60.0, centre.z + 60.0), 24, 24,
             [height](double, double) { return height; });
    return ground;
  }

  // Car 5 as the player's, on the rig's model, 10 m out in front of the
  // wall's face, nose to it at 28 m/s; the rig's model drives it.
  Vehicle& PlaceForHit(PlayerCarRig& rig, const WallFace& wall) {
    Use(5, 0);
    Car(6).position = wall.centre + wall.normal * 200.0f;
    Vehicle& car = Car(5);
    HeadFor(car, wall, 10.0f, 28.0f);
    car.position.y = ground.height + static_cast<float>(rig.LowestTyreDrop()) + 0.005f;
    rig.car.owner = &car;
    rig.car.PlaceAt({car.position.x, car.position.y, car.position.z}, {car.angles.x, car.angles.y, car.angles.z});
    rig.car.SetRollingState({car.worldVelocity.x, car.worldVelocity.y, car.worldVelocity.z});
    Join(scene_);
    return car;
  }

  void RunFrames(int frames) {
    for (int frame = 1; frame <= frames; ++frame) {
      clock.clock = frame / 60.0;
      dynMan.Update();
    }
  }
};

TEST_F(PlayerCarWallTest, AHitAt28MetresASecondLeavesTheCarFiniteAndOffTheWall) {
  grid.Build(scene_);
  const WallFace wall = WidestFace("WALLS03");
  ASSERT_NE(wall.mesh, nullptr);
  const Vector3& normal = wall.normal;

  PlayerCarRig rig(GroundAround(wall.centre, wall.centre.y - 0.3));
  ASSERT_TRUE(rig.built);
  CarParts carParts{rig.car};
  LinkRegistration<VehicleParts> carPartsLink{carParts};
  ASSERT_TRUE(rig.Load());

  PlaceForHit(rig, wall);

  const auto along = [&normal](const Vector3d& v) { return v.x * normal.x + v.y * normal.y + v.z * normal.z; };
  ASSERT_LT(along(rig.car.chassis->velocity), -27.0) << "heading for the wall";
  double nearest = 1e9;
  double fastestAway = 0.0;
  for (int frame = 1; frame <= 90; ++frame) {
    clock.clock = frame / 60.0;
    dynMan.Update();
    const RigidBody& chassis = *rig.car.chassis;
    const Vector3d offset{chassis.position.x - wall.centre.x, 0.0, chassis.position.z - wall.centre.z};
    nearest = std::min(nearest, along(offset));
    fastestAway = std::max(fastestAway, along(chassis.velocity));
  }
  EXPECT_FALSE(rig.car.step.nonFiniteTraced) << "no step had to be undone";
  for (const RigidBody& body : rig.car.model.bodies)
    EXPECT_TRUE(std::isfinite(along(body.position) + along(body.velocity))) << body.name;
  EXPECT_GT(nearest, 0.5) << "stopped at the wall, not through it";
  EXPECT_LT(fastestAway, 28.0) << "the knock of a contact ends with its tick";
  EXPECT_GT(fastestAway, 0.0) << "thrown back off the wall";
}

TEST_F(PlayerCarWallTest, AHardHitDamagesTheFullModelAndARepairMendsIt) {
  grid.Build(scene_);
  const WallFace wall = WidestFace("WALLS03");
  ASSERT_NE(wall.mesh, nullptr);
  PlayerCarRig rig(GroundAround(wall.centre, wall.centre.y - 0.3));
  ASSERT_TRUE(rig.built);
  CarParts carParts{rig.car};
  LinkRegistration<VehicleParts> carPartsLink{carParts};
  ASSERT_TRUE(rig.Load());
  Vehicle& car = PlaceForHit(rig, wall);
  // Every hit reaches the whole car and takes the front wing off.
  DamageDefinition& d = BendsAndCuts(car, 4.0f, 0.002f);
  d.AeroMin = 0.0f;
  d.FrontWingDetach = 0.0f;
  d.FrontWingRandom = 2.0f;
  d.RearWingDetach = 1e9f;
  const HDVehicle& model = rig.car;
  ASSERT_EQ(model.aero.frontWing.detached, 0);

  RunFrames(60);
  EXPECT_EQ(model.aero.frontWing.detached, 1) << "the wing came off the model too";
  EXPECT_EQ(model.aero.rearWing.detached, 0);
  EXPECT_GT(model.aero.bodyDragBase, model.aero.bodyDragBaseSetUp) << "the body drags more";
  bool bent = false;
  bool cut = false;
  for (const HDWheel& w : model.wheels) {
    bent = bent || w.bend > 0.0;
    cut = cut || w.tyre.failed != 0;
    EXPECT_EQ(w.detached, 0);
  }
  EXPECT_TRUE(bent);
  EXPECT_TRUE(cut);

  car.Repair(true);
  EXPECT_EQ(model.aero.frontWing.detached, 0) << "both wings back on";
  EXPECT_EQ(model.aero.frontWing.lift[0], model.aero.frontWing.liftConstantSetUp);
  for (const HDWheel& w : model.wheels) EXPECT_EQ(w.bend, 0.0);
  EXPECT_TRUE(car.PartAttached(4));
}

}  // namespace
