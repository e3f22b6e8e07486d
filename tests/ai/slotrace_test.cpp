// What a slot's computer driver learns of race control through its slot:
// the identity that keys shared reference values, the line order, the
// caution slow time, and a path reset that reads the session as it is at
// the moment of the reset.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ai/aidatabase.h"
#include "ai/driver/aidriverfactory.h"
#include "ai/driver/driversession.h"
#include "ai/driver/sessiondriverfield.h"
#include "ai/driver/slotcar.h"
#include "ai/driver/slotrace.h"
#include "ai/states/aistate.h"
#include "app/game.h"
#include "contentfolder.h"
#include "frictioncar.h"
#include "foundation/base/link.h"
#include "foundation/datatree/datatree.h"
#include "profile/content/upgradelist.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "profile/content/upgradeselection.h"
#include "profile/playerfile/playerfile.h"
#include "racecontrol/pitstops/pitstops.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/steward.h"
#include "racecontrolrig.h"
#include "stadiumdatabase.h"
#include "tempfolder.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/slots/slot.h"

namespace {

// Two different sample cars.
std::string SampleCar(const char* file) { return ContentFolder() + "GameData/Vehicles/Meridian/" + file; }

// A field of slots whose rules records race control makes and whose
// drivers the AI makes, on the stadium circuit.
class SlotRaceField : public ::testing::Test {
 protected:
  // The game object is global and outlives the test, so its session type and phase are saved
  // before the body changes them and the destructor puts them back. Each slot gets its own index
  // as id, which Car and Record rely on.
  SlotRaceField() : saved_{game.sessionType, game.sessionPhase} {
    game.sessionType = Game::kRace1;
    for (std::int32_t id = 0; id < DynMan::kSlots; ++id) dynMan.GetSlot(id)->SetId(id);
  }
  ~SlotRaceField() override {
    game.sessionType = saved_[0];
    game.sessionPhase = saved_[1];
  }

  // Slots 0..n-1 take part, driven by the AI.
  void Activate(std::int32_t n) {
    // The flags of all n slots are set first and the active list is rebuilt once afterwards, so
    // that the list is made from the finished flags. A test that needs more cars must call this
    // before it uses them.
    for (std::int32_t id = 0; id < n; ++id) {
      Slot& slot = Car(id);
      slot.vehicle.SetHoldState(1, false);
      slot.entry.controlKind = 1;
    }
    dynMan.RebuildActiveList();
  }
  Slot& Car(std::int32_t id) { return *dynMan.GetSlot(id); }
  // The result of Find is dereferenced unchecked, so the id must be one that has a rules record.
  VehicleRules& Record(std::int32_t id) { return *rig.rules.Find(id); }

  // The order of these members matters. Each registration follows the object it refers to, so it
  // is built after that object and destroyed before it. Both factories are also registered before
  // DynMan is constructed.
  StadiumDatabase track;
  RaceControlRig rig;
  LinkRegistration<SlotRulesFactory> rulesMaker{rig.rules};
  AIDriverFactory drivers{track.db};
  LinkRegistration<SlotDriverFactory> driverMaker{drivers};
  DynMan dynMan;
  LinkRegistration<DynMan> dynManLink{dynMan};

 private:
  std::array<std::int32_t, 2> saved_;
};

// Race control's pit record as the driver's pit calls reach it.
class PitRecordCalls final : public VehicleRaceControl {
 public:
  void SetPitMenuFuel(Slot& /*slot*/, float fuel) override { menuFuel = fuel; }
  std::int32_t PitBoxStatus(const Slot& /*slot*/) override { return boxStatus; }
  // Starts at a value that no call in the test passes, so 42.5 can only have arrived through
  // SetPitMenuFuel.
  float menuFuel = -1.0f;
  std::int32_t boxStatus = 3;
};

// SlotRace forwards to three places: the linked VehicleRaceControl for the box status and menu
// fuel, the linked PitStops for the garage occupant, and the slot's rules record for the stop lap.
// The first two links must be registered before the calls are made.
TEST_F(SlotRaceField, PitCallsReachRaceControlThePitStopsAndTheRecord) {
  Activate(2);
  Slot& car = Car(1);
  PitRecordCalls calls;
  LinkRegistration<VehicleRaceControl> callsLink{calls};
  PitStops pitStops;
  LinkRegistration<PitStops> pitStopsLink{pitStops};
  SlotRace race(car);
  EXPECT_EQ(race.PitBoxStatus(), 3);
  race.SetPitMenuFuel(42.5f);
  EXPECT_EQ(calls.menuFuel, 42.5f);
  race.SetGarageOccupant(true);
  EXPECT_EQ(pitStops.Occupant(1), &car);
  race.SetGarageOccupant(false);
  EXPECT_EQ(pitStops.Occupant(1), nullptr);
  // Cleared first, so that the lap recorded below must land in the first entry of pitLaps.
  Record(1).Clear();
  Record(1).lapsCompleted = 6;
  race.RecordStopLap(6);
  EXPECT_EQ(Record(1).pitLaps[0], 6);
  // Without its definition the car cannot tell the fuel a lap takes.
  EXPECT_EQ(race.FuelPerLap(), 0.0f);
  // Fuel per lap is the inverse of laps per fuel: 1 / 0.5 = 2. The check above covers the unset
  // definition, where the answer is 0 instead of a division.
  car.vehicle.definition.lapsPerFuel = 0.5f;
  EXPECT_EQ(race.FuelPerLap(), 2.0f);
}

TEST_F(SlotRaceField, AnswersFromTheSlotItself) {
  Activate(2);
  Slot& car = Car(1);
  car.SetDriverName(0, "Ann Example", false);
  car.SetDriverName(1, "Bo Other", false);
  // Both names are stored in the slot, and the current driver's index picks the one that is
  // reported: index 1 gives the second name.
  car.entry.currentDriver = 1;
  car.SetVehicleFile(SampleCar("Tessaro/VentoPace.veh").c_str());
  const SlotRace race(car);
  EXPECT_STREQ(race.DriverName(), "Bo Other");
  EXPECT_EQ(std::string(race.VehicleFile()), SampleCar("Tessaro/VentoPace.veh"));

  // The local player's slot, unless the player sits the session out.
  dynMan.SetPlayerVehicle(1);
  // Both conditions are needed: the slot must be the player's vehicle and the player must be
  // present. The SlotRace was made before either was set, so its answer has to be read at the time
  // of the call.
  dynMan.playerPresent = true;
  EXPECT_TRUE(race.IsLocalPlayer());
  EXPECT_FALSE(SlotRace(Car(0)).IsLocalPlayer());
  dynMan.playerPresent = false;
  EXPECT_FALSE(race.IsLocalPlayer());
}

TEST_F(SlotRaceField, TheCarRunsUntilAFailureOrAnEmptyTankStopsIt) {
  Activate(1);
  Vehicle& vehicle = Car(0).vehicle;
  const SlotRace race(Car(0));
  vehicle.fuel = 30.0f;
  EXPECT_TRUE(race.Running());
  EXPECT_FALSE(race.EngineFailed());
  // A partial failure leaves the car running as long as it has fuel; only the terminal state below
  // stops it.
  vehicle.upkeep.failureState = VehicleUpkeep::kPartial;  // a gearbox stuck in its gear
  EXPECT_TRUE(race.Running());
  vehicle.fuel = 0.0f;
  EXPECT_FALSE(race.Running());
  // The tank is filled again so that the stop checked next comes from the failure and not from the
  // empty tank.
  vehicle.fuel = 30.0f;
  vehicle.upkeep.failureState = VehicleUpkeep::kTerminal;
  vehicle.upkeep.engineFailed = true;
  EXPECT_FALSE(race.Running());
  EXPECT_TRUE(race.EngineFailed());
}

// Both views are made before the damage, so they must read the vehicle live. The damage state goes
// from 0 to 1 for a lost part that is not a wheel, and to 2 once a wheel is gone, even though the
// earlier damage remains.
TEST_F(SlotRaceField, TheDriverFeelsTheCarsDamage) {
  Activate(1);
  Vehicle& vehicle = Car(0).vehicle;
  const SlotRace race(Car(0));
  const SlotCar car(Car(0));
  EXPECT_FALSE(race.Damaged());
  EXPECT_EQ(car.DamageState(), 0);
  EXPECT_EQ(car.WheelsAttached(), 4);
  vehicle.DetachPart(5);  // the rear wing
  EXPECT_TRUE(race.Damaged());
  EXPECT_EQ(car.DamageState(), 1);
  vehicle.DetachPart(2);
  EXPECT_EQ(car.DamageState(), 2) << "a wheel lost";
  EXPECT_EQ(car.WheelsAttached(), 3);
}

TEST(SlotRaceUpgrades, TheKeyNamesTheInstalledLevelsOnly) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, int>> a;
    std::vector<std::pair<const char*, int>> b;
    bool same;
  };
  // Keys are only compared with each other, so the cases fix which selections count as equal and
  // leave the key's value open. The last case keeps the level and moves it to another type: a key
  // made from levels alone would wrongly match.
  const std::array<Case, 5> cases{{
      {"another order", {{"Engine", 2}, {"Brakes", 1}}, {{"Brakes", 1}, {"Engine", 2}}, true},
      {"type names without regard to case", {{"Engine", 2}}, {{"ENGINE", 2}}, true},
      {"level 0 is no upgrade", {{"Engine", 0}}, {}, true},
      {"another level", {{"Engine", 2}}, {{"Engine", 3}}, false},
      {"the level on another type", {{"Engine", 1}}, {{"Brakes", 1}}, false},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpgradeList list;
    // The selections hold type names and levels, while this list supplies the types and how many
    // levels each has. The levels used in the cases stay below those sizes: Engine 3 of 0 to 3,
    // Brakes 1 of 0 to 1.
    list.types.resize(2);
    list.types[0].name = "Engine";
    list.types[0].levels.resize(4);
    list.types[1].name = "Brakes";
    list.types[1].levels.resize(2);
    UpgradeSelection a;
    UpgradeSelection b;
    for (const auto& [type, level] : c.a) a.SetLevel(type, level);
    for (const auto& [type, level] : c.b) b.SetLevel(type, level);
    EXPECT_EQ(SlotRace::UpgradeKey(&list, a) == SlotRace::UpgradeKey(&list, b), c.same);
  }
}

TEST_F(SlotRaceField, EachSampleCarHasItsOwnReferenceValues) {
  struct Entry {
    const char* name;
    const char* file;
    int engineLevel;
    float mu;
    // The entry whose values this car ends with (its own index: computed).
    int sharesWith;
  };
  // Every car has a different mu, so shared values can be told from computed ones. Car 1 has 0.6
  // but must end with the values of car 0 at 1.2, because file and upgrades agree. Car 4 agrees
  // with car 0 as well, yet computes its own as the local player's.
  const std::array<Entry, 5> entries{{
      {"the first car of one kind", "Arvane/A9GT.veh", 0, 1.2f, 0},
      {"the same car", "Arvane/A9GT.veh", 0, 0.6f, 0},
      {"the other sample car", "Tessaro/VentoPace.veh", 0, 0.9f, 2},
      {"the first car upgraded", "Arvane/A9GT.veh", 2, 0.8f, 3},
      {"the local player in the first car", "Arvane/A9GT.veh", 0, 0.7f, 4},
  }};
  Activate(static_cast<std::int32_t>(entries.size()));
  dynMan.SetPlayerVehicle(4);
  dynMan.playerPresent = true;
  // The first car's upgrades, as its vehicle entry gives them: an engine of
  // three levels.
  UpgradeList engines;
  engines.types.resize(1);
  engines.types[0].name = "Engine";
  engines.types[0].levels.resize(3);
  // The vehicle list is global and this entry points at a local upgrade list, so the entry is
  // taken off again at the end of the test, before that list goes out of scope.
  vehicleList.entries.push_back(std::make_unique<VehicleEntry>());
  vehicleList.entries.back()->upgradeList = &engines;
  const std::int32_t arvane = vehicleList.Count() - 1;
  FrictionField run(track.db);
  std::vector<std::unique_ptr<SlotRace>> races;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Slot& slot = Car(static_cast<std::int32_t>(i));
    slot.SetVehicleFile(SampleCar(entries[i].file).c_str());
    slot.entry.upgrades.SetLevel("Engine", entries[i].engineLevel);
    // Only the cars of the first kind are pointed at the added entry, whose list gives their
    // engine level a meaning.
    if (std::string(entries[i].file) == "Arvane/A9GT.veh") slot.entry.vehicleIndex = arvane;
    // Held by pointer, so the address handed to the field stays valid when the vector grows.
    races.push_back(std::make_unique<SlotRace>(slot));
    run.Add(entries[i].mu, races.back().get());
  }

  // One driver's call prepares the whole field, which is why the checks cover all five cars.
  run.drivers[0]->PreparePerformanceAll();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].name);
    run.ExpectValuesOf(i, static_cast<std::size_t>(entries[i].sharesWith));
  }
  vehicleList.entries.pop_back();
}

TEST_F(SlotRaceField, EachCarReadsItsLineFromRaceControl) {
  Activate(5);
  // Second line: 2, then 0 behind it; first line: 3, then 1; car 4 in
  // neither (in the pit lane, say).
  LineOrder& lines = rig.steward.lineOrder;
  lines.Reset();
  // An entry names a car and then the car it follows; the head of a line follows none. Both lines
  // are filled by hand, so count has to be set to match.
  lines.second.entries[0] = {2, LineOrderList::kNone, 0.0f};
  lines.second.entries[1] = {0, 2, 0.0f};
  lines.second.count = 2;
  lines.first.entries[0] = {3, LineOrderList::kNone, 0.0f};
  lines.first.entries[1] = {1, 3, 0.0f};
  lines.first.count = 2;
  struct Case {
    std::int32_t id;
    bool second;
    std::int32_t followed;
    std::int32_t position;
  };
  // The head of a line and a car in no line both answer -2 for the followed car and 0 for the
  // position. Car 4 therefore gives the same three answers as car 3, which heads the first line.
  const std::array<Case, 5> cases{{{0, true, 2, 1}, {1, false, 3, 1}, {2, true, -2, 0}, {3, false, -2, 0},
                                   {4, false, -2, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const SlotRace race(Car(c.id), &track.db);
    EXPECT_EQ(race.InSecondLine(), c.second);
    EXPECT_EQ(race.FollowedId(), c.followed);
    EXPECT_EQ(race.LinePosition(), c.position);
  }
}

// The time is two seconds after the latest lapStartTime among the cars under caution: with 30 and
// 42.5 it is 44.5. It is negative when no car is under caution.
TEST_F(SlotRaceField, CarsUnderCautionSlowForTwoSecondsAfterTheLatestLine) {
  Steward steward;
  LinkRegistration<Steward> stewardLink(steward);
  Activate(3);
  steward.UpdateCautionSlowUntil();
  EXPECT_LT(SlotRace::CautionSlowUntil(), 0.0f);
  Record(1).raceState = VehicleRules::kUnderCaution;
  Record(1).lapStartTime = 30.0f;
  Record(2).raceState = VehicleRules::kUnderCaution;
  Record(2).lapStartTime = 42.5f;
  steward.UpdateCautionSlowUntil();
  EXPECT_FLOAT_EQ(SlotRace::CautionSlowUntil(), 44.5f);
  // A crossing after the caution was lifted counts no more.
  Record(2).raceState = VehicleRules::kRacing;
  // The time is worked out afresh and may go back: only car 1 still counts, so 30 + 2 = 32
  // replaces 44.5.
  steward.UpdateCautionSlowUntil();
  EXPECT_FLOAT_EQ(SlotRace::CautionSlowUntil(), 32.0f);
}

// Race control's spots: the garage spot apart from the grid spot.
class Spots final : public VehicleRaceControl {
 public:
  // Only the garage spot is overridden. The grid spot still comes from the base class, so the two
  // placements have clearly different targets.
  void GetGarageSpot(Slot& /*slot*/, Vector3& position, Vector3& angles) override {
    position = {40.0f, 0.0f, 12.0f};
    angles = {0.0f, 1.5f, 0.0f};
  }
};

TEST_F(SlotRaceField, PlacementsPutTheCarAtRestOnItsSpot) {
  Spots spots;
  LinkRegistration<VehicleRaceControl> spotsLink(spots);
  Activate(1);
  // Set before GetGridSpot is asked below, so that the expected spot and the placement both start
  // from the same grid position.
  Record(0).gridPosition = 3;
  SlotCar view(Car(0));
  SlotRace race(Car(0), nullptr, &view);
  Vehicle& vehicle = Car(0).vehicle;
  struct Case {
    const char* name;
    void (SlotRace::*place)();
    Vector3 position;
    float yaw;
  };
  Vector3 grid;
  Vector3 gridAngles;
  // The expected grid spot is taken from race control itself, so the test checks that the car is
  // put where race control says and not how that spot is found.
  spots.GetGridSpot(Car(0), grid, gridAngles);
  const std::array<Case, 2> cases{{
      {"the garage spot", &SlotRace::PlaceOnGarageSpot, {40.0f, 0.0f, 12.0f}, 1.5f},
      {"the grid spot of the car's place", &SlotRace::PlaceOnGridSpot, grid, gridAngles.y},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The car is moved far away and set moving before each placement, so a placement that did
    // nothing, or kept the old velocity, would fail.
    vehicle.PlaceAt({300.0f, 0.0f, 300.0f}, {}, false);
    vehicle.worldVelocity = {3.0f, 0.0f, 20.0f};
    (race.*c.place)();
    EXPECT_NEAR(view.Position().x, c.position.x, 1e-3f);
    EXPECT_NEAR(view.Position().z, c.position.z, 1e-3f);
    EXPECT_NEAR(view.Yaw(), c.yaw, 1e-6f);
    EXPECT_EQ(view.Velocity(), Vector3{});
  }
}

// The session's values as the game holds them: its phase and a rolling
// start.
class GameSession final : public DriverSession {
 public:
  // Reads the game's phase at the moment of the call, so the field becomes current only when
  // something asks for it to be filled.
  void Fill(DriverField& field) override {
    field.sessionPhase = game.sessionPhase;
    field.startType = 2;
  }
};

// The field's phase is left at 0 while the game's is 3. The reset must fill the field from the
// session before it chooses a state, since FormationRolling is expected for phase 3 with start
// type 2.
TEST_F(SlotRaceField, APathResetAtAPhaseChangeSeesTheNewPhase) {
  GameSession session;
  LinkRegistration<DriverSession> sessionLink(session);
  LinkRegistration<AIDatabaseService> databaseLink(track.db);
  LinkRegistration<VehicleAI> resetsLink(drivers);
  Activate(1);
  Car(0).vehicle.position = track.db.GetWaypoint(10)->linePoint;
  // The drivers last stepped in the waiting phase; the formation lap begins.
  drivers.field.sessionPhase = 0;
  game.sessionPhase = 3;
  Linked<AIDatabaseService>().ResetPathState(0, -1);
  ASSERT_NE(drivers.field.Driver(0), nullptr);
  EXPECT_EQ(drivers.field.Driver(0)->state, AIState::FormationRolling);
  // Ids outside the field are ignored.
  Linked<AIDatabaseService>().ResetPathState(DynMan::kSlots, -1);
  Linked<AIDatabaseService>().ResetPathState(-1, -1);
}

// A new session reads each driver's talent from the driver files in the
// data tree, scaled by the player's AI settings; a driver change reads the
// new driver's.
TEST_F(SlotRaceField, ASessionResetGivesEachDriverTheirTalent) {
  TempFolder folder;
  WriteWholeFile(folder / "quick.rcd", "Quick One\n{\n  Speed = 100\n  Aggression = 80\n}\n");
  WriteWholeFile(folder / "slow.rcd", "Slow One\n{\n  Speed = 40\n  Aggression = 10\n}\n");
  ASSERT_TRUE(dataTree.ReadFile((folder / "quick.rcd").c_str(), nullptr));
  ASSERT_TRUE(dataTree.ReadFile((folder / "slow.rcd").c_str(), nullptr));
  PlayerFile settings;
  // With realism at 1 the expected aggression is 0.95 times the talent's: 0.95 x 0.8 = 0.76 for
  // the quick driver and 0.95 x 0.1 = 0.095 for the slow one. Speed is read as a share of 100, so
  // 40 becomes 0.4. The tolerance of 0.06 leaves room for small deviations.
  settings.aiRealism.value = 1.0f;  // aggression as the talent gives it
  LinkRegistration<PlayerFileItems> settingsLink(settings);
  SessionDriverField session(rig.steward);
  LinkRegistration<DriverSession> sessionLink(session);
  LinkRegistration<VehicleAI> driversLink(drivers);
  Activate(2);
  Car(0).SetDriverName(0, "Quick One", false);
  Car(1).SetDriverName(0, "Slow One", false);
  // Reset after the names are set, since the name is what finds the talent in the data tree.
  for (std::int32_t id = 0; id < 2; ++id) Linked<VehicleAI>().ResetForSession(Car(id), true);
  const Personality& quick = drivers.field.Driver(0)->personality;
  const Personality& slow = drivers.field.Driver(1)->personality;
  EXPECT_NEAR(quick.talentSpeed, 1.0f, 0.06f);
  EXPECT_NEAR(slow.talentSpeed, 0.4f, 0.06f);
  EXPECT_LT(slow.speedFactor, quick.speedFactor);
  EXPECT_NEAR(quick.aggression, 0.95f * 0.8f, 0.06f);
  EXPECT_NEAR(slow.aggression, 0.95f * 0.1f, 0.06f);

  // The name is passed in, and the slot's own first driver is still the slow one. The talent must
  // follow the argument and rise from about 0.4 to about 1.
  Linked<VehicleAI>().LoadPersonality(Car(1), "Quick One");
  EXPECT_NEAR(drivers.field.Driver(1)->personality.talentSpeed, 1.0f, 0.06f);
  // The data tree is global, so the two drivers are removed to keep them out of later tests.
  dataTree.DeleteChildren();
}

}  // namespace
