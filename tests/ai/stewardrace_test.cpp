// A whole race run by race control itself: the Steward takes twelve
// computer-driven point-mass cars on Kestrel Ridge from the grid through a
// formation lap, the lights and three racing laps to the flag, times them
// with their own rules records and files the results.
//
// What the program's vehicles would do around the drivers is done here:
// each slot's vehicle shows its point-mass car's place and speed, the lap
// distance comes from the driver's own path position, and the session's
// phase changes put the drivers back on their path and the cars back on
// their start spots.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ai/driver/aidriverfactory.h"
#include "ai/driver/sessiondriverfield.h"
#include "ai/driver/slotrace.h"
#include "ai/states/aistate.h"
#include "app/config.h"
#include "app/game.h"
#include "app/services/ai.h"
#include "app/services/scene.h"
#include "app/services/vehicles.h"
#include "decidingfield.h"
#include "foundation/base/link.h"
#include "foundation/datatree/datatree.h"
#include "profile/career/career.h"
#include "profile/playerfile/playerfile.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/sectors/lapsectors.h"
#include "racecontrol/session/stewardrulessession.h"
#include "racecontrol/timing/stewardrulesservices.h"
#include "support/testlinecrosser.h"
#include "racecontrolrig.h"
#include "sessionclockstub.h"
#include "tempfolder.h"
#include "testtrace.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/slots/slot.h"
#include "vehicle/slots/slotdriverfactory.h"

namespace {

using tinyxml2::XMLElement;

constexpr std::int32_t kCars = 12;
constexpr std::int32_t kLaps = 3;

// Hands the line events a slot's rules record raises, and the path resets
// the session asks for, to the computer driver of that slot.
class LineEventsToDrivers : public SlotDriverFactory {
 public:
  class Forward : public SlotDriver {
   public:
    explicit Forward(DriverField& field) : field_(field) {}
    void SetSlotId(std::int32_t id) override { id_ = id; }
    void HandleEvent(std::int32_t kind) override {
      if (AIDriver* driver = field_.Driver(id_)) driver->HandleEvent(kind);
    }
    // As the slot's own driver does: the session as it is now, then the reset.
    void ResetPathState(std::int32_t start) override {
      Linked<DriverSession>().Fill(field_);
      if (AIDriver* driver = field_.Driver(id_)) driver->ResetPathState(start);
    }

   private:
    DriverField& field_;
    std::int32_t id_ = -1;
  };
  explicit LineEventsToDrivers(DriverField& field) : field_(field) {}
  std::unique_ptr<SlotDriver> Make(Slot& /*slot*/) override { return std::make_unique<Forward>(field_); }

 private:
  DriverField& field_;
};

// The session's calls on the vehicles: the active slots as the dynamics
// manager lists them, a car sent back to its start spot stands there at
// rest and its driver starts over from it (as a slot's does: a car put on
// its spot as the lights come on stands there, whatever it was doing).
class FieldCalls : public DynManService {
 public:
  FieldCalls(DynMan& dynMan, DecidingField& run) : dynMan_(dynMan), run_(run) {}
  std::int32_t ActiveSlotCount() const override { return dynMan_.ActiveSlotCount(); }
  std::int32_t ActiveSlot(std::int32_t n) const override { return dynMan_.ActiveSlot(n); }
  std::int32_t ControlKind(std::int32_t /*slot*/) const override { return 1; }
  void ReturnToStartSpot(std::int32_t slot, bool /*force*/) override {
    if (slot < 0 || slot >= static_cast<std::int32_t>(run_.cars.size())) return;
    KinematicCar& car = *run_.cars[static_cast<std::size_t>(slot)];
    car.position = starts[static_cast<std::size_t>(slot)].position;
    car.yaw = starts[static_cast<std::size_t>(slot)].yaw;
    car.speed = 0.0f;
    if (AIDriver* driver = run_.field.Driver(slot)) driver->InitForControl();
  }

  struct Start {
    Vector3 position;
    float yaw = 0.0f;
  };
  std::array<Start, kCars> starts{};

 private:
  DynMan& dynMan_;
  DecidingField& run_;
};

// The grid boxes race control judges the cars in: where each car starts.
class StartBoxes : public VehicleRaceControl {
 public:
  explicit StartBoxes(const FieldCalls& calls) : calls_(calls) {}
  void GetGridSpot(const Slot& slot, Vector3& position, Vector3& angles) override {
    const auto id = static_cast<std::size_t>(slot.Id());
    if (id >= calls_.starts.size()) return VehicleRaceControl::GetGridSpot(slot, position, angles);
    position = calls_.starts[id].position;
    angles = Vector3{0.0f, calls_.starts[id].yaw, 0.0f};
  }

 private:
  const FieldCalls& calls_;
};

class StewardRace : public ::testing::Test {
 protected:
  StewardRace() : savedFolder_(config.baseFolder) {
    saved_ = {game.state, game.sessionType, game.sessionPhase, game.networkRole};
    config.baseFolder = temp.folder();
    game.state = Game::kRun;
    game.sessionPhase = 0;
    game.networkRole = 3;
    dataTree.DeleteChildren();
    playerFile.settingsType.value = kModeChampionship;
    playerFile.gridWalkthrough[kModeCurrent].value = 0;
    playerFile.reconnaissance[kModeCurrent].value = 0;
    playerFile.formationLap[kModeCurrent].value = Steward::kFormationAndStanding;
    run.reportLines = false;
  }
  ~StewardRace() override {
    dataTree.DeleteChildren();
    game.state = saved_[0];
    game.sessionType = saved_[1];
    game.sessionPhase = saved_[2];
    game.networkRole = saved_[3];
    config.baseFolder = savedFolder_;
  }

  // Car i on grid spot i + 1: the end of its grid branch when the file has
  // one, else a place 8 m apart behind the line on the racing line.
  FieldCalls::Start GridStart(std::int32_t i) {
    if (const Waypoint* spot = run.db.FindLastWaypointOfBranch(run.db.pitlanes + i + 1))
      return {spot->linePoint, KinematicCar::YawOf(spot->lineDir)};
    const std::int32_t count = run.db.waypointCount;
    const Waypoint* w = nullptr;
    for (std::int32_t k = 1; k <= count && w == nullptr; ++k) {
      const Waypoint* candidate = run.db.GetWaypoint(count - k);
      if (candidate != nullptr && candidate->branchId == 0 &&
          candidate->scoreDistance < run.db.lap_length - 10.0f - 8.0f * static_cast<float>(i))
        w = candidate;
    }
    return w != nullptr ? FieldCalls::Start{w->linePoint, KinematicCar::YawOf(w->lineDir)} : FieldCalls::Start{};
  }

  // The car's lap distance as the vehicle keeps it: along the path from
  // its nearest waypoint.
  float LapDistance(std::int32_t id) {
    const Vector3 p = run.cars[static_cast<std::size_t>(id)]->position;
    const Waypoint* w = run.db.FindNearestWaypoint(p, nullptr, false);
    if (w == nullptr) return 0.0f;
    const float d = w->scoreDistance + (p - w->linePoint).Dot(w->lineDir);
    return std::fmod(d + run.db.lap_length, run.db.lap_length);
  }

  void Field() {
    game.sessionType = Game::kRace1;
    for (std::int32_t id = 0; id < DynMan::kSlots; ++id) dynMan.GetSlot(id)->SetId(id);
    for (std::int32_t id = 0; id < kCars; ++id) {
      Slot& slot = *dynMan.GetSlot(id);
      slot.vehicle.SetHoldState(1, false);
      slot.entry.controlKind = 1;
      const std::string name = "Driver " + std::to_string(id);
      slot.SetDriverName(0, name.c_str(), false);
    }
    dynMan.RebuildActiveList();
    for (std::int32_t id = 0; id < kCars; ++id) {
      races.push_back(std::make_unique<SlotRace>(*dynMan.GetSlot(id), &run.db));
      const FieldCalls::Start start = GridStart(id);
      calls.starts[static_cast<std::size_t>(id)] = start;
      Waypoint at{};
      at.linePoint = start.position;
      run.AddCar(at, AIState::Idle, races.back().get());
      run.cars.back()->yaw = start.yaw;
      run.field.drivers[static_cast<std::size_t>(id)] = run.drivers.back().get();
    }
    for (auto& d : run.drivers) d->PreparePerformanceAll();
  }

  // One 40 Hz frame: the drivers' session values, their step and the cars'
  // physics, then race control over the vehicles as the cars left them.
  void Frame() {
    const std::int32_t before = game.sessionPhase;
    session.Fill(run.field);
    run.field.now = static_cast<float>(clock.clock);
    run.Step();
    for (std::int32_t id = 0; id < kCars; ++id) {
      Slot& slot = *dynMan.GetSlot(id);
      const KinematicCar& car = *run.cars[static_cast<std::size_t>(id)];
      slot.vehicle.position = car.position;
      slot.vehicle.worldVelocity = car.Velocity();
      Matrix3::FromAngles(Vector3{0.0f, car.yaw, 0.0f}, slot.vehicle.orientation);
      if (VehicleRules* rules = rig.rules.Find(id)) rules->lapDistance = LapDistance(id);
    }
    rig.received.Dispatch();
    lines.Update();
    rig.steward.Update();
    rig.events.Dispatch();
    if (game.sessionPhase != before) phases.push_back(game.sessionPhase);

    clock.frame = run.field.dt;
    clock.clock += run.field.dt;
  }

  TempFolder temp;
  PlayerFile playerFile;
  Career career{playerFile};
  SessionClockStub clock;
  DecidingField run{DecidingField::SampleCircuit("KestrelRidge"), 29};
  LineEventsToDrivers lineEvents{run.field};
  LinkRegistration<SlotDriverFactory> lineEventsLink{lineEvents};
  RaceControlRig rig;
  LinkRegistration<SlotRulesFactory> rulesMakerLink{rig.rules};
  DynMan dynMan;
  FieldCalls calls{dynMan, run};
  StartBoxes boxes{calls};
  LinkRegistration<VehicleRaceControl> boxesLink{boxes};
  StewardRulesSession rulesSession{rig.steward};
  StewardRulesServices rulesServices{rig.steward, career};
  LapSectors sectors{rig.steward.segmentEnds};
  TestLineCrosser lines{sectors};
  SessionDriverField session{rig.steward};
  std::vector<std::unique_ptr<SlotRace>> races;
  // The session phase at the start and after each change.
  std::vector<std::int32_t> phases{0};

 private:
  std::string savedFolder_;
  std::array<std::int32_t, 4> saved_{};
  LinkRegistration<PlayerFileItems> settingsLink_{playerFile};
  LinkRegistration<PlayerFileService> playerFileLink_{playerFile};
  LinkRegistration<VidManService> clockLink_{clock};
  LinkRegistration<DynMan> dynManLink_{dynMan};
  LinkRegistration<DynManService> dynManCallsLink_{calls};
  // The path resets at a phase change run as in the program: the database
  // hands them to the slot's driver through the drivers' factory.
  AIDriverFactory resets_{run.db};
  LinkRegistration<AIDatabaseService> databaseLink_{run.db};
  LinkRegistration<VehicleAI> resetsLink_{resets_};
  LinkRegistration<DriverSession> sessionLink_{session};
  LinkRegistration<RulesSession> rulesSessionLink_{rulesSession};
  LinkRegistration<RulesServices> rulesServicesLink_{rulesServices};
};

TEST_F(StewardRace, TwelveCarsRunThreeLapsFromAStandingStartToTheResults) {
  ASSERT_GT(run.db.waypointCount, 0);
  Field();
  const float length = run.db.lap_length;
  sectors.Build(length, length / 3.0f, 2.0f * length / 3.0f, 0.0f);
  ScopedTestTrace traceFile(temp.folder());
  ::trace.level = 2;
  rig.steward.Init();
  // The session's start order, as setting the session makes it: with no
  // qualifying the cars line up in entry order.
  rig.steward.OrderVehiclesForStart(-1);
  rig.steward.Restart();
  rig.events.Dispatch();
  ASSERT_EQ(rig.steward.StartType(), static_cast<std::int32_t>(Steward::kFormationAndStanding));
  rig.steward.raceLapLimit = kLaps;
  // The records start the session as the slots' session start makes them.
  for (std::int32_t id = 0; id < kCars; ++id) {
    rig.rules.Find(id)->InitSession();
    EXPECT_EQ(races[static_cast<std::size_t>(id)]->GridPosition(), id + 1) << id;
  }
  for (std::int32_t id = 0; id < kCars; ++id) calls.ReturnToStartSpot(id, false);

  const double longest = 40.0 * 60.0;
  while (clock.clock < longest && game.sessionPhase != Steward::kSessionOver) Frame();
  // The last cars come home after the leader.
  while (clock.clock < longest && !rig.steward.AllVehiclesFinished()) Frame();
  EXPECT_EQ(phases, (std::vector<std::int32_t>{Steward::kWaiting, Steward::kFormationLap, Steward::kStartLights,
                                               Steward::kGreenFlag, Steward::kSessionOver}))
      << "at " << clock.clock << " s";
  // The trace names each phase the Steward enters, the chequered flag
  // raised by the leader's rules record too.
  std::vector<std::int32_t> traced;
  for (const std::string& line : traceFile.Messages())
    if (line.rfind("Session phase ", 0) == 0) traced.push_back(std::stoi(line.substr(14)));
  EXPECT_EQ(traced, (std::vector<std::int32_t>{Steward::kWaiting, Steward::kFormationLap, Steward::kStartLights,
                                               Steward::kGreenFlag, Steward::kSessionOver}));
  for (std::int32_t id = 0; id < kCars; ++id) {
    const VehicleRules& car = *rig.rules.Find(id);
    EXPECT_EQ(car.finishStatus, VehicleRules::kFinished) << id;
    EXPECT_EQ(car.lapsCompleted, kLaps) << id;
  }

  rig.steward.UpdateStandings();
  rig.events.Dispatch();
  rig.steward.WriteDriverResults();
  rig.steward.CloseResults();
  const std::string path = rig.steward.LastResultsFile();
  ASSERT_FALSE(path.empty());
  tinyxml2::XMLDocument document;
  ASSERT_EQ(document.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS) << path;
  const XMLElement* race =
      document.FirstChildElement("sKarlinXML")->FirstChildElement("RaceResults")->FirstChildElement("Race");
  ASSERT_NE(race, nullptr);
  int blocks = 0;
  std::vector<std::pair<int, double>> byPlace;
  for (const XMLElement* driver = race->FirstChildElement("Driver"); driver != nullptr;
       driver = driver->NextSiblingElement("Driver"), ++blocks) {
    EXPECT_EQ(driver->FirstChildElement("Laps")->IntText(), kLaps);
    EXPECT_STREQ(driver->FirstChildElement("FinishStatus")->GetText(), "Finished Normally");
    byPlace.emplace_back(driver->FirstChildElement("Position")->IntText(),
                         driver->FirstChildElement("FinishTime")->DoubleText());
  }
  EXPECT_EQ(blocks, kCars);
  // Places 1..12 in the order the cars took the flag.
  std::sort(byPlace.begin(), byPlace.end());
  for (std::size_t k = 0; k < byPlace.size(); ++k) {
    EXPECT_EQ(byPlace[k].first, static_cast<int>(k) + 1);
    if (k > 0) {
      EXPECT_GE(byPlace[k].second, byPlace[k - 1].second) << k;
    }
  }
}

}  // namespace
