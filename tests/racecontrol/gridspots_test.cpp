/*
 * Checks where a car is placed when a session starts and which car speaks for a shared pit box.
 * The first tests take the parts alone: the choice of a start spot from plain values, the pit
 * groups read from the data tree, the logo texture names and the holder of each box number. The
 * session tests then join these parts with a Steward, real slots and a stub track whose
 * coordinates reveal which location was asked for. The data tree and the trace are shared by the
 * whole process, so the tests that use them clear them before and after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <map>
#include <utility>

#include "foundation/base/trace.h"
#include "foundation/datatree/datatree.h"
#include "foundation/messages/vehiclemessage.h"
#include "racecontrol/grid/gridspots.h"
#include "racecontrol/grid/pitboxes.h"
#include "racecontrol/grid/pitboxlogos.h"
#include "racecontrol/grid/pitgroups.h"
#include "racecontrol/grid/startspot.h"
#include "racecontrol/rules/vehiclerules.h"
#include "stewardfixture.h"
#include "tempfolder.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

namespace {

// ChooseStartSpot works on values alone, so the table needs no track or Steward. The situation
// lists race, phase, start type, start location, reconnaissance laps, seconds into the phase, skip
// and player in the menus; trailing values left out take their defaults.
TEST(StartSpotTest, SessionAndPhaseChooseTheSpot) {
  struct Case {
    const char* name;
    StartSpotSituation session;
    StartSpotCar car;
    StartSpot spot;
  };
  // The default car is not all false: under the lights of a standing start it gets the grid, while
  // a car with every flag false gets the garage.
  constexpr StartSpotCar kCar{};
  constexpr StartSpotCar kSafetyCar{true, true, false, false};
  // Pairs of cases enclose the time limits. A formation car still gets the grid at 2 s but the
  // garage at 3 s, and the safety car of a rolling start loses its grid spot somewhere between 1 s
  // and 2.5 s. A skip or another start location sends it to the pit spot even at 1 s.
  const Case cases[] = {
      {"standing start, lights", {true, 4, 0}, kCar, StartSpot::kGrid},
      {"standing start, not eligible", {true, 4, 0}, {false, false, false, false}, StartSpot::kGarage},
      {"standing start, player in the menus", {true, 4, 0, 0, 0, 0.0f, false, true}, {false, true, true, false},
       StartSpot::kGarage},
      {"standing start, grid walk", {true, 2, 0}, kCar, StartSpot::kGrid},
      {"practice", {false, 4, 0}, kCar, StartSpot::kGarage},
      {"formation, waiting without reconnaissance", {true, 0, 1, 0, 0}, kCar, StartSpot::kGrid},
      {"formation, waiting for reconnaissance laps", {true, 0, 1, 0, 2}, kCar, StartSpot::kGarage},
      {"formation, 2 s into the lap", {true, 3, 1, 0, 0, 2.0f}, kCar, StartSpot::kGrid},
      {"formation, 3 s into the lap", {true, 3, 1, 0, 0, 3.0f}, kCar, StartSpot::kGarage},
      {"lights after formation", {true, 4, 1}, kCar, StartSpot::kGrid},
      {"lights after formation, in the pit lane", {true, 4, 1}, {false, true, false, true}, StartSpot::kGarage},
      {"rolling start, safety car", {true, 3, 2, 0, 0, 1.0f}, kSafetyCar, StartSpot::kAuxGrid},
      {"rolling start, safety car late", {true, 3, 2, 0, 0, 2.5f}, kSafetyCar, StartSpot::kAuxPit},
      {"rolling start, safety car after a skip", {true, 3, 2, 0, 0, 1.0f, true}, kSafetyCar, StartSpot::kAuxPit},
      {"rolling start elsewhere, safety car", {true, 3, 2, 1, 0, 1.0f}, kSafetyCar, StartSpot::kAuxPit},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(ChooseStartSpot(test.session, test.car), test.spot);
  }
}

class PitGroupsTest : public ::testing::Test {
 protected:
  // The trace is closed before its folder changes, so that the messages of this test go to a
  // trace.txt in its own temporary folder. Entries left in the data tree by an earlier test would
  // otherwise be read as pit groups.
  void SetUp() override {
    dataTree.DeleteChildren();
    trace.Close();
    trace.SetLogFolder(logs.folder());
    trace.ParseCommandLine("trace=1");
  }
  // The level goes back to 0 and the tree is emptied because both outlive the fixture, while the
  // log folder is a member and goes with it.
  void TearDown() override {
    trace.Close();
    trace.level = 0;
    dataTree.DeleteChildren();
  }
  // The mod's pit-group order with these entries.
  DataNode* Order(const std::vector<const char*>& entries) {
    // The order node is returned so that a test can hand it straight to Parse; a PitGroups made
    // afterwards finds it in the tree by name.
    DataNode* order = dataTree.AddChild("PITGROUPORDER", "", "test.skm", nullptr);
    for (const char* entry : entries) dataTree.AddChild("PitGroup", entry, "test.skm", order);
    return order;
  }
  // Call this after trace.Close(), as the tests do, so that buffered messages have reached the
  // file.
  std::string TraceText() const { return ReadWholeFile(logs / "trace.txt"); }

  TempFolder logs;
};

// Of four entries two become groups: "4, Team C" is outside the range 1 to 3 and "3 Team D" has no
// comma. Refused entries take no index, and the space after the comma is not part of the name.
TEST_F(PitGroupsTest, EntriesGiveGroupsAndMalformedOnesATrace) {
  Order({"2, Team A", "1,Team B", "4, Team C", "3 Team D"});
  // The constructor itself reads the order from the data tree, so Order has to run first.
  PitGroups groups;
  ASSERT_EQ(groups.Count(), 2);
  EXPECT_STREQ(groups.Name(0), "Team A");
  EXPECT_STREQ(groups.Name(1), "Team B");
  // An index on either side of the list gives a null name, but Size still gives a usable count for
  // one past the end.
  EXPECT_EQ(groups.Name(2), nullptr);
  EXPECT_EQ(groups.Name(-1), nullptr);
  EXPECT_EQ(groups.Size(0), 2);
  EXPECT_EQ(groups.Size(1), 1);
  // Index 10 lies past the two groups and gets the same size as group 0: 2 in this order, and 1
  // once the order is reversed below.
  EXPECT_EQ(groups.Size(10), 2);
  trace.Close();
  const std::string text = TraceText();
  EXPECT_NE(text.find("Number sharing pit out of range (1-3) in PitGroupOrder: 4, Team C"), std::string::npos);
  EXPECT_NE(text.find("PitGroupOrder must be in format \"<number sharing pit>, <pit group name>\": 3 Team D"),
            std::string::npos);

  // The second argument reverses the order. Parse replaces the earlier groups; if it appended,
  // index 0 would still be Team A.
  groups.Parse(dataTree.FindChild("PITGROUPORDER"), true);
  EXPECT_STREQ(groups.Name(0), "Team B");
  EXPECT_EQ(groups.Size(10), 1);
}

TEST_F(PitGroupsTest, WithoutAnOrderTwoCarsShareABox) {
  PitGroups groups;
  EXPECT_EQ(groups.Count(), 0);
  EXPECT_EQ(groups.Name(0), nullptr);
  EXPECT_EQ(groups.Size(0), 2);
  // At most 52 groups.
  std::vector<const char*> many(53, "1, Team");
  // Entry 53 is one more than fits: it is left out with a trace and the first 52 stay.
  groups.Parse(Order(many), false);
  EXPECT_EQ(groups.Count(), PitGroups::kMaxGroups);
  trace.Close();
  EXPECT_NE(TraceText().find("Cannot handle number of teams in PitGroupOrder: 1, Team"), std::string::npos);
}

// The logo name takes the first four characters of the group, or fewer if it is shorter, and the
// last year found in the mod's name: "Touring 1999 to 2004" gives 2004. Without a year the first
// two names are equal. The third name holds the box number in two digits. Path characters in
// either the group or the mod refuse the whole set.
TEST(PitBoxLogosTest, TexturesNameTheTeamAndTheModsYear) {
  struct Case {
    const char* group;
    const char* mod;
    std::int32_t box;
    std::vector<std::string> textures;  // empty: refused
  };
  const Case cases[] = {
      {"Team A", "Championship 2008", 0, {"LogoTeam2008.bmp", "LogoTeam.bmp", "PBOX00.bmp"}},
      {"Team A", "2008 Series", 3, {"LogoTeam2008.bmp", "LogoTeam.bmp", "PBOX03.bmp"}},
      {"Redline Racing", "Touring 1999 to 2004", 11, {"LogoRedl2004.bmp", "LogoRedl.bmp", "PBOX11.bmp"}},
      {"GT", "", 1, {"LogoGT.bmp", "LogoGT.bmp", "PBOX01.bmp"}},
      {"../xy", "Mod", 0, {}},
      {"Team", "a\\b:", 0, {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.group);
    const auto textures = PitBoxLogoTextures(test.box, test.group, test.mod);
    if (test.textures.empty()) {
      EXPECT_FALSE(textures.has_value());
      continue;
    }
    ASSERT_TRUE(textures.has_value());
    EXPECT_EQ(std::vector<std::string>(textures->begin(), textures->end()), test.textures);
  }
  // No logo archive in the track's folder: the boxes stay as they are.
  PitGroups groups;
  EXPECT_EQ(ApplyPitBoxLogos(groups, "GameData\\Locations\\Nowhere\\", nullptr), 0);
}

TEST(PitBoxesTest, TheBoxNumberGoesToTheFirstCarOfTheBox) {
  // Slots 3 and 5 share box 7; slot 5 starts ahead.
  const std::vector<PitBoxes::BoxCar> cars{{5, 7, 2}, {3, 7, 4}, {8, 0, 1}, {9, -1, 3}, {10, 60, 5}};
  // Each entry is slot, box and grid position. Outside a race the lowest slot holds the box, so
  // slot 3 wins although slot 5 is listed first; in a race the better grid position wins, 2 before
  // 4. Boxes -1 and 60 are out of range and are passed over.
  const auto practice = PitBoxes::Holders(cars, false);
  const auto race = PitBoxes::Holders(cars, true);
  EXPECT_EQ(practice[7], 3);
  EXPECT_EQ(race[7], 5);
  EXPECT_EQ(practice[0], 8);
  EXPECT_EQ(practice[1], PitBoxes::kNoHolder);
}

}  // namespace

namespace {

// The track's locations: grid spot n at x = 10 n, pit spot of group g at
// x = 200 + g, garage spot s of group g at (100 + g, s), the auxiliary
// locations at x = -1000 - n.
class TrackLocations : public TrackLengthStub {
 public:
  std::int32_t GetGridLocation(std::int32_t n, Vector3& position, Vector3& angles) const override {
    Place(position, angles, 10.0f * static_cast<float>(n), 0.0f);
    return 0;
  }
  void GetPitLocation(std::int32_t g, Vector3& position, Vector3& angles) const override {
    Place(position, angles, 200.0f + static_cast<float>(g), 0.0f);
  }
  void GetGarageLocation(std::int32_t g, std::int32_t s, Vector3& position, Vector3& angles) const override {
    Place(position, angles, 100.0f + static_cast<float>(g), static_cast<float>(s));
  }
  void GetAuxLocation(std::int32_t n, Vector3& position, Vector3& angles) const override {
    Place(position, angles, -1000.0f - static_cast<float>(n), 0.0f);
  }

 private:
  // Every spot faces along +z, so even the one at the origin is a spot.
  static void Place(Vector3& position, Vector3& angles, float x, float y) {
    position = Vector3{x, y, 0.0f};
    angles = Vector3{0.0f, 1.0f, 0.0f};
  }
};

// The track scene, noting what is shown and hidden.
class PitBoxScene : public TrackSceneStub {
 public:
  // A later call for the same name overwrites the earlier one, so the map holds the final state of
  // each object and can be compared as a whole.
  void ShowInstance(SceneInstance* instance, bool show) override { shown[instance->name] = show; }
  std::map<std::string, bool> shown;
};

// Members are built from top to bottom and destroyed in reverse. The rules factory is therefore
// registered before the slots of dynMan are made, and spots comes after the groups and boxes it is
// given.
class GridSpotsSessionTest : public StewardFixture {
 protected:
  // The active list is rebuilt only after slots 0 to 2 have their hold state, so that it reflects
  // the change. Those slots then take grid positions 1 to 3, one more than their slot number.
  GridSpotsSessionTest() {
    for (std::int32_t id = 0; id < DynMan::kSlots; ++id) dynMan.GetSlot(id)->SetId(id);
    for (std::int32_t id = 0; id < 3; ++id) dynMan.GetSlot(id)->vehicle.SetHoldState(1, false);
    dynMan.RebuildActiveList();
    for (std::int32_t id = 0; id < 3; ++id) dynMan.GetSlot(id)->Rules().gridPosition = id + 1;
    for (const char* name : {"PDOOR07", "PTENT07", "PITBOX08", "PDOOR08", "PTENT08"}) boxScene.Add(name);
  }
  // Where the car is put, and whether that is on the grid.
  std::pair<float, bool> StartSpotOf(std::int32_t id) {
    Vector3 position;
    Vector3 angles;
    // The x coordinate tells which location was used: 20 is grid spot 2, 101 is the garage of
    // group 1 and -1001 is auxiliary location 1.
    const bool grid = spots.GetStartSpot(*dynMan.GetSlot(id), position, angles);
    return {position.x, grid};
  }

  LinkRegistration<SlotRulesFactory> rulesMaker{rules};
  DynMan dynMan;
  LinkRegistration<DynMan> dynManLink{dynMan};
  TrackLocations locations;
  LinkRegistration<AIDatabaseService> locationsLink{locations};
  PitBoxScene boxScene;
  LinkRegistration<SceneEngineService> boxSceneLink{boxScene};
  PitGroups groups;
  PitBoxes boxes;
  GridSpots spots{steward, groups, boxes};
  LinkRegistration<VehicleRaceControl> spotsLink{spots};
};

TEST_F(GridSpotsSessionTest, CarsStartOnTheGridOrInTheirGarage) {
  game.sessionType = Game::kRace1;
  game.sessionPhase = Steward::kStartLights;
  steward.startType = Steward::kStandingStart;
  dynMan.GetSlot(1)->Rules().eligible = false;
  // Grid positions count from 1 and grid spots from 0, so position 1 stands at x = 0 and position
  // 3 at x = 20.
  EXPECT_EQ(StartSpotOf(0), std::make_pair(0.0f, true));
  EXPECT_EQ(StartSpotOf(2), std::make_pair(20.0f, true));
  const auto [x, grid] = StartSpotOf(1);
  EXPECT_FALSE(grid);
  EXPECT_EQ(x, 100.0f + static_cast<float>(dynMan.GetSlot(1)->pitGroup));

  // The safety car of a rolling start: on the grid's auxiliary spot until a
  // skip is asked for, then in the pit lane.
  Slot& safetyCar = *dynMan.GetSlot(DynMan::kSafetyCarId);
  safetyCar.isSafetyCar = 1;
  game.sessionPhase = Steward::kFormationLap;
  steward.startType = Steward::kRollingStart;
  steward.startLocation = 0;
  // 31 less 30 puts the lap 1 s after its start, early enough for the safety car to stand on the
  // grid.
  clock.clock = 31.0;
  steward.phaseStartTime = 30.0f;
  EXPECT_EQ(StartSpotOf(DynMan::kSafetyCarId), std::make_pair(-1000.0f, true));
  // A skip time that is set counts as a request at once, although 40 is still ahead of the clock
  // at 31.
  steward.skipTime = 40.0f;
  EXPECT_EQ(StartSpotOf(DynMan::kSafetyCarId), std::make_pair(-1001.0f, false));
}

// A client's car missing from the last practice standings (the host sent
// them before it loaded the car) is not taking part in practice there; the
// race that follows still starts it on the grid, for those standings do not
// speak for the race. On the authority the race's own start order stands.
TEST_F(GridSpotsSessionTest, AClientsCarLeftOutOfThePracticeStandingsStartsTheRaceOnTheGrid) {
  struct Case {
    const char* machine;
    std::int32_t networkRole;
    bool raceStartOrderTakesIt;
    bool onGrid;
  };
  const Case cases[] = {
      {"client", 2, true, true},
      {"authority, the start order takes it", 3, true, true},
      {"authority, the start order leaves it out", 3, false, false},
  };
  VehicleRules& car = *rules.Find(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    game.networkRole = c.networkRole;
    game.sessionType = 1;
    game.sessionPhase = Steward::kGreenFlag;
    // The record is shared by all cases, so what the previous case did to its eligibility must be
    // undone first.
    car.ResetForVehicle();
    // The host's practice standings: slots 0 and 2, both scored.
    VehicleMessage standings;
    standings.header = VehicleMessage::MakeHeader(3, 2, 5, 12, 255, 1);
    // The message names slots 0 and 2 only. Slot 1 is left out, and on a client that alone makes
    // its car ineligible.
    standings.WriteU8(0, 2);
    standings.WriteU8(10, 0);
    standings.WriteU8(11, 2);
    steward.ApplyStandingsMessage(standings);
    if (c.networkRole == 2) {
      EXPECT_FALSE(car.eligible);
    }
    // The race: on the authority its start order has decided.
    game.sessionType = Game::kRace1;
    game.sessionPhase = Steward::kStartLights;
    steward.startType = Steward::kStandingStart;
    if (c.networkRole == 3) car.eligible = c.raceStartOrderTakesIt;
    // This runs after the session type has become a race and after the start order has decided.
    // The third case shows that it must not undo a refusal by the authority: that car still goes
    // to the garage.
    for (std::int32_t id = 0; id < 3; ++id) rules.Find(id)->InitSession();
    EXPECT_EQ(StartSpotOf(1).second, c.onGrid);
  }
}

TEST_F(GridSpotsSessionTest, TwoCarsInOneBox) {
  dynMan.GetSlot(0)->pitGroup = 7;
  dynMan.GetSlot(1)->pitGroup = 7;
  // Slot 0 now starts behind slot 1, which has position 2. The two rules for holding a box thus
  // give different cars: slot 0 outside a race and slot 1 in one.
  dynMan.GetSlot(0)->Rules().gridPosition = 3;
  // The boxes look up their scene objects first; the occupancy refresh can then show and hide
  // them.
  boxes.FindObjects();
  boxes.RefreshOccupancy();
  // Door and tent names count from 0: occupied group 7 shows PTENT07 instead of PDOOR07, while box
  // 08 has no car here and keeps its door. The number shown for the same group counts from 1 and
  // reads "08".
  EXPECT_EQ(boxScene.shown, (std::map<std::string, bool>{{"PDOOR07", false}, {"PTENT07", true}, {"PITBOX08", true},
                                                           {"PDOOR08", true}, {"PTENT08", false}}));
  game.sessionType = 1;
  boxes.RefreshNumbers();
  EXPECT_EQ(boxes.BoxNumber(0), "08");
  EXPECT_EQ(boxes.BoxNumber(1), "");
  game.sessionType = Game::kRace1;
  // The number moves only with this call, since a change of session type does not reach the boxes
  // by itself. The former holder ends with an empty text.
  boxes.RefreshNumbers();
  EXPECT_EQ(boxes.BoxNumber(0), "");
  EXPECT_EQ(boxes.BoxNumber(1), "08");
}

// The test makes no call to FindObjects or RefreshNumbers: starting the session has to be enough
// to number the boxes given to the Steward.
TEST_F(GridSpotsSessionTest, TheStewardKeepsTheBoxesOverTheSession) {
  steward.pitGroups = &groups;
  steward.pitBoxes = &boxes;
  dynMan.GetSlot(0)->pitGroup = 7;
  Start(1);
  EXPECT_EQ(boxes.BoxNumber(0), "08");
  steward.Post();
  // After Post a refresh clears the number, although the test leaves slot 0 assigned to group 7.
  steward.RefreshPitBoxNumbers();
  EXPECT_EQ(boxes.BoxNumber(0), "");
}

}  // namespace

// The time is the clock less the start of the phase, 31.5 - 30 = 1.5; both values are exact in
// binary. The fast rolling start counts as rolling too, and whether it is a race follows the
// session type at the moment of the call.
TEST_F(GridSpotsSessionTest, TheRaceStartTellsTheStartTypeAndTheTimeSinceThePhaseBegan) {
  game.sessionType = Game::kRace1;
  game.sessionPhase = Steward::kStartLights;
  steward.startType = Steward::kStandingStart;
  clock.clock = 31.5;
  steward.phaseStartTime = 30.0f;
  RaceStartState s = spots.RaceStart();
  EXPECT_TRUE(s.race);
  EXPECT_FALSE(s.rolling);
  EXPECT_EQ(s.phase, Steward::kStartLights);
  EXPECT_DOUBLE_EQ(s.sincePhaseStart, 1.5);
  steward.startType = Steward::kFastRollingStart;
  EXPECT_TRUE(spots.RaceStart().rolling);
  game.sessionType = 1;
  EXPECT_FALSE(spots.RaceStart().race);
}
