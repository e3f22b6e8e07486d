#include "profile/career/seasonslots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/services/camera.h"
#include "foundation/base/link.h"
#include "platform/paths.h"
#include "profile/career/career.h"
#include "profile/career/ownedvehicle.h"
#include "profile/content/vehicleentry.h"
#include "sessionfixture.h"

namespace {

class SeasonSlotsTest : public SessionFixture {
 protected:
  // A1-A3 in class GTA and B1-B3 in GTB, each driven by "Driver <name>".
  void InstallField(const std::string& raceLines = "") {
    WriteSharedCompanions();
    for (const char* name : {"A1", "A2", "A3", "B1", "B2", "B3"}) {
      InstallVehicle(name, std::string("Driver ") + name, name[0] == 'A' ? "GTA" : "GTB");
    }
    ASSERT_EQ(vehicleList.Scan(), 6);
    InstallTrack(raceLines);
  }
  std::vector<std::int32_t> StartPositions() {
    std::vector<std::int32_t> positions;
    for (const SessionCar* car : slots.ActiveList()) {
      EXPECT_EQ(car->place, car->startPosition);
      positions.push_back(car->startPosition);
    }
    return positions;
  }

  Career career{playerFile};
};

TEST_F(SeasonSlotsTest, PlayerAndOpponentsTakeTheirSlots) {
  InstallField();
  const std::string mine = Listed("A1")->fileName;
  playerFile.vehicleFile.Set(mine);
  playerFile.settingsType.Set(kModeQuickRace);
  auto owned = std::make_unique<OwnedVehicle>();
  owned->File = mine;
  owned->upgrades.SetLevel("Engine", 2);
  career.ownedVehicles.push_back(std::move(owned));
  slots.Activate(5, true);

  AssignOpponentsToSlots(playerFile, &career, "GTA|GTB");
  const SessionCar& player = slots.cars[0];
  EXPECT_EQ(player.controlKind, SessionCar::kLocalPlayer);
  EXPECT_EQ(player.vehicleFile, mine);
  EXPECT_EQ(player.driverNames[0], "Driver A1");
  EXPECT_EQ(player.upgrades.GetLevel("Engine"), 2);
  EXPECT_EQ(slots.configured, (std::vector<std::int32_t>{0}));
  ASSERT_EQ(opponentList.Count(), 4);
  for (std::int32_t i = 1; i <= 4; ++i) {
    const SessionCar& car = slots.cars[static_cast<std::size_t>(i)];
    EXPECT_EQ(car.controlKind, SessionCar::kComputer);
    EXPECT_EQ(car.vehicleIndex, opponentList.GetVehicleIndex(i - 1));
    EXPECT_NE(car.vehicleFile, mine);  // five other vehicles to choose from
    EXPECT_EQ(car.driverNames[0], opponentList.GetVehicle(i - 1)->drivers[0]);
  }

  // A vehicle the career does not own runs without upgrades; no career, the same.
  playerFile.vehicleFile.Set(Listed("B1")->fileName);
  AssignOpponentsToSlots(playerFile, &career, "GTA|GTB");
  EXPECT_EQ(slots.cars[0].upgrades.GetLevel("Engine"), 0);
  EXPECT_EQ(slots.cars[0].driverNames[0], "Driver B1");
  AssignOpponentsToSlots(playerFile, nullptr, "GTA|GTB");
  EXPECT_EQ(slots.cars[0].controlKind, SessionCar::kLocalPlayer);
}

TEST_F(SeasonSlotsTest, WithoutAPlayerOrOpponents) {
  InstallField();
  playerFile.vehicleFile.Set(Listed("B3")->fileName);
  playerFile.settingsType.Set(kModeQuickRace);
  slots.Activate(3, false);

  // Nothing passes the filter: the slots keep what they had.
  slots.cars[1].vehicleFile = "kept";
  AssignOpponentsToSlots(playerFile, &career, "LMP");
  EXPECT_EQ(slots.cars[1].vehicleFile, "kept");
  // Slot 0 takes the profile's vehicle, driven by the computer.
  EXPECT_EQ(slots.cars[0].vehicleFile, Listed("B3")->fileName);
  EXPECT_EQ(slots.cars[0].controlKind, SessionCar::kComputer);

  // The profile's vehicle in slot 0 counts as given: the opponents fill
  // the slots after it.
  AssignOpponentsToSlots(playerFile, &career, "GTA");
  EXPECT_EQ(opponentList.Count(), 2);
  EXPECT_EQ(slots.cars[1].vehicleIndex, opponentList.GetVehicleIndex(0));
  EXPECT_EQ(slots.cars[2].vehicleIndex, opponentList.GetVehicleIndex(1));

  // A private test day keeps the player alone.
  slots = TestSlots();
  slots.Activate(4, true);
  opponentList.Clear();
  playerFile.settingsType.Set(kModePractice);
  playerFile.privateTestDay.Set(1);
  AssignOpponentsToSlots(playerFile, &career, "GTA");
  EXPECT_EQ(slots.vehicleCounts, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(slots.ActiveCount(), 1);
  EXPECT_EQ(opponentList.Count(), 0);
}

// Every slot asked for races: the profile's vehicle (slot 0, with or without
// a player) goes to no opponent while other vehicles remain, and asked for
// more opponents than there are vehicles the generator picks vehicles again,
// each as seldom as the others, with a line in the trace.
TEST_F(SeasonSlotsTest, EveryAskedSlotRacesAndVehiclesRepeatOnlyWhenTooFew) {
  InstallField();
  playerFile.vehicleFile.Set(Listed("A2")->fileName);
  playerFile.settingsType.Set(kModeQuickRace);
  struct Case {
    const char* name;
    std::int32_t asked;  // active slots
    bool withPlayer;
    const char* filter;
    std::size_t vehicles;  // different vehicles in the field
    const char* traced;    // null: no line
  };
  const Case cases[] = {
      {"as many as there are, no player", 6, false, "GTA|GTB", 6, nullptr},
      {"too many, no player", 9, false, "GTA|GTB", 6,
       "Opponents asked for: 8; vehicles to choose them from (filter \"GTA|GTB\"): 5; some race more than once"},
      {"too many, with a player", 9, true, "GTA|GTB", 6,
       "Opponents asked for: 8; vehicles to choose them from (filter \"GTA|GTB\"): 5; some race more than once"},
      {"too many for the class, no player", 5, false, "GTB", 4,
       "Opponents asked for: 4; vehicles to choose them from (filter \"GTB\"): 3; some race more than once"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t traceBefore = TraceText().size();
    slots = TestSlots();
    slots.Activate(c.asked, c.withPlayer);
    AssignOpponentsToSlots(playerFile, &career, c.filter);
    ASSERT_EQ(slots.ActiveCount(), c.asked);
    EXPECT_EQ(slots.cars[0].vehicleFile, Listed("A2")->fileName);
    std::set<std::string> files;
    std::map<std::string, int> opponentRuns;
    for (const SessionCar* car : slots.ActiveList()) {
      files.insert(car->vehicleFile);
      if (car != &slots.cars[0]) ++opponentRuns[car->vehicleFile];
    }
    EXPECT_EQ(files.size(), c.vehicles);
    // Picked again in turn: no opponent vehicle runs twice more than another.
    int fewest = c.asked;
    int most = 0;
    for (const auto& [file, runs] : opponentRuns) {
      if (file == Listed("A2")->fileName) continue;
      fewest = std::min(fewest, runs);
      most = std::max(most, runs);
    }
    EXPECT_LE(most - fewest, 1);
    const std::string traced = TraceText().substr(traceBefore);
    if (c.traced != nullptr) {
      EXPECT_NE(traced.find(c.traced), std::string::npos) << traced;
    } else {
      EXPECT_EQ(traced.find("Opponents asked for"), std::string::npos) << traced;
    }
  }
}

TEST_F(SeasonSlotsTest, SafetyCarSlot) {
  class SwitchedReplay : public ReplayService {
   public:
    int GetState() const override { return playing ? kPlaying : kOff; }
    bool playing = false;
  };
  SwitchedReplay replay;
  LinkRegistration<ReplayService> replayLink{replay};
  WriteSharedCompanions();
  InstallVehicle("B2", "Driver B2", "GTB");
  InstallVehicle("A1", "Driver A1", "GTA");
  struct Case {
    const char* name;
    const char* named;  // the mod's "SafetyCar"; null for none
    bool installDefault;
    bool replayPlaying;
    std::int32_t role;
    const char* expectedVehicle;
    std::int32_t expectedKind;
  };
  const Case cases[] = {
      {"the mod's safety car", "b2.veh", true, false, 3, "B2", SessionCar::kComputer},
      {"the default file", nullptr, true, false, 3, "SafetyCar", SessionCar::kComputer},
      {"nothing matches: the first vehicle", nullptr, false, false, 3, nullptr, SessionCar::kComputer},
      {"on a network client", "B2.veh", true, false, 2, "B2", SessionCar::kRemote},
      {"during a replay", "B2.veh", true, true, 2, "B2", SessionCar::kReplay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(root / Vehicles("SafetyCar"));
    platform::ForgetCachedFolders();
    if (c.installDefault) InstallVehicle("SafetyCar", "Pace Driver", "PaceCar");
    vehicleList.Clear();
    ASSERT_GT(vehicleList.Scan(), 0);
    dataTree.DeleteChildren();
    if (c.named != nullptr) dataTree.AddChild("SafetyCar", c.named, "mod.skm", nullptr);
    game.networkRole = c.role;
    replay.playing = c.replayPlaying;
    slots = TestSlots();

    SetupSafetyCarSlot();
    const SessionCar& car = slots.cars[SessionSlots::kSafetyCarSlot];
    EXPECT_EQ(car.slotId, 104);
    EXPECT_EQ(car.controlKind, c.expectedKind);
    const VehicleEntry* expected = c.expectedVehicle != nullptr ? Listed(c.expectedVehicle) : vehicleList.Entry(0);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(car.vehicleFile, expected->fileName);
  }
}

TEST_F(SeasonSlotsTest, SecondExtraSlotTakesTheFirstQualifier) {
  InstallField("  Qualifying\n  {\n    Driver B2 = 91.5\n    Driver A3 = 92.0\n  }\n");
  slots.extraSlots = 2;
  SetupSafetyCarSlot();
  EXPECT_EQ(slots.cars[105].slotId, 105);
  EXPECT_EQ(slots.cars[105].vehicleFile, Listed("B2")->fileName);

  struct Case {
    std::int32_t n;
    const char* vehicle;  // null: index 0
  };
  for (const Case& c : {Case{0, "B2"}, Case{1, "B2"}, Case{2, "A3"}, Case{3, nullptr}, Case{500, nullptr}}) {
    const std::int32_t expected = c.vehicle != nullptr ? Listed(c.vehicle)->listIndex : 0;
    EXPECT_EQ(QualifierVehicleIndex(c.n), expected) << c.n;
  }
}

TEST_F(SeasonSlotsTest, StartingGridAroundThePlayer) {
  InstallField();
  playerFile.settingsType.Set(kModeQuickRace);
  slots.Activate(10, true);
  std::set<std::int32_t> playerPositions;
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    randGenerator.Seed(seed);
    playerFile.startingPos.Set(0);
    SetupStartingGrid(playerFile);
    std::vector<std::int32_t> positions = StartPositions();
    const std::int32_t player = positions[0];
    playerPositions.insert(player);
    std::vector<std::int32_t> others(positions.begin() + 1, positions.end());
    ASSERT_TRUE(std::is_sorted(others.begin(), others.end()));
    std::sort(positions.begin(), positions.end());
    for (std::int32_t k = 0; k < 10; ++k) ASSERT_EQ(positions[static_cast<std::size_t>(k)], k + 1);
  }
  EXPECT_EQ(playerPositions.size(), 10u);

  playerFile.startingPos.Set(4);
  SetupStartingGrid(playerFile);
  EXPECT_EQ(StartPositions(), (std::vector<std::int32_t>{4, 1, 2, 3, 5, 6, 7, 8, 9, 10}));
  for (const SessionCar* car : slots.ActiveList()) EXPECT_EQ(car->qualifyingTimes[2], -1.0f);

  // Outside game modes 1-5 nothing changes.
  playerFile.startingPos.Set(2);
  playerFile.settingsType.Set(kModeReplay);
  SetupStartingGrid(playerFile);
  EXPECT_EQ(StartPositions()[0], 4);
}

TEST_F(SeasonSlotsTest, StartingGridFromTheStoredQualifying) {
  InstallField("  Qualifying\n  {\n    Driver B2 = 91.5\n    Racer = 92.0\n    Driver A3 = 0\n  }\n");
  playerFile.settingsType.Set(kModeGrandPrix);
  playerFile.startingPos.Set(105);
  playerFile.profileName.Set("racer");
  slots.Activate(4, true);
  slots.cars[1].driverNames[0] = "Driver X";
  slots.cars[2].driverNames[0] = "Driver A3";
  slots.cars[3].driverNames[0] = "driver b2";
  SetupStartingGrid(playerFile);
  // B2 first (91.5 s), the player second, A3 third without a time, the
  // driver not stored last.
  EXPECT_EQ(StartPositions(), (std::vector<std::int32_t>{2, 4, 3, 1}));
  EXPECT_EQ(slots.cars[3].qualifyingTimes[0], 91.5f);
  EXPECT_EQ(slots.cars[0].qualifyingTimes[0], 92.0f);
  EXPECT_EQ(slots.cars[2].qualifyingTimes[0], -1.0f);
  EXPECT_EQ(slots.cars[1].qualifyingTimes[0], -1.0f);
}

}  // namespace
