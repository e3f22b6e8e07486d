// What a contact tells and leaves: the drivers and the player's rules told
// of a touch between cars, the sound event naming the other party, the cars
// damage spares, the retirement a lost wheel notes and the repair the pit
// crew is asked for, the player's full model taking the knock and the damage,
// the rear wing's feelers, suspension parts leaving with their wheel, the
// repair request dropped once a repair leaves nothing to mend, the dent
// record, a lost wheel's spin, and a wall's surface deciding the sound, the scrape, the wall
// marks and the wall-touched flag.
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "collisionsfixture.h"
#include "engine/materials/materialops.h"
#include "engine/meshes/meshops.h"
#include "world/terrain/terrainmaterial.h"

namespace {

// Car graphics that name two numbered parts, take body marks and note the
// marks and dents they are given.
class RecordingGraphics : public VehiclePresentation {
 public:
  const char* PartInstanceName(const Slot&, std::int32_t part) override {
    auto found = names.find(part);
    return found != names.end() ? found->second.c_str() : nullptr;
  }
  bool MarksAllowed(const Slot&) override { return true; }
  void MarkBody(Slot&, std::int32_t feeler, std::int32_t kind, float, const Vector3&) override {
    marks.push_back({feeler, kind});
  }
  void ApplyImpact(Slot&, double, const Vector3& point, const Vector3& deformation) override {
    dents.push_back({point, deformation});
  }
  void ApplyPartStates(Slot&, std::uint32_t states) override { partStates.push_back(states); }
  void RepairDamage(Slot&, double, bool full) override { repairs.push_back(full); }
  std::map<std::int32_t, std::string> names;
  std::vector<std::uint32_t> partStates;
  std::vector<bool> repairs;
  std::vector<std::pair<std::int32_t, std::int32_t>> marks;
  std::vector<std::pair<Vector3, Vector3>> dents;
};

// The records of one class and type in the event buffer.
std::vector<const VehicleMessage*> Records(const EventBuffer& events, int messageClass, int type) {
  std::vector<const VehicleMessage*> found;
  for (std::int32_t n = 0; n < events.Count(); ++n) {
    const VehicleMessage& record = events.Record(n);
    if (record.Class() == messageClass && record.Type() == type) found.push_back(&record);
  }
  return found;
}

constexpr int kSoundClass = 2;
constexpr int kSoundType = 0;
constexpr int kEffectClass = 1;
constexpr int kDentType = 7;
constexpr int kWallMarkType = 9;

TEST_F(CollisionsTest, ACarContactTellsTheDriversThePlayersRulesAndTheSoundNamesTheOtherCar) {
  struct Case {
    std::int32_t kind;  // of car 5, which drives into car 6 (computer-driven)
    std::set<std::int32_t> told;
    bool rulesTold;
  };
  const Case cases[] = {{1, {5, 6}, false}, {0, {6}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Use(5, c.kind);
    Car(5).position = {};
    Car(6).position = {1.76f, 0.0f, 0.0f};
    Car(6).bodyPoints = BoxFeelers(0.9f, 2.2f);
    Join();
    drivers.hits.clear();
    race.contacts.clear();
    events.Reset();
    // The last case's knock is still queued: one drawn to the same sound at
    // the same strength would rightly not sound again.
    Car(5).sounds.queued = {};
    Car(5).lastUpdateTime = 12.5;
    Car(5).SetVelocity({12.0f, 0.0f, 0.0f});
    Car(5).UpdateCollisions();

    std::set<std::int32_t> told;
    for (const RecordingDrivers::Hit& hit : drivers.hits) {
      told.insert(hit.slot);
      // Car 6 lies on car 5's left (+x); car 5 on car 6's right.
      EXPECT_GT(hit.slot == 5 ? hit.point.x : -hit.point.x, 0.5f) << hit.slot;
    }
    EXPECT_EQ(told, c.told);
    ASSERT_EQ(race.contacts.size() > 0, c.rulesTold);
    for (const auto& contact : race.contacts) {
      EXPECT_EQ(contact.slot, 5);
      EXPECT_EQ(contact.other, 6);
      EXPECT_EQ(contact.time, 12.5);
    }
    const auto sounds = Records(events, kSoundClass, kSoundType);
    ASSERT_FALSE(sounds.empty()) << "a hard knock is heard";
    for (const VehicleMessage* sound : sounds) {
      EXPECT_EQ(sound->Length(), 4);
      EXPECT_EQ(sound->payload[3], 6) << "the other car's slot";
      EXPECT_GE(sound->payload[2], 45);
      EXPECT_LE(sound->payload[2], 49);
    }
  }
}

TEST_F(CollisionsTest, DamageSparesTheInvulnerablePlayerTheAutoPittingPlayerAndComputerCarsInModesOneAndThree) {
  struct Case {
    std::int32_t kind;
    std::int32_t mode;
    bool invulnerable;
    bool autoPit;  // the automatic pit lane aid
    bool inPitLane;
    bool damaged;
  };
  const Case cases[] = {
      {1, 0, false, false, false, true}, {1, 1, false, false, false, false}, {1, 2, false, false, false, true},
      {1, 3, false, false, false, false}, {0, 3, false, false, false, true},  {0, 0, true, false, false, false},
      {0, 0, false, true, true, false},   {0, 0, false, true, false, true},   {0, 0, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " mode " << c.mode << " aids " << c.invulnerable
                                      << c.autoPit << " pit lane " << c.inPitLane);
    Use(5, c.kind);
    Vehicle& car = Car(5);
    const BodyParameters& p = ReadyForAeroDamage(car, 500.0f, 0.5f);
    profile.aiDamageMode = c.mode;
    parts.aids[5] = c.invulnerable ? 1 : 0;
    parts.aids[10] = c.autoPit ? 1 : 0;
    SlotAt(5).pit.inPitLane = c.inPitLane;
    ContactRecord hit;
    hit.impulse = 600.0f;
    car.ApplyImpactDamage({0, 0, -2}, {0, 0, 1}, hit);
    EXPECT_EQ(p.dragCoefficient > 0.8f, c.damaged);
  }
}

TEST_F(CollisionsTest, ThePlayersFullModelTakesTheKnockTheAeroDamageBentWheelsAndCutTyres) {
  Use(5, 0);
  Vehicle& car = Car(5);
  BendsAndCuts(car, 3.0f, 0.01f);
  car.position = {};
  Car(6).position = {1.76f, 0.0f, 0.0f};
  Car(6).bodyPoints = BoxFeelers(0.9f, 2.2f);
  Join();
  car.SetVelocity({3.0f, 0.0f, 0.0f});
  car.UpdateCollisions();

  float knock = 0.0f;
  std::set<PlayerDamage::Kind> kinds;
  for (const PlayerDamage& damage : parts.playerDamage) {
    kinds.insert(damage.kind);
    if (damage.kind == PlayerDamage::kImpact) knock += damage.force.x;
  }
  // The model is knocked with 40 times the impulse that slowed the car.
  EXPECT_NEAR(knock, 40.0f * car.mass * (car.worldVelocity.x - 3.0f), 1.0f);
  EXPECT_LT(knock, -100.0f);
  // Car 5's left feelers touch at its front, middle and rear.
  EXPECT_EQ(kinds, (std::set<PlayerDamage::Kind>{PlayerDamage::kImpact, PlayerDamage::kAeroFront,
                                                 PlayerDamage::kAeroSide, PlayerDamage::kAeroRear,
                                                 PlayerDamage::kBendWheel, PlayerDamage::kCutTyre}));

  parts.playerDamage.clear();
  for (std::int32_t part : {2, 4, 5, 7}) car.DetachPart(part);
  car.Repair(true);
  std::vector<PlayerDamage::Kind> told;
  for (const PlayerDamage& damage : parts.playerDamage) told.push_back(damage.kind);
  EXPECT_EQ(told, (std::vector<PlayerDamage::Kind>{PlayerDamage::kLoseWheel, PlayerDamage::kLoseFrontWing,
                                                   PlayerDamage::kLoseRearWing, PlayerDamage::kRepair}));
  ASSERT_EQ(parts.playerDamage.size(), 4u);
  EXPECT_EQ(parts.playerDamage[0].wheel, 2);
  EXPECT_EQ(parts.playerDamage[3].amount, 1.0f) << "with the wheels";
}

TEST_F(CollisionsTest, TheTopRearFeelersOnTheRearWingGoWithIt) {
  struct Case {
    bool onWing;
    bool wingLost;
    bool touches;
  };
  const Case cases[] = {{true, false, true}, {true, true, false}, {false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.onWing << c.wingLost);
    Vehicle& car = Car(5);
    // Only the top rear corners reach into car 6 behind.
    car.bodyPoints = BoxFeelers(0.9f, 2.0f);
    car.bodyPoints[10] = {0.1f, 0.2f, 2.6f};
    car.bodyPoints[11] = {-0.1f, 0.2f, 2.6f};
    car.feelersOnRearWing = c.onWing;
    car.detachedParts = c.wingLost ? 1u << 5 : 0u;
    car.position = {};
    Car(6).position = {0.0f, 0.0f, 4.3f};
    Join();
    car.UpdateCollisions();
    EXPECT_EQ(car.position.z != 0.0f, c.touches);
  }
}

TEST_F(CollisionsTest, PartsOnAWheelsSuspensionComeOffWithIt) {
  RecordingGraphics graphics;
  LinkRegistration<VehiclePresentation> graphicsLink{graphics};
  graphics.names = {{3, "fl_susp"}, {4, "RR_SUSP"}};
  Join();
  Vehicle& car = Car(5);
  DamageDefinition& d = car.damage;
  d.RadiusAdd = d.RadiusMax = 10.0f;
  d.Engine = 1e9f;
  d.WheelDetach = 0.0f;
  d.WheelRandom = 2.0f;
  std::strcpy(d.FLSuspIns.data(), "FL_SUSP");
  ContactRecord hit;
  hit.impulse = 5000.0f;
  car.ApplyImpactDamage({0, 0, 0}, {1, 0, 0}, hit);
  for (std::int32_t w = 0; w < Vehicle::kWheelCount; ++w) EXPECT_FALSE(car.PartAttached(w)) << w;
  EXPECT_FALSE(car.PartAttached(6 + 3)) << "on the front-left suspension";
  EXPECT_TRUE(car.PartAttached(6 + 4)) << "the car names no rear-right suspension";
}

TEST_F(CollisionsTest, AnImpactAboveTheAeroMinimumLeavesADent) {
  RecordingGraphics graphics;
  LinkRegistration<VehiclePresentation> graphicsLink{graphics};
  Vehicle& car = Car(5);
  car.damage.AeroMin = 500.0f;
  car.damage.AeroDiv = 0.5f;
  car.damage.VertMult = 0.25f;
  car.damage.Engine = 1e9f;
  car.lastUpdateTime = 3.0;
  ContactRecord hit;
  hit.impulse = 400.0f;
  car.ApplyImpactDamage({0.4f, 0.3f, -2.0f}, {0, 0, 1}, hit);
  EXPECT_TRUE(Records(events, kEffectClass, kDentType).empty()) << "below the minimum";
  EXPECT_TRUE(graphics.dents.empty());
  EXPECT_TRUE(race.repairRequests.empty());
  hit.impulse = 600.0f;
  car.ApplyImpactDamage({0.4f, 0.3f, -2.0f}, {0, 0, 1}, hit);
  const auto dents = Records(events, kEffectClass, kDentType);
  ASSERT_EQ(dents.size(), 1u);
  const VehicleMessage& dent = *dents[0];
  EXPECT_EQ(dent.Length(), 10);
  EXPECT_EQ(dent.SlotId(), 5);
  // The point scaled by (1/2, 2/3, 2/7), the direction by sqrt(0.25 x 1).
  const std::int8_t expected[6] = {25, 25, -73, 0, 0, 64};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(static_cast<std::int8_t>(dent.payload[static_cast<std::size_t>(k)]), expected[k]) << k;
  float time = 0.0f;
  std::memcpy(&time, &dent.payload[6], sizeof time);
  EXPECT_EQ(time, 3.0f);
  ASSERT_EQ(graphics.dents.size(), 1u);
  EXPECT_FLOAT_EQ(graphics.dents[0].second.z, 0.5f);
  EXPECT_EQ(race.repairRequests, (std::vector<std::pair<std::int32_t, bool>>{{5, true}})) << "the pit crew is asked";
}

// What comes off the car and what a repair mends reach its graphics: the
// part states after each change, and the repair, in full with the wheels.
TEST_F(CollisionsTest, LostPartsAndRepairsReachTheCarsGraphics) {
  RecordingGraphics graphics;
  LinkRegistration<VehiclePresentation> graphicsLink{graphics};
  Vehicle& car = Car(5);
  car.DetachPart(4);
  car.DetachPart(2);
  car.DetachPart(8);
  EXPECT_EQ(graphics.partStates, (std::vector<std::uint32_t>{1u << 4, (1u << 4) | (1u << 2), (1u << 4) | (1u << 2) | (1u << 8)}));
  car.Repair(false);
  EXPECT_EQ(graphics.partStates.back(), (1u << 2) | (1u << 8)) << "the wing back on, the wheel not";
  car.Repair(true);
  EXPECT_EQ(graphics.partStates.back(), 1u << 8) << "the numbered part stays off";
  EXPECT_EQ(graphics.repairs, (std::vector<bool>{false, true}));
}

TEST_F(CollisionsTest, ALostWheelRetiresTheCarALostWingAsksForARepair) {
  struct Case {
    std::int32_t part;
    std::int32_t pitState;
    std::int32_t reasonBefore;
    std::int32_t reasonAfter;
    bool repairAsked;
    std::int32_t repairLevel;  // the whole car's repair asked of a car in the pits; 0 none
  };
  const Case cases[] = {
      {2, 0, 0, 6, false, 0},  // a wheel lost on the track
      {0, 1, 1, 1, false, 0},  // the engine's failure noted first stays; a stop only asked for
      {1, 2, 0, 6, false, 2},  // a wheel lost in the pit lane
      {3, 3, 0, 6, false, 2},  // ... in the pit box
      {4, 0, 0, 0, true, 0},   // the front wing
      {5, 2, 0, 0, true, 0},   // the rear wing
      {7, 3, 0, 0, false, 0},  // a numbered part
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "part " << c.part << " pit state " << c.pitState);
    Vehicle& car = Car(5);
    car.Repair(true);
    car.detachedParts = 0;
    SlotAt(5).pit.state = c.pitState;
    SlotAt(5).Rules().dnfReason = c.reasonBefore;
    race.repairRequests.clear();
    race.repairLevels.clear();
    car.DetachPart(c.part);
    EXPECT_FALSE(car.PartAttached(c.part));
    EXPECT_EQ(SlotAt(5).Rules().dnfReason, c.reasonAfter);
    EXPECT_EQ(!race.repairRequests.empty(), c.repairAsked);
    using Levels = std::vector<std::pair<std::int32_t, std::int32_t>>;
    const Levels expected = c.repairLevel > 0 ? Levels{{5, c.repairLevel}} : Levels{};
    EXPECT_EQ(race.repairLevels, expected);
  }
  SlotAt(5).pit.state = 0;
}

TEST_F(CollisionsTest, ARepairDropsTheRepairRequestOnceNothingItMendsIsLeft) {
  struct Case {
    const char* name;
    std::int32_t part;  // taken off before the repair
    bool reattachWheels;
    std::int32_t pitState;
    bool dropped;
  };
  const Case cases[] = {
      {"a wing put back", 4, false, 0, true},
      {"a body repair leaves the wheel off", 2, false, 0, false},
      {"a full repair puts the wheel back", 2, true, 0, true},
      {"a stop still asked for drops it anyway", 2, false, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vehicle& car = Car(5);
    car.Repair(true);
    car.detachedParts = 0;
    car.aeroSeverity = 0;
    SlotAt(5).pit.state = c.pitState;
    car.DetachPart(c.part);
    race.repairRequests.clear();
    car.Repair(c.reattachWheels);
    using Requests = std::vector<std::pair<std::int32_t, bool>>;
    const Requests expected = c.dropped ? Requests{{5, false}} : Requests{};
    EXPECT_EQ(race.repairRequests, expected);
  }
  SlotAt(5).pit.state = 0;
}

TEST_F(CircuitWallTest, ALostWheelRollsOffWithTheSpinItHadOnTheCar) {
  // One of the circuit's cones stands in for the wheel's graphics.
  Instance* stand = nullptr;
  for (Instance* instance : scene_->moveableInstances)
    if (stand == nullptr && std::strncmp(instance->name, "CONE", 4) == 0) stand = instance;
  ASSERT_NE(stand, nullptr);
  objects.partInstances = [stand](std::int32_t, std::int32_t, std::int32_t) { return stand; };
  Join();
  Vehicle& car = Car(5);
  car.position = {};
  car.orientation = Matrix3::Identity();
  car.SetVelocity({});
  DamageDefinition& d = car.damage;
  d.RadiusAdd = d.RadiusMax = 0.5f;  // only the hit wheel
  d.Engine = 1e9f;
  d.WheelDetach = 0.0f;
  d.WheelRandom = 2.0f;
  for (Vehicle::Wheel& wheel : car.wheels) wheel.spin = 40.0f;
  const Vector3 mount = car.wheels[1].mount;
  ContactRecord hit;
  hit.impulse = 5000.0f;
  car.ApplyImpactDamage({mount.x, mount.y, mount.z}, {1, 0, 0}, hit);
  EXPECT_FALSE(car.PartAttached(1));
  EXPECT_TRUE(car.PartAttached(0));
  const CollisionObject* wheel = objects.Object(CollisionObject::kWheel, 5 * Vehicle::kWheelCount + 1);
  ASSERT_NE(wheel, nullptr);
  ASSERT_NE(wheel->Body(), nullptr);
  // Its own tumble is at most 1 rad/s about each axis.
  const Vector3d& spin = wheel->Body()->body.angularVelocity;
  EXPECT_NEAR(spin.x, -40.0, 1.0) << "turning forwards about the axle";
  EXPECT_LE(std::fabs(spin.y), 1.0);
  EXPECT_LE(std::fabs(spin.z), 1.0);
}

TEST_F(CircuitWallTest, AWallsSurfaceChoosesTheSoundTheScrapeTheMarksAndTheWallIsTouched) {
  struct Case {
    const char* name;
    bool surface;  // the wall's material stands for a track surface
    std::int32_t sound;  // its collision sound
    bool scraping;
    bool wallSkids;
    std::int32_t lowestSound;  // heard
    std::int32_t highestSound;
    std::uint8_t party;
    bool wallMarked;
    bool bodyMarked;  // the body scrapes along it
    bool sparks;
  };
  const Case cases[] = {
      {"no surface", false, 40, false, false, 40, 44, 9 + 105, false, false, false},
      {"inside collision sound", true, 51, true, false, 51, 51, 'q', false, true, false},
      {"wall skids", true, 40, false, true, 40, 44, 9 + 105, true, false, false},
      {"sparks", true, 40, false, false, 40, 44, 9 + 105, false, false, true},
  };
  RecordingGraphics graphics;
  LinkRegistration<VehiclePresentation> graphicsLink{graphics};
  grid.Build(scene_);
  Join(scene_);
  const WallFace wall = WidestFace("WALLS03");
  ASSERT_NE(wall.mesh, nullptr);
  Material* material = GetFaceMaterial(*wall.mesh, wall.index);
  ASSERT_NE(material, nullptr);
  TerrainMaterial surface;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    surface.soundSlots[TerrainMaterial::kCollisionSound] = c.sound;
    surface.scraping = c.scraping;
    surface.wallSkids = c.wallSkids;
    surface.sparks = c.sparks;
    SetMaterialUserPointer(*material, c.surface ? &surface : nullptr, 0);
    Vehicle& car = Car(5);
    car.damage.WallSkidThresh = 0.0f;
    // A glancing blow: the car slides along the wall.
    HeadFor(car, wall, 4.0f, 15.0f, 0.7f);
    car.sounds.StopAll();  // the last case's knocks are heard no more
    events.Reset();
    graphics.marks.clear();
    bool touched = false;
    bool scraped = false;
    for (int tick = 0; tick < 20; ++tick) {
      car.UpdateBodyModel();
      car.UpdateCollisions();
      touched = touched || car.wallTouched;
      scraped = scraped || car.scrapeIntensity > 0.0f;
    }
    EXPECT_TRUE(touched);
    EXPECT_EQ(scraped, c.sparks) << "only a sparking surface scrapes";
    const auto sounds = Records(events, kSoundClass, kSoundType);
    ASSERT_FALSE(sounds.empty());
    for (const VehicleMessage* sound : sounds) {
      EXPECT_EQ(sound->Length(), 4);
      EXPECT_GE(sound->payload[2], c.lowestSound);
      EXPECT_LE(sound->payload[2], c.highestSound);
      EXPECT_EQ(sound->payload[3], c.party);
    }
    EXPECT_EQ(Records(events, kEffectClass, kWallMarkType).empty(), !c.wallMarked);
    EXPECT_EQ(graphics.marks.empty(), !c.bodyMarked);
    for (const auto& [feeler, kind] : graphics.marks) {
      EXPECT_GE(feeler, 0);
      EXPECT_EQ(kind, 8);
    }
    // Away from the wall the flag goes at the next pass.
    car.position += wall.normal * 10.0f;
    car.UpdateCollisions();
    EXPECT_FALSE(car.wallTouched);
  }
  SetMaterialUserPointer(*material, nullptr, 0);
}

}  // namespace
