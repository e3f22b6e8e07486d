// The collision objects: what a session builds, the 40 Hz pass over the
// active list, the state records written each frame and the received ones
// taken or dropped.
#include <array>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "collisionobjectsfixture.h"
#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/scenes/sceneload.h"
#include "engine/scenes/triggerpanels.h"
#include "profile/playerfile/playerfileitems.h"
#include "world/objects/collisionobjectstate.h"

namespace {

// Packs a state into the message form ApplyState and ApplyReplayState take. Velocity and a yaw of
// 0.5 are the same for every record, so tests vary kind, id, position and time; a NaN time gives
// an otherwise good record that must be refused. The id is narrowed to 16 bits.
VehicleMessage Record(std::int32_t kind, std::int32_t id, Vector3 position, float time = 1.0f) {
  CollisionObjectState state;
  state.time = time;
  state.kind = kind;
  state.id = static_cast<std::uint16_t>(id);
  state.position = position;
  state.velocity = {1, 0, 0};
  Quaternion::FromEuler({0, 0.5f, 0}, state.orientation);
  VehicleMessage record;
  state.Write(record, 0);
  return record;
}

// The null scene leaves the cars as the only source of objects. With 105 cars the counts come to 4
// wheels, 2 wings and 12 parts each: 105 * 4 = 420, 105 * 2 = 210, 105 * 12 = 1260.
TEST_F(CollisionObjectsTest, ASceneWithoutLooseObjectsStillHoldsEveryCarPart) {
  ObjectWorld world;
  world.objects.Build(nullptr, "", Cars());
  EXPECT_EQ(world.objects.Count(CollisionObject::kWheel), 420);
  EXPECT_EQ(world.objects.Count(CollisionObject::kWing), 210);
  EXPECT_EQ(world.objects.Count(CollisionObject::kPart), 1260);
  EXPECT_EQ(world.objects.Count(CollisionObject::kCar), 105);
  EXPECT_EQ(world.objects.Capacity(), 420 + 210 + 1260 + 105);
  // Ids start at 0 within each kind, so the last of the 420 wheels is 419.
  EXPECT_EQ(world.objects.Object(CollisionObject::kWheel, 419)->id, 419);
}

TEST_F(CollisionObjectsTest, AIContactIntervalFollowsTheRate) {
  struct Case {
    std::int32_t rate;
    std::int32_t steps;
  };
  // The rate is held to 1..40, then 40 / rate is rounded and multiplied by 9 physics steps. Rate 3
  // gives 13.33, so 13 * 9 = 117; rate 0 counts as 1 and gives 360; rate 99 counts as 40 and gives
  // 9.
  for (const Case& c : {Case{40, 9}, Case{3, 117}, Case{1, 360}, Case{0, 360}, Case{99, 9}})
    EXPECT_EQ(CollisionObjects::CheckInterval(c.rate), c.steps) << c.rate;
}

TEST_F(CollisionObjectsTest, TwoComputerCarsAreTestedOnlyOnMultiplesOfTheInterval) {
  // 40 / 13 rounds to 3: every 27th physics step.
  PlayerFileItems& items = Linked<PlayerFileItems>();
  // The settings object is reached through a link and outlives this test's world, so the old rate
  // is kept and put back.
  const std::int32_t rate = items.aiToAICollisionRate.value;
  items.aiToAICollisionRate.value = 13;
  ObjectWorld world;
  world.objects.Build(nullptr, "", Cars());
  // Restored before the first assertion, so a failure cannot leave 13 behind. It also shows that
  // the interval is fixed during Build: the check below still finds 27 after the setting has
  // changed back.
  items.aiToAICollisionRate.value = rate;
  ASSERT_EQ(world.objects.AICheckInterval(), 27);
  cars_[2].ai = false;  // the player's car
  CollisionObject& computerCar = *world.objects.Object(CollisionObject::kCar, 1);
  // Six steps, 9 to 54. Only 27 and 54 divide by 27, so the computer pair is tested twice while
  // the pair with the player's car is tested all six times.
  for (std::int64_t step = 9; step <= 54; step += 9) {
    world.objects.physicsStep = step;
    computerCar.TestVehicle(cars_[0]);
    computerCar.TestVehicle(cars_[2]);
  }
  EXPECT_EQ(cars_[0].tests, 2) << "computer against computer: steps 27 and 54";
  EXPECT_EQ(cars_[2].tests, 6) << "the player against a computer car: every test";
}

TEST_F(CollisionObjectsTest, LooseObjectsAreNumberedInTheOrderOfTheSceneFile) {
  WriteConeMesh();
  // CONE_B stands before CONE_A so that file order and alphabetical order differ. All three share
  // one mesh, which leaves the instance name to decide between cone and wheel.
  const std::string text = Moveable("CONE_B", "cone.kvm", "(0,0,0)") + Moveable("CONE_A", "cone.kvm", "(5,0,0)") +
                           Moveable("WHEEL_X", "cone.kvm", "(9,0,0)");
  ObjectWorld world;
  Scene* scene = Load(text);
  ASSERT_NE(scene, nullptr);
  world.objects.Build(scene, temp_.folder() + "track.scn", Cars());
  ASSERT_EQ(world.objects.Count(CollisionObject::kCone), 2);
  EXPECT_STREQ(world.objects.Object(CollisionObject::kCone, 0)->Body()->instance->name, "CONE_B");
  EXPECT_STREQ(world.objects.Object(CollisionObject::kCone, 1)->Body()->instance->name, "CONE_A");
  // A scene wheel follows the 420 car wheels.
  ASSERT_EQ(world.objects.Count(CollisionObject::kWheel), 421);
  // Car wheels hold ids 0 to 419 whether or not the scene has wheels of its own, so the first
  // scene wheel gets 420.
  EXPECT_STREQ(world.objects.Object(CollisionObject::kWheel, 420)->Body()->instance->name, "WHEEL_X");
}

TEST_F(CollisionObjectsTest, TheEngineKeepsTheTriggerPanelsAndTheBuildTakesThemApartFromTheScenery) {
  WriteConeMesh();
  const auto fixed = [](const std::string& name) {
    return "INSTANCE=" + name + "\n{\n  MESHFILE=cone.kvm COLLTARGET=TRUE\n}\n";
  };
  // A second panel of a name is neither kept nor scenery; names match in any case.
  Scene* scene = Load(fixed("XFINISH") + fixed("PITWALL") + fixed("xpitin") + fixed("XFINISH") + fixed("XSECTOR2"));
  ASSERT_NE(scene, nullptr);
  const TriggerPanels& kept = GetTriggerPanels(*scene);
  // One entry for each slot of kTriggerPanelNames, in that table's order and not the scene's. A
  // panel the scene lacks leaves its slot null, here 1 and 3.
  const char* const expected[] = {"XPITIN", nullptr, "XFINISH", nullptr, "XSECTOR2"};
  for (std::size_t k = 0; k < kept.size(); ++k) {
    if (expected[k] == nullptr) {
      EXPECT_EQ(kept[k], nullptr) << kTriggerPanelNames[k];
    } else {
      ASSERT_NE(kept[k], nullptr) << kTriggerPanelNames[k];
      EXPECT_STREQ(kept[k]->name, expected[k]);
    }
  }
  EXPECT_EQ(kept[2], GetMesh(*scene, 0)) << "the first of the name";

  ObjectWorld world;
  world.objects.Build(scene, "", Cars());
  // Empty slots take no id: the kept slots 0, 2 and 4 become specials 0, 1 and 2, which is why
  // special 1 is compared with kept[2].
  ASSERT_EQ(world.objects.Count(CollisionObject::kSpecial), 3);
  EXPECT_EQ(world.objects.Object(CollisionObject::kSpecial, 0)->SceneInstance(), kept[0]) << "in the fixed order";
  EXPECT_EQ(world.objects.Object(CollisionObject::kSpecial, 1)->SceneInstance(), kept[2]);
  // Of the five instances three are panels and the repeated XFINISH is dropped, which leaves
  // PITWALL as the only scenery.
  ASSERT_EQ(world.objects.Count(CollisionObject::kStatic), 1);
  EXPECT_STREQ(world.objects.Object(CollisionObject::kStatic, 0)->SceneInstance()->name, "PITWALL");

  UnloadScene(nullptr, scene);
}

// The list starts as car 3, part 0, car 5. When the part drops out at index 1, car 5 takes its
// place, and the pass has to visit index 1 again; moving straight on to index 2 would leave car 5
// with no step.
TEST_F(CollisionObjectsTest, AnObjectLeavingMidListIsReplacedAndSteppedInTheSamePass) {
  ObjectWorld world;
  world.objects.Build(nullptr, "", Cars());
  // A car part without an instance leaves the list on its first step.
  world.objects.AddVehicle(3);
  world.objects.Activate(*world.objects.Object(CollisionObject::kPart, 0));
  world.objects.AddVehicle(5);
  world.objects.StepItems(1.0);
  EXPECT_EQ(world.objects.ActiveCount(), 2);
  EXPECT_EQ(cars_[3].steps, 1);
  EXPECT_EQ(cars_[5].steps, 1);
  EXPECT_EQ(world.objects.Active(1)->Car(), &cars_[5]);
  // An activeIndex of -1 marks an object that is not on the active list.
  EXPECT_EQ(world.objects.Object(CollisionObject::kPart, 0)->activeIndex, -1);
}

TEST_F(CollisionObjectsTest, SnapshotFrameWritesEveryActiveObjectWhileRecording) {
  WriteConeMesh();
  ObjectWorld world;
  Scene* scene = Load(Moveable("CONE1", "cone.kvm", "(0,0,0)") + Moveable("CONE2", "cone.kvm", "(3,0,0)"));
  ASSERT_NE(scene, nullptr);
  world.objects.Build(scene, "", Cars());
  for (std::int32_t id = 0; id < 2; ++id) world.objects.Activate(*world.objects.Object(CollisionObject::kCone, id));
  world.objects.AddVehicle(0);  // cars write no records
  replay_.state = ReplayService::kRecording;
  clock_.now = 0.3;
  world.objects.Update();
  EXPECT_EQ(world.events.Count(), 2) << "the snapshot frame";
  // Emptied between updates so that each count covers the latest frame alone.
  world.events.Reset();
  clock_.now = 0.4;
  world.objects.Update();
  EXPECT_EQ(world.events.Count(), 0) << "nothing changed since";
  // The clock stays at 0.4, so the single record below comes from the changed recordState and not
  // from another snapshot frame.
  world.objects.Object(CollisionObject::kCone, 1)->recordState = CollisionObject::kMoved;
  world.objects.Update();
  EXPECT_EQ(world.events.Count(), 1);
}

class ReceivedStateTest : public CollisionObjectsTest {
 protected:
  void SetUp() override {
    CollisionObjectsTest::SetUp();
    WriteConeMesh();
    Scene* scene = Load(Moveable("CONE1", "cone.kvm", "(0,0,0)") + Moveable("WHEEL1", "cone.kvm", "(10,0,0)") +
                        Moveable("WHEEL2", "cone.kvm", "(20,0,0)") + Moveable("CARWHEEL", "cone.kvm", "(30,0,0)"));
    ASSERT_NE(scene, nullptr);
    partInstance_ = FindInstance(*scene, "CARWHEEL");
    world_.objects.Build(scene, "", Cars());
    // Stands in for the lookup of a car part's own instance: whichever part is asked for, the
    // answer is the CARWHEEL instance, which lets a test see where a part is drawn.
    world_.objects.partInstances = [this](std::int32_t, std::int32_t, std::int32_t) { return partInstance_; };
  }
  // An accepted record puts its object on the active list, so membership tells whether ApplyState
  // took the record. It stays true afterwards, so a test must check refusals of an object before
  // it is first accepted.
  bool Moved(std::int32_t kind, std::int32_t id) { return world_.objects.Object(kind, id)->activeIndex != -1; }

  Instance* partInstance_ = nullptr;
  ObjectWorld world_;
};

TEST_F(ReceivedStateTest, SoloFlagKeepsOnlyCarPartsOfOtherSlots) {
  view_.solo = true;
  view_.viewed = 2;
  const std::uint32_t host = MessageSource::kHost;
  world_.objects.ApplyState(Record(CollisionObject::kWheel, 421, {1, 2, 3}), host);
  world_.objects.ApplyState(Record(CollisionObject::kCone, 0, {1, 2, 3}), host);
  // Wheel 419 is 4 * 104 + 3: wheel 3 of the car in slot 104, which is not the viewed slot 2. The
  // car is told that part 3 came off.
  world_.objects.ApplyState(Record(CollisionObject::kWheel, 419, {1, 2, 3}), host);
  EXPECT_FALSE(Moved(CollisionObject::kWheel, 421)) << "a scene wheel";
  EXPECT_FALSE(Moved(CollisionObject::kCone, 0));
  EXPECT_TRUE(Moved(CollisionObject::kWheel, 419)) << "a car wheel";
  EXPECT_EQ(cars_[104].lostParts, std::vector<std::int32_t>{3});
}

TEST_F(ReceivedStateTest, OnlyTheHostMovesAnyObjectAndAClientOnlyItsOwnCarsParts) {
  struct Case {
    const char* what;
    std::uint32_t senders;
    std::int32_t node;
    std::int32_t kind;
    std::int32_t id;
    bool moved;
  };
  // The cases share one world, so the order matters: cone 0 is refused twice before the host moves
  // it in the last row. Wheel 3 belongs to slot 0, while 418 / 4 gives slot 104, the one slot the
  // stub source lets node 7 own.
  const Case cases[] = {
      {"this machine's own record", MessageSource::kLocal, 0, CollisionObject::kCone, 0, false},
      {"a client's cone", MessageSource::kAdministrator, StubSource::kClient, CollisionObject::kCone, 0, false},
      {"a client's wheel of another car", MessageSource::kAdministrator, StubSource::kClient, CollisionObject::kWheel,
       3, false},
      {"a client's own car's wheel", MessageSource::kAdministrator, StubSource::kClient, CollisionObject::kWheel, 418,
       true},
      {"the host's cone", MessageSource::kHost, 1, CollisionObject::kCone, 0, true},
  };
  for (const Case& c : cases) {
    VehicleMessage record = Record(c.kind, c.id, {1, 2, 3});
    record.sourceNode = c.node;
    world_.objects.ApplyState(record, c.senders);
    EXPECT_EQ(Moved(c.kind, c.id), c.moved) << c.what;
  }
}

TEST_F(ReceivedStateTest, RecordsWithValuesOutOfRangeAreDropped) {
  // Only the time is bad; kind, id and position are good, so one non-finite value has to reject
  // the whole record.
  const VehicleMessage record = Record(CollisionObject::kCone, 0, {1, 2, 3}, std::numeric_limits<float>::quiet_NaN());
  world_.objects.ApplyState(record, MessageSource::kHost);
  EXPECT_FALSE(Moved(CollisionObject::kCone, 0));
  // The body must not have picked up the NaN before the record was refused.
  EXPECT_TRUE(std::isfinite(world_.objects.Object(CollisionObject::kCone, 0)->Body()->time));
}

TEST_F(CollisionObjectsTest, RecordsWrittenWhileRecordingReproduceThePosesInASecondWorld) {
  WriteConeMesh();
  const std::string text = Moveable("CONE1", "cone.kvm", "(0,0,0)") + Moveable("CONE2", "cone.kvm", "(4,0,0)");
  std::vector<VehicleMessage> records;
  std::vector<Vector3> written;
  {
    // Lives in an inner block so that its grid, objects and event buffer are unregistered before
    // the second world registers its own. Whatever is compared later is copied out first.
    ObjectWorld first;
    Scene* scene = Load(text);
    ASSERT_NE(scene, nullptr);
    first.objects.Build(scene, "", Cars());
    CollisionObjectState kicked;
    kicked.time = 2.0f;
    kicked.position = {1.5f, 0.25f, -2.0f};
    kicked.velocity = {3, 1, 0};
    kicked.angularVelocity = {0, 2, 0};
    Quaternion::FromEuler({0.1f, 0.7f, -0.2f}, kicked.orientation);
    first.objects.Object(CollisionObject::kCone, 1)->SetState(kicked);
    // Drops anything written so far, leaving only what the recording frame produces.
    first.events.Reset();
    replay_.state = ReplayService::kRecording;
    clock_.now = 0.5;
    first.objects.Update();
    for (std::int32_t n = 0; n < first.events.Count(); ++n) records.push_back(first.events.Record(n));
    written.push_back(first.objects.Object(CollisionObject::kCone, 1)->centre);
  }
  // Only CONE2 was given a new state, so CONE1 adds no record.
  ASSERT_EQ(records.size(), 1u);
  ObjectWorld second;
  Scene* scene = Load(text);
  ASSERT_NE(scene, nullptr);
  second.objects.Build(scene, "", Cars());
  // The record names its object by kind and id alone. It reaches the same cone because both worlds
  // number their objects from the same scene text.
  for (const VehicleMessage& record : records) second.objects.ApplyState(record, MessageSource::kHost);
  const CollisionObject& cone = *second.objects.Object(CollisionObject::kCone, 1);
  float x = 0, y = 0, z = 0, ax = 0, ay = 0, az = 0;
  GetInstancePose(*cone.Body()->instance, &x, &y, &z, &ax, &ay, &az);
  EXPECT_NEAR(x, written[0].x, 0.01f);
  EXPECT_NEAR(y, written[0].y, 0.01f);
  EXPECT_NEAR(z, written[0].z, 0.01f);
  EXPECT_NEAR(ax, 0.1f, 0.01f);
  EXPECT_NEAR(ay, 0.7f, 0.01f);
  EXPECT_NEAR(az, -0.2f, 0.01f);
}

// A replay shows a recorded object without touching its physics body, and
// the pose the object had comes back bit for bit when the live states are
// restored (as at the end of each instant-replay frame).
TEST_F(ReceivedStateTest, AReplayShowsAnObjectAndItsLivePoseComesBack) {
  replay_.state = ReplayService::kPlaying;
  const CollisionObject& cone = *world_.objects.Object(CollisionObject::kCone, 0);
  Instance& instance = *cone.Body()->instance;
  std::array<float, 6> live{};
  GetInstancePose(instance, &live[0], &live[1], &live[2], &live[3], &live[4], &live[5]);
  // A copy, not a reference, so that a change to the body would show in the comparison below.
  const Vector3d body = cone.Body()->body.position;

  world_.objects.ApplyReplayState(Record(CollisionObject::kCone, 0, {1.5f, 0.25f, -2.0f}));
  // A second record for the same cone: the pose saved for the restore must remain the live one,
  // not the one shown by the first record.
  world_.objects.ApplyReplayState(Record(CollisionObject::kCone, 0, {2.5f, 0.25f, -2.0f}));
  world_.objects.ApplyReplayState(Record(CollisionObject::kCone, 7, {1, 2, 3}));  // no such cone
  world_.objects.ApplyReplayState(
      Record(CollisionObject::kCone, 0, {9, 9, 9}, std::numeric_limits<float>::quiet_NaN()));
  std::array<float, 6> shown{};
  GetInstancePose(instance, &shown[0], &shown[1], &shown[2], &shown[3], &shown[4], &shown[5]);
  EXPECT_NEAR(shown[0], 2.5f, 0.01f);
  EXPECT_NEAR(shown[4], 0.5f, 0.01f);
  // Counts objects, not records: two records for cone 0 make one, and the unknown id and the NaN
  // record add none.
  EXPECT_EQ(world_.objects.ReplayShownCount(), 1);
  EXPECT_EQ(cone.activeIndex, -1) << "the object is not woken";
  EXPECT_EQ(cone.Body()->body.position.x, body.x);

  world_.objects.RestoreLiveStates();
  std::array<float, 6> back{};
  GetInstancePose(instance, &back[0], &back[1], &back[2], &back[3], &back[4], &back[5]);
  // Exact equality on purpose: a pose worked out again from a rotation could differ in the last
  // bits.
  EXPECT_EQ(back, live);
  EXPECT_EQ(world_.objects.ReplayShownCount(), 0);

  // A part of a car comes off in the replay: its own copy is shown.
  world_.objects.ApplyReplayState(Record(CollisionObject::kWheel, 419, {5, 1, 5}));
  float x = 0;
  GetInstancePosition(*partInstance_, &x, nullptr, nullptr);
  EXPECT_NEAR(x, 5.0f, 0.01f);
}

}  // namespace
