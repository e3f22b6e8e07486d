// The track's triggers: a car touching a timing line or a pit-lane boundary
// reaches its rules, its driver, the pit records, the camera and the event
// buffer; the safety car's lines reach race control; the pit-area items
// animate near the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/services/audio.h"
#include "bodysample.h"
#include "contentfolder.h"
#include "app/services/camera.h"
#include "dynmanfixture.h"
#include "engine/collision/collisionpoints.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/materials/materiallibrary.h"
#include "engine/meshes/meshops.h"
#include "engine/scenefiles/actorregistry.h"
#include "engine/scenes/triggerpanels.h"
#include "engine/scenes/sceneload.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/messages/vehiclemessage.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "vehicle/location/carcollisionbox.h"
#include "vehicle/slots/slotdriverfactory.h"
#include "vehicle/slots/slotrulesfactory.h"
#include "vehicle/triggers/crossingtime.h"
#include "vehicle/triggers/pitanimlist.h"
#include "vehicle/triggers/safetycarautodrive.h"
#include "vehicle/triggers/tracktriggers.h"
#include "world/events/eventbuffer.h"
#include "world/objects/collisionobjects.h"
#include "world/searchgrid.h"

namespace {

// What the slots' drivers heard and what their rules timed, by slot.
struct Heard {
  std::int32_t slot;
  // The event the driver was told of. In these tests the finish line gives 1, the first sector 2,
  // the pit entry 4 and the pit exit 5.
  std::int32_t value;
  bool operator==(const Heard&) const = default;
};
struct Timed {
  std::int32_t slot;
  std::int32_t line;
  float time;
};

// All slots write to one list, which keeps the order of events across cars. The driver holds only
// references, so the slot and the list have to outlive it.
class LoggingDriver final : public SlotDriver {
 public:
  LoggingDriver(Slot& slot, std::vector<Heard>& log) : slot_(slot), log_(log) {}
  void HandleEvent(std::int32_t kind) override { log_.push_back({slot_.Id(), kind}); }

 private:
  Slot& slot_;
  std::vector<Heard>& log_;
};

class LoggingRules final : public SlotRules {
 public:
  LoggingRules(Slot& slot, std::vector<Timed>& log) : slot_(slot), log_(log) {}
  void OnTimingLine(std::int32_t line, float time) override { log_.push_back({slot_.Id(), line, time}); }

 private:
  Slot& slot_;
  std::vector<Timed>& log_;
};

class LoggingDrivers final : public SlotDriverFactory {
 public:
  std::unique_ptr<SlotDriver> Make(Slot& slot) override { return std::make_unique<LoggingDriver>(slot, heard); }
  std::vector<Heard> heard;
};

class LoggingRulesMaker final : public SlotRulesFactory {
 public:
  std::unique_ptr<SlotRules> Make(Slot& slot) override { return std::make_unique<LoggingRules>(slot, timed); }
  std::vector<Timed> timed;
};

// Registered before the dynamics manager builds its slots.
struct FactoriesFirst {
  // As the first base this is destroyed after the fixture that follows it, so the logs outlast the
  // drivers and rules writing to them. Within it the links come after the factories and are undone
  // before them.
  LoggingDrivers drivers;
  LoggingRulesMaker rules;
  LinkRegistration<SlotDriverFactory> driversLink{drivers};
  LinkRegistration<SlotRulesFactory> rulesLink{rules};
};

class PitChecks final : public RecordingRaceControl {
 public:
  void CheckPitEntry(Slot& slot) override { entries.push_back(slot.Id()); }
  void CheckPitExit(Slot& slot) override { exits.push_back(slot.Id()); }
  std::vector<std::int32_t> entries;
  std::vector<std::int32_t> exits;
};

class Cameras final : public CamManService {
 public:
  void ReenterMode14() override { ++reentered; }
  // Reports a camera as present and places it wherever the test put eye.
  bool CurrentCameraPosition(float (&position)[3]) const override {
    for (int k = 0; k < 3; ++k) position[k] = eye[k];
    return true;
  }
  int reentered = 0;
  float eye[3] = {};
};

class AutoDrive final : public SafetyCarAutoDrive {
 public:
  // The answer stands for whether the mode changed. The callback is expected to send a record only
  // on true.
  bool SetMode(std::int32_t code) override {
    asked.push_back(code);
    return changes;
  }
  bool changes = true;
  std::vector<std::int32_t> asked;
};

// These go into user word 1 of a trigger, from which the callbacks tell the lines apart. The rules
// receive a timing line's code unchanged, 0 for the finish and 1 for the first sector.
constexpr std::int32_t kFinishCode = 0;
constexpr std::int32_t kPitExitCode = -25;

// Calls the trigger callbacks directly with contacts made by hand, so no collision pass or scene
// file is needed. The services that a touch should reach are recorders or real buffers, registered
// through links and read back after each touch.
class TrackTriggersTest : public FactoriesFirst, public DynManFixture {
 protected:
  void SetUp() override {
    DynManFixture::SetUp();
    for (const auto& [name, code] : {std::pair{"XFINISH", kFinishCode}, std::pair{"XSECTOR1", 1},
                                     std::pair{"XPITIN", TrackTriggers::kPitEntryCode},
                                     std::pair{"XPITOUT", kPitExitCode}}) {
      // triggers_ owns the instance; the scene gets a bare pointer to it.
      auto instance = std::make_unique<Instance>(&scene_);
      CopyName(*instance, name);
      SetInstanceUserData(*instance, code, Instance::kUserWord1);
      scene_.staticInstances.push_back(instance.get());
      triggers_.push_back(std::move(instance));
    }
    // Has to follow the loop, so that the four triggers are in the scene when its panels are
    // recorded. A trigger outside this record is not the track's and is ignored.
    KeepTriggerPanels(scene_);
    // The lookup finds no cars, since the tests build their contacts themselves.
    objects.Build(&scene_, "", [](std::int32_t) -> CollisionCar* { return nullptr; });
  }
  void TearDown() override {
    // The record of panels lives outside this fixture, so it is dropped while the scene and its
    // instances still exist.
    ForgetTriggerPanels(scene_);
    DynManFixture::TearDown();
  }

  static void CopyName(Instance& instance, const char* name) {
    std::snprintf(instance.name, sizeof instance.name, "%s", name);
  }
  Instance& Trigger(const char* name) {
    for (auto& t : triggers_)
      if (std::string(t->name) == name) return *t;
    // A misspelt name ends the test here, not later through a null reference.
    throw std::runtime_error(name);
  }
  // Slot `id` in use by control kind, its collision instance made.
  Slot& Car(std::int32_t id, std::int32_t kind) {
    // The safety car's slot is not put in use like the others: it exists through the safety car
    // count, and its control kind is set on the vehicle itself.
    if (id == TrackTriggers::kSafetyCarIndex) {
      dynMan.safetyCarCount = 1;
      SlotAt(id).vehicle.SetHoldState(kind, false);
    } else {
      Use(id, kind);
    }
    Slot& slot = SlotAt(id);
    // Called for its side effect of making the box. Touch reads the box straight away and would
    // otherwise have nothing to read.
    slot.vehicle.PosedCollisionBox();
    return slot;
  }
  // The car's first feeler touches the trigger at session time `now`; the
  // callback chosen by the trigger's name.
  CollisionContact Touch(Slot& slot, Instance& trigger, double now) {
    // The callbacks take the session time from the vehicle, so it is set before the touch.
    slot.vehicle.lastUpdateTime = now;
    return Touch(slot.vehicle.collisionBox->Get(), trigger);
  }
  CollisionContact Touch(Instance& car, Instance& trigger) {
    // Marks the point as touching, as a collision pass would, so that a test can tell whether the
    // callback let it go. An instance without points is passed on as it is.
    if (car.collision && !car.collision->points.empty()) car.collision->points[0].flags = CollisionPoint::kInContact;
    CollisionContact contact;
    contact.instance = &car;
    contact.other = &trigger;
    contact.pointIndex = 0;
    contact.context = &triggers;
    // The prefix covers both XPITIN and XPITOUT; other names go to the timing callback.
    const bool pit = std::string(trigger.name).rfind("XPIT", 0) == 0;
    (pit ? OnPitStopTrigger : OnTimingTrigger)(contact);
    return contact;
  }
  static bool StillInContact(Instance& car) {
    CollisionContact out;
    return GetInstanceCollisionPoint(car, 0, out) == 1;
  }
  std::vector<const VehicleMessage*> Records(int messageClass, int type) const {
    // The pointers lead into the event buffer, so they are to be used before its next Reset.
    std::vector<const VehicleMessage*> found;
    for (std::int32_t n = 0; n < events.Count(); ++n)
      if (events.Record(n).Class() == messageClass && events.Record(n).Type() == type) found.push_back(&events.Record(n));
    return found;
  }

  SearchGrid grid;
  CollisionObjects objects;
  EventBuffer events;
  SoundService sound;
  PitChecks pits;
  Cameras cameras;
  AutoDrive autoDrive;
  TrackTriggers triggers;
  // Declared after the services they register, the links are destroyed first, and no service goes
  // while it is still registered.
  LinkRegistration<DynMan> dynManLink{dynMan};
  LinkRegistration<SearchGrid> gridLink{grid};
  LinkRegistration<CollisionObjects> objectsLink{objects};
  LinkRegistration<EventBuffer> eventsLink{events};
  LinkRegistration<SoundService> soundLink{sound};
  LinkRegistration<VehicleRaceControl> pitsLink{pits};
  LinkRegistration<CamManService> camerasLink{cameras};
  LinkRegistration<SafetyCarAutoDrive> autoDriveLink{autoDrive};

 private:
  Scene scene_;
  std::vector<std::unique_ptr<Instance>> triggers_;
};

TEST_F(TrackTriggersTest, PitEntryRecordsAreThreeSecondsApartForAllCars) {
  struct Case {
    double gap;
    std::size_t records;
  };
  // Two different cars enter, so the gap is shared and not kept for each car. At 200 and 202 s the
  // second entry makes no record; at 400 and 404 s both do.
  for (const Case c : {Case{2.0, 1}, Case{4.0, 2}}) {
    SCOPED_TRACE(c.gap);
    events.Reset();
    // Far enough in the past that the first entry of each case passes the gap check.
    sound.SetLastPitEntryTime(-1.0e30f);
    const double start = 100.0 * c.gap;
    Touch(Car(3, 1), Trigger("XPITIN"), start);
    Touch(Car(4, 1), Trigger("XPITIN"), start + c.gap);
    EXPECT_EQ(Records(2, 2).size(), c.records);
  }
  const VehicleMessage& first = *Records(2, 2).front();
  EXPECT_EQ(first.SlotId(), 3);
  EXPECT_EQ(first.Length(), 0);
  EXPECT_EQ(first.Delivery(), 0);
  EXPECT_EQ(first.SessionType(), game.sessionType);
  // The buffer was reset before the second case, so these are its times: the first record at 400
  // and the latest entry at 404.
  EXPECT_FLOAT_EQ(first.time, 400.0f);
  EXPECT_FLOAT_EQ(sound.LastPitEntryTime(), 404.0f);
}

// A car driven from another machine is no exception at the pit lane: its
// driver hears of the entry, its pit record checks it, the record goes out.
TEST_F(TrackTriggersTest, ARemoteCarEnteringThePitsGetsTheEventAndTheCheck) {
  // Control kind 2 is a car driven from another machine.
  Touch(Car(6, 2), Trigger("XPITIN"), 50.0);
  EXPECT_EQ(drivers.heard, (std::vector<Heard>{{6, 4}}));
  EXPECT_EQ(pits.entries, (std::vector<std::int32_t>{6}));
  EXPECT_EQ(Records(2, 2).size(), 1u);
}

TEST_F(TrackTriggersTest, LeavingThePitsRestartsTheChaseCameraOnlyForThePlayer) {
  struct Case {
    std::int32_t kind;
    int reentered;
  };
  // Kinds 0, 1 and 2 are the player, the AI and a remote car. Each uses its own slot and time, so
  // no touch can be taken for a repeat of an earlier one.
  for (const Case c : {Case{0, 1}, Case{1, 0}, Case{2, 0}}) {
    SCOPED_TRACE(c.kind);
    cameras.reentered = 0;
    pits.exits.clear();
    drivers.heard.clear();
    Touch(Car(8 + c.kind, c.kind), Trigger("XPITOUT"), 20.0 + c.kind);
    EXPECT_EQ(drivers.heard, (std::vector<Heard>{{8 + c.kind, 5}}));
    EXPECT_EQ(pits.exits, (std::vector<std::int32_t>{8 + c.kind}));
    EXPECT_EQ(cameras.reentered, c.reentered);
  }
  // Only entries are put into the event buffer as this kind of record; leaving makes none.
  EXPECT_TRUE(Records(2, 2).empty());
}

TEST_F(TrackTriggersTest, CarsDrivenHereAreTimedAndEveryDriverHearsOfTheLine) {
  struct Case {
    std::int32_t kind;
    bool timed;
  };
  // A remote car's line times are not taken here, yet its driver still gets event 2.
  for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(c.kind);
    drivers.heard.clear();
    rules.timed.clear();
    const std::int32_t id = 20 + c.kind;
    Touch(Car(id, c.kind), Trigger("XSECTOR1"), 30.0);
    EXPECT_EQ(drivers.heard, (std::vector<Heard>{{id, 2}}));
    ASSERT_EQ(rules.timed.size(), c.timed ? 1u : 0u);
    if (c.timed) {
      EXPECT_EQ(rules.timed[0].line, 1);
      EXPECT_FLOAT_EQ(rules.timed[0].time, 30.0f);
    }
  }
}

// Several feelers on a line in one pass, and a slow car on it for several
// passes, are one touch; the next lap's touch counts again.
TEST_F(TrackTriggersTest, OnePassageOfALineIsOneTouch) {
  Slot& car = Car(2, 1);
  Touch(car, Trigger("XFINISH"), 10.0);
  Touch(car, Trigger("XFINISH"), 10.0);
  // Another trigger at the same moment counts by itself, and it must not make the finish line
  // count as new: the touches at 10.025 and 10.05 belong to the passage begun at 10.
  Touch(car, Trigger("XPITIN"), 10.0);
  Touch(car, Trigger("XFINISH"), 10.025);
  Touch(car, Trigger("XFINISH"), 10.05);
  Touch(car, Trigger("XFINISH"), 100.0);
  EXPECT_EQ(drivers.heard, (std::vector<Heard>{{2, 1}, {2, 4}, {2, 1}}));
  // Two finish passages are timed. The pit entry reaches the driver but not the rules.
  EXPECT_EQ(rules.timed.size(), 2u);
}

TEST_F(TrackTriggersTest, TheSafetyCarTellsRaceControlOnlyWhenItsAutoDriveModeChanges) {
  struct Case {
    const char* name;
    std::int32_t kind;
    bool changes;
    bool asked;
    std::size_t records;
  };
  const Case cases[] = {
      {"driven by the AI, mode changed", 1, true, true, 1},
      {"driven by the AI, same mode", 1, false, true, 0},
      {"driven by a player", 0, true, false, 0},
      {"driven from another machine", 2, true, false, 0},
  };
  double now = 70.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One second on, the same line counts as a new passage; at the same time the touch would be
    // dropped as a repeat, and the case would test nothing.
    now += 1.0;
    events.Reset();
    autoDrive.asked.clear();
    autoDrive.changes = c.changes;
    drivers.heard.clear();
    Slot& safetyCar = Car(TrackTriggers::kSafetyCarIndex, c.kind);
    Touch(safetyCar, Trigger("XSECTOR1"), now);
    EXPECT_EQ(autoDrive.asked.size(), c.asked ? 1u : 0u);
    // The safety car's own slot stays silent: its driver hears no event and its rules get no time,
    // whoever drives it.
    EXPECT_TRUE(drivers.heard.empty());
    EXPECT_TRUE(rules.timed.empty());
    ASSERT_EQ(Records(3, 6).size(), c.records);
    // The total is compared too, so that a record of some other kind would also be noticed.
    EXPECT_EQ(events.Count(), static_cast<std::int32_t>(c.records));
  }
  events.Reset();
  autoDrive.changes = true;
  Touch(Car(TrackTriggers::kSafetyCarIndex, 1), Trigger("XSECTOR1"), 90.0);
  ASSERT_EQ(Records(3, 6).size(), 1u);
  const VehicleMessage& record = *Records(3, 6).front();
  EXPECT_EQ(autoDrive.asked, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(record.SlotId(), 104);
  // Two floats, a 16-bit word and a byte: 4 + 4 + 2 + 1 = 11 bytes, read at offsets 0, 4, 8 and 10
  // below.
  EXPECT_EQ(record.Length(), 11);
  EXPECT_EQ(record.Delivery(), 3);
  EXPECT_FLOAT_EQ(record.time, 90.0f);
  EXPECT_FLOAT_EQ(record.ReadFloat(0), 0.0f);
  EXPECT_FLOAT_EQ(record.ReadFloat(4), 90.0f);
  EXPECT_EQ(record.ReadU16(8), 1u << 14);
  EXPECT_EQ(record.ReadU8(10), 255);
  // The safety car at the pit lane changes nothing.
  events.Reset();
  Touch(Car(TrackTriggers::kSafetyCarIndex, 1), Trigger("XPITIN"), 95.0);
  EXPECT_EQ(events.Count(), 0);
  EXPECT_TRUE(pits.entries.empty());
}

// Only 0..103 name race slots (104 the safety car); any other index, an
// instance that is not the car's own, or a trigger that is not the track's
// changes nothing, and the touching point is let go in every case.
TEST_F(TrackTriggersTest, StrangeInstancesChangeNothingButLetTheirPointGo) {
  Slot& car = Car(5, 1);
  Instance& box = car.vehicle.collisionBox->Get();
  Instance stranger(nullptr);
  // One collision point, enough for Touch to mark and for the callback to release.
  const float segment[8] = {0, 0, 0, 0, 0, -1, 0, 0};
  SetInstanceCollisionPoints(stranger, segment, 1);
  SetInstanceUserData(stranger, 5, Instance::kUserWord1);
  // Has the name and code of the real finish line but was never in the recorded scene, so neither
  // of the two is enough to be accepted.
  Instance foreignLine(nullptr);
  CopyName(foreignLine, "XFINISH");
  SetInstanceUserData(foreignLine, kFinishCode, Instance::kUserWord1);

  struct Case {
    const char* name;
    Instance* car;
    std::int32_t index;
    Instance* trigger;
  };
  // Each case has one thing wrong. Index 104 is within range, but the box belongs to slot 5, so
  // the check has to compare the instance with the slot's own and not just test the range.
  const Case cases[] = {
      {"a negative index", &box, -1, &Trigger("XFINISH")},
      {"an index past the safety car", &box, 105, &Trigger("XFINISH")},
      {"a large negative index at the pit lane", &box, -2147483647, &Trigger("XPITIN")},
      {"the safety car's index on a race car", &box, 104, &Trigger("XFINISH")},
      {"an instance that is not the car's", &stranger, 5, &Trigger("XFINISH")},
      {"a line that is not the track's", &box, 5, &foreignLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The box is given its index anew in each case, because the previous case may have left a
    // wrong one.
    SetInstanceUserData(box, c.index, Instance::kUserWord1);
    car.vehicle.lastUpdateTime = 40.0;
    Touch(*c.car, *c.trigger);
    EXPECT_FALSE(StillInContact(*c.car));
  }
  EXPECT_TRUE(drivers.heard.empty());
  EXPECT_TRUE(rules.timed.empty());
  EXPECT_TRUE(pits.entries.empty());
  EXPECT_EQ(events.Count(), 0);
  // The car's own instance on the track's line is heard.
  SetInstanceUserData(box, 5, Instance::kUserWord1);
  // The session time is still 40, the time of the refused touches. That this one is heard shows
  // that they were not remembered as a passage of car 5.
  Touch(box, Trigger("XFINISH"));
  EXPECT_FALSE(StillInContact(box));
  EXPECT_EQ(drivers.heard, (std::vector<Heard>{{5, 1}}));
}

// Kestrel Ridge's scene as the build made it, its triggers answered by the
// callbacks and tagged as the steward tags them, and car 5 driven straight
// through one of them at 15 m/s, its collision pass run every 40 Hz tick.
class CircuitTriggersTest : public TrackTriggersTest {
 protected:
  void SetUp() override {
    TrackTriggersTest::SetUp();
    previousFolder_ = platform::WorkingFolder();
    // The scene's path is relative to the content folder. The old folder is kept and restored in
    // TearDown.
    ASSERT_TRUE(platform::ChangeWorkingFolder(ContentFolder()));
    RegisterActor("VEHICLE", nullptr, nullptr);
    // Registered before the scene is loaded, so that the responses it names can be found, each
    // with the same context that Touch passes by hand.
    RegisterResponse("TIMING", &OnTimingTrigger, &triggers);
    RegisterResponse("PITSTOP", &OnPitStopTrigger, &triggers);
    ASSERT_EQ(LoadScene(nullptr, &scene_, "GameData\\Locations\\KestrelRidge\\KestrelRidge.scn", Scene::kNoReport), 0);
    for (const auto& [name, code] : {std::pair{"XFINISH", kFinishCode}, std::pair{"XPITIN", TrackTriggers::kPitEntryCode}})
      if (Instance* line = Find(name)) SetInstanceUserData(*line, code, Instance::kUserWord1);
    // Filled out before AddVehicle below, since the collision pass works with this body, its
    // feelers and its radius.
    Vehicle& car = Car(5, 1).vehicle;
    FillSampleBody(car);
    car.bodyPoints = BoxFeelers(0.9f, 2.0f);
    // Has to reach past the feeler box: 0.9 and 2.0 give a diagonal of about 2.19.
    car.collisionRadius = 2.3f;
    grid.Build(scene_);
    // Replaces the base's build, this time with a lookup that leads to the real vehicles and gives
    // null for an unknown slot.
    objects.Build(scene_, "", [this](std::int32_t id) -> CollisionCar* {
      Slot* slot = dynMan.GetSlot(id);
      return slot != nullptr ? &slot->vehicle : nullptr;
    });
    objects.AddVehicle(5);
    objects.StepItems(0.0);
  }
  void TearDown() override {
    while (!SceneList().empty()) UnloadScene(nullptr, SceneList().back());
    // Comes after the scenes are unloaded, as their meshes may still refer to materials. The
    // registry, the folder and the base follow, roughly undoing SetUp backwards.
    ClearMaterialLibrary(GlobalMaterialLibrary(), true);
    ClearActorRegistry();
    platform::ChangeWorkingFolder(previousFolder_);
    TrackTriggersTest::TearDown();
  }
  Instance* Find(const char* name) {
    for (Instance* instance : scene_->staticInstances)
      if (std::string(instance->name) == name) return instance;
    // A missing name gives null, which SetUp skips and the tests assert against.
    return nullptr;
  }

  // The line's first face: a point on it and its level normal (the
  // engine's, towards the cars that come), and the road's height under it.
  struct Line {
    Vector3 point;
    Vector3 normal;
    float road = 0.0f;
  };
  static Line LineOf(const Instance& instance) {
    const Mesh& mesh = *instance.meshes.front();
    Vector3 v[3];
    GetFaceVertices(mesh, 0, &v[0], &v[1], &v[2]);
    const Plane& plane = mesh.planes[static_cast<std::size_t>(mesh.faces.front().plane)];
    Line line;
    // The height part is dropped and the rest brought back to length 1. This needs an upright
    // face; a level one would divide by 0.
    line.normal = Vector3{plane.a, 0.0f, plane.c} * (1.0f / std::hypot(plane.a, plane.c));
    line.point = (v[0] + v[1] + v[2]) * (1.0f / 3.0f);
    // Takes the road to lie half a metre above the face's lowest corner, so the line is expected
    // to reach that far below the surface.
    line.road = std::min({v[0].y, v[1].y, v[2].y}) + 0.5f;
    return line;
  }
  // Car 5, its nose (2 m ahead of its centre) `gap` metres before the
  // line, heading through it at `speed`; then `ticks` passes of 1/40 s with
  // the car moved straight on between them.
  void DriveThrough(const Line& line, float gap, float speed, int ticks) {
    Vehicle& car = SlotAt(5).vehicle;
    const Vector3 heading = line.normal * -1.0f;
    // The centre goes back by the gap plus the 2 m to the nose, and 0.3 m above the road.
    car.position = Vector3{line.point.x, line.road + 0.3f, line.point.z} - heading * (gap + 2.0f);
    // Tries the yaw with both signs and keeps the one that turns the car's forward axis, -z, onto
    // the heading. The wrong sign would mirror the car's direction.
    for (float sign : {1.0f, -1.0f}) {
      Matrix3::FromAngles({0.0f, sign * std::atan2(-heading.x, -heading.z), 0.0f}, car.orientation);
      Vector3 ahead;
      car.orientation.Transform({0.0f, 0.0f, -1.0f}, ahead);
      if ((ahead - heading).Length() < 1e-3f) break;
    }
    car.worldVelocity = heading * speed;
    for (int tick = 1; tick <= ticks; ++tick) {
      // At 15 m/s a tick moves the car 0.375 m. It is moved and its time set before the collision
      // pass, so the pass sees the end of the step.
      car.position += car.worldVelocity * (1.0f / 40.0f);
      car.lastUpdateTime = tick / 40.0;
      car.UpdateCollisions();
    }
  }

  // Hides the base's private member of the same name. Both scenes exist during these tests, but
  // car 5 meets the loaded one.
  Scene* scene_ = nullptr;
  std::string previousFolder_;
};

TEST_F(CircuitTriggersTest, ACarDrivingIntoThePitLaneGetsItsEntryFromTheLine) {
  const Instance* pitIn = Find("XPITIN");
  ASSERT_NE(pitIn, nullptr);
  // The nose covers 4 m in the 11th pass, and 30 passes take the car 11.25 m, so it stays on the
  // line for several passes. One entry is still all that may be heard.
  DriveThrough(LineOf(*pitIn), 4.0f, 15.0f, 30);
  EXPECT_EQ(drivers.heard, (std::vector<Heard>{{5, 4}}));
  EXPECT_EQ(pits.entries, (std::vector<std::int32_t>{5}));
  ASSERT_EQ(Records(2, 2).size(), 1u);
  EXPECT_EQ(Records(2, 2).front()->SlotId(), 5);
}

// The nose reaches the line 4.1 m / 15 m/s = 0.2733 s after the start,
// between two passes: the rules get that moment, not the pass's.
TEST_F(CircuitTriggersTest, TheFinishLineTimesTheMomentTheNoseCrossesIt) {
  const Instance* finish = Find("XFINISH");
  ASSERT_NE(finish, nullptr);
  DriveThrough(LineOf(*finish), 4.1f, 15.0f, 30);
  EXPECT_EQ(drivers.heard, (std::vector<Heard>{{5, 1}}));
  ASSERT_EQ(rules.timed.size(), 1u);
  EXPECT_EQ(rules.timed[0].line, 0);
  // The 11th pass ends at 0.275 s, 0.0017 s after the crossing, so the tolerance of 0.001 rejects
  // a time taken from the pass.
  EXPECT_NEAR(rules.timed[0].time, 4.1 / 15.0, 1e-3);
}

TEST(CrossingTimeTest, ThePointThatWentThroughTheLineOverTheSpeedThroughIt) {
  // The line's front faces +z; the feeler runs from the car's centre on the
  // front to its tip behind; the pass ends at 10 s.
  const Vector3 normal{0.0f, 0.0f, 1.0f};
  const Vector3 crossing{0.3f, 0.5f, 0.0f};
  struct Case {
    const char* name;
    Vector3 start;
    Vector3 tip;
    Vector3 velocity;
    double expected;
  };
  // The distance past the line is divided by the speed along the normal alone, so the sideways 5
  // m/s does not count: 0.3 / 20 = 0.015. When driving to the front, the centre is the point that
  // went through: 0.2 / 40 = 0.005. The result never goes back more than one pass: 2 / 20 = 0.1 is
  // held at 0.025. With no speed through the line the pass's end is used.
  const Case cases[] = {
      {"tip 0.1 m past, driving to the back", {0.3f, 0.5f, 2.0f}, {0.3f, 0.4f, -0.1f}, {0.0f, 0.0f, -20.0f},
       10.0 - 0.005},
      {"tip 0.3 m past, at an angle", {0.3f, 0.5f, 2.0f}, {0.0f, 0.4f, -0.3f}, {5.0f, 0.0f, -20.0f}, 10.0 - 0.015},
      {"further than a pass covers", {0.3f, 0.5f, 2.0f}, {0.3f, 0.5f, -2.0f}, {0.0f, 0.0f, -20.0f}, 10.0 - 0.025},
      {"centre 0.2 m past, driving to the front", {0.3f, 0.5f, 0.2f}, {0.3f, 0.5f, -1.8f}, {0.0f, 0.0f, 40.0f},
       10.0 - 0.005},
      {"standing", {0.3f, 0.5f, 2.0f}, {0.3f, 0.5f, -0.1f}, {0.0f, 0.0f, 0.0f}, 10.0},
      {"sliding along the line", {0.3f, 0.5f, 2.0f}, {0.3f, 0.5f, -0.1f}, {3.0f, 0.0f, 0.0f}, 10.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(CrossingTime(normal, crossing, c.start, c.tip, c.velocity, 10.0, 1.0 / 40.0), c.expected, 1e-6)
        << c.name;
}

class PitAnimListTest : public ::testing::Test {
 protected:
  PitAnimItem& Item(float x, float period, float time) {
    auto instance = std::make_unique<Instance>(nullptr);
    instance->flags |= Instance::kMoveable;
    SetInstancePosition(*instance, x, 0.0f, 0.0f);
    // The returned reference points into the list and may not survive the next call, which adds
    // another item. The instance itself is owned by instances_.
    PitAnimItem& item = list.items.emplace_back();
    item.animation.instance = instance.get();
    item.period = period;
    item.time = time;
    instances_.push_back(std::move(instance));
    return item;
  }
  Cameras cameras;
  LinkRegistration<CamManService> camerasLink{cameras};
  PitAnimList list;

 private:
  std::vector<std::unique_ptr<Instance>> instances_;
};

TEST_F(PitAnimListTest, ItemsNearTheCameraStepAndWrapOnce) {
  struct Case {
    const char* name;
    float distance;
    float period;
    float time;
    float dt;
    float expected;
  };
  const Case cases[] = {
      {"32 m away: not animated", 32.0f, 10.0f, 1.0f, 0.2f, 1.0f},
      {"31.9 m away: animated", 31.9f, 10.0f, 1.0f, 0.2f, 1.2f},
      {"past the end of the loop", 0.0f, 10.0f, 9.9f, 0.2f, 0.1f},
  };
  // Moved away from the origin, so that the distance has to be measured from the camera: the items
  // stand at 132, 131.9 and 100.
  cameras.eye[0] = 100.0f;
  for (const Case& c : cases) Item(100.0f + c.distance, c.period, c.time);
  // One call steps all three items, which is possible because the cases share the same dt. The
  // last runs to 9.9 + 0.2 = 10.1 and comes back to 0.1.
  list.Update(cases[0].dt);
  for (std::size_t k = 0; k < std::size(cases); ++k)
    EXPECT_NEAR(list.items[k].time, cases[k].expected, 1e-5f) << cases[k].name;
}

TEST_F(PitAnimListTest, TheAnimationPutsItsTargetsAtTheFramesPoses) {
  auto target = std::make_unique<Instance>(nullptr);
  target->flags |= Instance::kMoveable;
  PitAnimItem& item = Item(0.0f, 4.0f, 0.5f);
  item.animation.targets.push_back(target.get());
  // A frame holds its start and end time, the index of its target and a pose.
  item.animation.keyframes.push_back({0.0f, 1.0f, 0, {1, 2, 3, 0, 0, 0}});
  item.animation.keyframes.push_back({1.0f, 2.0f, 0, {4, 5, 6, 0, 0, 0}});
  item.animation.keyframes.push_back({0.0f, 4.0f, 7, {9, 9, 9, 0, 0, 0}});  // no such target
  Vector3 at;
  // The item starts at 0.5, so the steps reach 0.75 and 1.25. The first lies in frame one and
  // gives x = 1 without blending towards 4; the second lies in frame two. The third frame spans
  // both moments, but its index 7 has no target and it must be skipped.
  for (const auto& [dt, x] : {std::pair{0.25f, 1.0f}, std::pair{0.5f, 4.0f}}) {
    list.Update(dt);
    GetInstancePosition(*target, &at.x, &at.y, &at.z);
    EXPECT_FLOAT_EQ(at.x, x);
  }
}

}  // namespace
