// Game's sessions against recording stand-ins of race control, the vehicles,
// the player file and the network.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/services/ai.h"
#include "app/services/camera.h"
#include "app/services/net.h"
#include "app/services/profile.h"
#include "app/services/racecontrol.h"
#include "app/services/scene.h"
#include "app/services/ui.h"
#include "app/services/vehicles.h"
#include "app/services/world.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "standinmodules.h"
#include "tempfolder.h"

namespace {

using Calls = std::vector<std::string>;

// Commands are added as text to a list shared with the other recorders, while values per slot go
// into maps. Tests can so compare the order of calls and the final positions separately; SetPlace,
// SetStartPosition and ResetTiming do not show up in the call list.
class RecordingSteward : public StewardService {
 public:
  explicit RecordingSteward(Calls& calls) : StewardService("Steward"), calls_(calls) {}
  void StoreSessionHistory() override { calls_.emplace_back("StoreSessionHistory"); }
  void OrderVehiclesForStart(std::int32_t order) override {
    calls_.push_back("OrderVehiclesForStart " + std::to_string(order));
  }
  void RenumberPlaces() override { calls_.emplace_back("RenumberPlaces"); }
  void WriteDriverResults() override { calls_.emplace_back("WriteDriverResults"); }
  void DropStartRecord() override { calls_.emplace_back("DropStartRecord"); }
  void ClearPhaseHandlingFlag() override { calls_.emplace_back("ClearPhaseHandlingFlag"); }
  void UpdateCautionLights() override { calls_.emplace_back("UpdateCautionLights"); }
  std::int32_t StartType() const override { return startType; }
  // at() throws for a slot without an entry, so a test that makes the game read start positions
  // must fill them in for its active slots.
  std::int32_t GetStartPosition(std::int32_t slot) const override { return startPositions.at(slot); }
  void SetStartPosition(std::int32_t slot, std::int32_t position) override { startPositions[slot] = position; }
  void SetPlace(std::int32_t slot, std::int32_t place) override { places[slot] = place; }
  void ResetTiming(std::int32_t slot) override { timingReset.push_back(slot); }

  std::int32_t startType = 0;
  std::map<std::int32_t, std::int32_t> startPositions;
  std::map<std::int32_t, std::int32_t> places;
  std::vector<std::int32_t> timingReset;

 private:
  // A reference to the fixture's list rather than a list of its own: this is what gives calls to
  // different services one common order. The list must outlive the recorder.
  Calls& calls_;
};

class RecordingDynMan : public DynManService {
 public:
  explicit RecordingDynMan(Calls& calls) : DynManService("DynMan"), calls_(calls) {}
  std::int32_t ActiveSlotCount() const override { return static_cast<std::int32_t>(active.size()); }
  // Takes an index into the active list, not a slot number: with active {2, 5, 7, 9}, index 1
  // gives slot 5.
  std::int32_t ActiveSlot(std::int32_t n) const override { return active.at(static_cast<std::size_t>(n)); }
  // A slot without an entry reports kind 0, so tests need to list only the cars that differ.
  std::int32_t ControlKind(std::int32_t slot) const override { return kinds.count(slot) ? kinds.at(slot) : 0; }
  void ReturnToStartSpot(std::int32_t slot, bool force) override {
    // The flag becomes a suffix, so a forced return of slot 1 reads "ReturnToStartSpot 1 force"
    // and an unforced one ends after the number.
    calls_.push_back("ReturnToStartSpot " + std::to_string(slot) + (force ? " force" : ""));
  }
  bool IsInGarageSpot(std::int32_t slot) const override { return inGarage.count(slot) != 0; }
  void AssignGarageLocation(std::int32_t slot) override { calls_.push_back("AssignGarageLocation " + std::to_string(slot)); }
  void BeginSafetyCarRun(bool flag) override { calls_.push_back(std::string("BeginSafetyCarRun ") + (flag ? "1" : "0")); }
  void SetSafetyCarRunActive(bool active) override {
    calls_.push_back(std::string("SetSafetyCarRunActive ") + (active ? "1" : "0"));
  }

  std::vector<std::int32_t> active;
  std::map<std::int32_t, std::int32_t> kinds;
  std::map<std::int32_t, bool> inGarage;

 private:
  Calls& calls_;
};

class RecordingPlayerFile : public PlayerFileService {
 public:
  explicit RecordingPlayerFile(Calls& calls) : PlayerFileService("PlayerFile"), calls_(calls) {}
  std::int32_t GetSettingsType() const override { return settingsType; }
  SessionSwitches GetSessionSwitches() const override { return switches; }
  bool ReconTimerShown() const override { return reconTimer; }
  void RecordSessionResult() override { calls_.emplace_back("RecordSessionResult"); }
  void LoadRaceLengths() override { calls_.emplace_back("LoadRaceLengths"); }
  void UpdateCareerTrackStats() override { calls_.emplace_back("UpdateCareerTrackStats"); }

  // With 2 the session switches below decide what is skipped; the skip test uses 4 for a
  // championship, where they have no effect.
  std::int32_t settingsType = 2;
  SessionSwitches switches;
  // Governs the formation lap announcement; with false no message is expected.
  bool reconTimer = true;

 private:
  Calls& calls_;
};

class RecordingNetComm : public NetCommService {
 public:
  explicit RecordingNetComm(Calls& calls) : NetCommService("NetComm"), calls_(calls) {}
  int GetState() override { return state; }
  void SendStartingOrder() override { calls_.emplace_back("SendStartingOrder"); }
  void ApplyServerStartingOrder() override { calls_.emplace_back("ApplyServerStartingOrder"); }
  void ApplyServerSetupRules() override { calls_.emplace_back("ApplyServerSetupRules"); }
  // The tests use 0 for offline, 1 for a host and 3 for a client. This is separate from
  // game.networkRole, which a test has to set as well when it plays a client.
  int state = 0;

 private:
  Calls& calls_;
};

// Bundles the recorders that need little or no scripted state, so the fixture can build them from
// one reference to the call list. Each nested recorder keeps that same reference.
class RecordingOthers {
 public:
  explicit RecordingOthers(Calls& calls)
      : replay(calls), weather(calls), vidMan(calls), onScreen(calls), ai(calls) {}

  struct Replay : ReplayService {
    explicit Replay(Calls& c) : ReplayService("Replay"), calls(c) {}
    // to_string turns the bool into a number, so an unforced save is recorded as
    // "SaveSessionReplay 0".
    void SaveSessionReplay(bool forced) override { calls.push_back("SaveSessionReplay " + std::to_string(forced)); }
    Calls& calls;
  } replay;
  struct Weather : WeatherService {
    explicit Weather(Calls& c) : calls(c) {}
    void ClearWeekendFlags() override { calls.emplace_back("ClearWeekendFlags"); }
    Calls& calls;
  } weather;
  struct VidMan : VidManService {
    explicit VidMan(Calls& c) : VidManService("VidMan"), calls(c) {}
    // to_string writes a double with six decimals, which is why a clock set to zero is expected as
    // "0.000000".
    void SetSessionClock(double seconds) override { calls.push_back("SetSessionClock " + std::to_string(seconds)); }
    Calls& calls;
  } vidMan;
  struct OnScreen : OnScreenService {
    explicit OnScreen(Calls& c) : OnScreenService("OnScreen"), calls(c) {}
    void AddMessage(const char* text, std::int32_t level, std::uint32_t colour) override {
      char line[128];
      // The colour is padded to eight hex digits, so 0x01020304 keeps its leading zero and reads
      // "01020304". A text too long for the buffer is cut off, not written past its end.
      std::snprintf(line, sizeof line, "AddMessage %s %d %08X", text, level, colour);
      calls.push_back(line);
    }
    Calls& calls;
  } onScreen;
  struct AI : AIDatabaseService {
    explicit AI(Calls& c) : calls(c) {}
    void ResetPathState(std::int32_t slot, std::int32_t start) override {
      calls.push_back("ResetPathState " + std::to_string(slot) + " " + std::to_string(start));
    }
    Calls& calls;
  } ai;
};

// Puts the global game into a running first practice and routes its services to recorders that
// write into one call list. A test changes the state it cares about, calls the game, and then
// compares what was recorded.
class GameSessionTest : public ::testing::Test {
 protected:
  GameSessionTest() : steward(calls), dynMan(calls), playerFile(calls), netComm(calls), others(calls) {
    // The game object is global and keeps what an earlier test left in it, so the fields these
    // tests depend on are set again for each test.
    game.state = Game::kRun;
    game.sessionType = Game::kPractice1;
    game.sessionPhase = 0;
    // With role 3 the game orders the start itself. Tests set 2 to take that authority away.
    game.networkRole = 3;
  }
  void SetUp() override {
    trace.Close();
    trace.SetLogFolder(logs.folder());
    trace.ParseCommandLine("trace=2");
  }
  void TearDown() override { trace.Close(); }

  // The calls recorded since the last look, which are then forgotten.
  Calls Take() {
    Calls taken;
    // Swapping empties the shared list in place, so the recorders' references to it stay valid and
    // the next Take returns only newer calls.
    taken.swap(calls);
    return taken;
  }
  // Looks for an exact text and leaves the list as it is, unlike Take, so several checks can
  // follow one another.
  bool Called(const std::string& call) const {
    for (const std::string& c : calls)
      if (c == call) return true;
    return false;
  }

  TempFolder logs;
  StandInModules standIns;  // every other module; ours replace some of them
  // Must stay above the recorders: members are built in declaration order and destroyed in
  // reverse, so the list exists for as long as they refer to it.
  Calls calls;
  RecordingSteward steward;
  RecordingDynMan dynMan;
  RecordingPlayerFile playerFile;
  RecordingNetComm netComm;
  RecordingOthers others;

 private:
  LinkRegistration<StewardService> stewardLink_{steward};
  LinkRegistration<DynManService> dynManLink_{dynMan};
  LinkRegistration<PlayerFileService> playerFileLink_{playerFile};
  LinkRegistration<NetCommService> netCommLink_{netComm};
  LinkRegistration<ReplayService> replayLink_{others.replay};
  LinkRegistration<WeatherService> weatherLink_{others.weather};
  LinkRegistration<VidManService> vidManLink_{others.vidMan};
  LinkRegistration<OnScreenService> onScreenLink_{others.onScreen};
  LinkRegistration<AIDatabaseService> aiLink_{others.ai};
};

TEST(SessionNameTest, BothFormsAndUnknownTypes) {
  struct Case {
    std::int32_t type;
    const char* display;
    const char* key;
  };
  // The two forms differ in more than the space: the first qualifying and the first race have no
  // number in their key, so type 5 gives "Qualify" but type 6 gives "Qualify2". The values 14 and
  // -1 lie just outside the valid range 0 to 13.
  const Case cases[] = {
      {0, "Test Day", "TestDay"}, {1, "Practice 1", "Practice1"}, {4, "Practice 4", "Practice4"},
      {5, "Qualify 1", "Qualify"}, {6, "Qualify 2", "Qualify2"},   {9, "Warmup", "Warmup"},
      {10, "Race 1", "Race"},      {13, "Race 4", "Race4"},         {14, "Unknown", "Unknown"},
      {-1, "Unknown", "Unknown"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(SessionName(c.type, true), c.display) << c.type;
    EXPECT_STREQ(SessionName(c.type, false), c.key) << c.type;
  }
}

TEST_F(GameSessionTest, OfflinePracticeToQualifyingRenumbersPlacesInsteadOfRecording) {
  // Starts from a phase other than 0, so the check below proves that changing the session resets
  // it.
  game.sessionPhase = 2;
  game.SetSession(Game::kQualify1);
  EXPECT_EQ(game.sessionType, Game::kQualify1);
  EXPECT_EQ(game.sessionPhase, 0);
  // Compares the full list, so order counts: the old session is saved before its history is
  // stored, and only then is the new one prepared. No cars are active, which is why no returns to
  // start spots appear.
  EXPECT_EQ(Take(), (Calls{"SaveSessionReplay 0", "WriteDriverResults", "UpdateCareerTrackStats",
                           "StoreSessionHistory", "RenumberPlaces",
                           // the phase goes back to 0 (a running session returns the cars)
                           "ClearPhaseHandlingFlag", "UpdateCautionLights", "OrderVehiclesForStart -1",
                           "LoadRaceLengths", "SetSessionClock 0.000000"}));
}

TEST_F(GameSessionTest, OfflineQualifyingToRaceRecordsTheResultAndCompactsTheGrid) {
  game.sessionType = Game::kQualify1;
  dynMan.active = {2, 5, 7, 9};
  // Slots 2 and 9 tie on 7 and there are gaps around the tie. Slot 5 becomes 1, slot 2 becomes 2,
  // slot 9 becomes 3 and slot 7 becomes 4.
  steward.startPositions = {{2, 7}, {5, 3}, {7, 12}, {9, 7}};
  game.SetSession(Game::kRace1);
  const Calls made = Take();
  EXPECT_NE(std::find(made.begin(), made.end(), "RecordSessionResult"), made.end());
  EXPECT_EQ(std::find(made.begin(), made.end(), "RenumberPlaces"), made.end());
  // Places 3, 7, 7 and 12 close up to 1..4, the tied pair ordered by slot.
  EXPECT_EQ(steward.startPositions, (std::map<std::int32_t, std::int32_t>{{2, 2}, {5, 1}, {7, 4}, {9, 3}}));
  EXPECT_EQ(steward.places, steward.startPositions);
}

TEST_F(GameSessionTest, WhichChangesRenumberAndWhichRecord) {
  struct Case {
    std::int32_t from, to;
    bool renumbers, records;
  };
  // Leaving practice for another practice or qualifying renumbers, and leaving a qualifying or
  // race for a later session type or a new weekend's practice 1 records. Test day to qualifying,
  // practice to warmup, and warmup to race do neither.
  const Case cases[] = {
      {1, 2, true, false},   {3, 4, true, false},   {4, 5, true, false},  {0, 5, false, false},
      {1, 9, false, false},  {5, 6, false, true},   {9, 10, false, false}, {10, 11, false, true},
      {13, 1, false, true},  {8, 2, true, false},  // a practice after qualifying renumbers
  };
  for (const Case& c : cases) {
    // Written directly, because going through SetSession would add calls of its own to the list.
    game.sessionType = c.from;
    game.SetSession(c.to);
    const Calls made = Take();
    const auto has = [&made](const char* call) { return std::find(made.begin(), made.end(), call) != made.end(); };
    EXPECT_EQ(has("RenumberPlaces"), c.renumbers) << c.from << " -> " << c.to;
    EXPECT_EQ(has("RecordSessionResult"), c.records) << c.from << " -> " << c.to;
    // The setup rules are applied when the new session is a test day or a practice, types 0 to 4,
    // whatever the old one was.
    EXPECT_EQ(has("ApplyServerSetupRules"), c.to < 5) << c.to;
  }
}

TEST_F(GameSessionTest, PracticeOneStartsAWeekendAndOnlyTheAuthorityOrdersTheStart) {
  game.sessionType = Game::kTestDay;
  // Role 2 does not have authority over the start, so the ordering call must be missing at the
  // end.
  game.networkRole = 2;
  game.SetSession(Game::kPractice1);
  // Slots 0 to 103 make 104 resets; the safety car uses slot 104.
  EXPECT_EQ(steward.timingReset.size(), 104u);
  EXPECT_EQ(steward.timingReset.back(), 103);  // never the safety car's slot
  EXPECT_TRUE(Called("ClearWeekendFlags"));
  EXPECT_FALSE(Called("OrderVehiclesForStart -1"));
}

TEST_F(GameSessionTest, ResultsAreSavedOnlyWhileASessionIsLoaded) {
  // In these states nothing at all may be recorded, not even part of the save.
  for (const std::int32_t state : {Game::kSetup, Game::kInit, Game::kPost}) {
    game.state = state;
    game.SaveSessionResults();
    EXPECT_TRUE(Take().empty()) << state;
  }
  game.state = Game::kRestart;
  game.SaveSessionResults();
  EXPECT_EQ(Take(), (Calls{"SaveSessionReplay 0", "WriteDriverResults", "UpdateCareerTrackStats"}));
}

TEST_F(GameSessionTest, HostSendsTheStartingOrderAndClientAppliesTheHosts) {
  dynMan.active = {0, 3};
  // The positions are already 1 and 2 without gaps, so compaction leaves them alone and the places
  // must come out the same.
  steward.startPositions = {{0, 2}, {3, 1}};
  netComm.state = 1;
  game.sessionType = Game::kWarmup;
  game.SetSession(Game::kRace1);
  Calls made = Take();
  // Counts single calls instead of comparing the whole list, so a step done twice fails as well as
  // one left out.
  EXPECT_EQ(std::count(made.begin(), made.end(), "StoreSessionHistory"), 1);
  EXPECT_EQ(std::count(made.begin(), made.end(), "OrderVehiclesForStart -1"), 1);
  EXPECT_EQ(std::count(made.begin(), made.end(), "SendStartingOrder"), 1);
  EXPECT_EQ(std::count(made.begin(), made.end(), "AssignGarageLocation 3"), 1);
  EXPECT_EQ(steward.places, (std::map<std::int32_t, std::int32_t>{{0, 2}, {3, 1}}));
  EXPECT_NE(ReadWholeFile(logs / "trace.txt").find("Multiplayer mode: setting vehicle places for RACE"),
            std::string::npos);

  // Becoming a client takes both values: the connection state and the role without authority.
  netComm.state = 3;
  game.networkRole = 2;
  // The host half left the game in the race, so it goes back to the warmup to make the same change
  // again.
  game.sessionType = Game::kWarmup;
  game.SetSession(Game::kRace1);
  made = Take();
  EXPECT_EQ(std::count(made.begin(), made.end(), "StoreSessionHistory"), 0);
  EXPECT_EQ(std::count(made.begin(), made.end(), "OrderVehiclesForStart -1"), 0);
  // The client neither stores history nor orders the cars itself; it takes over the order from the
  // host.
  EXPECT_EQ(std::count(made.begin(), made.end(), "ApplyServerStartingOrder"), 1);
  EXPECT_EQ(std::count(made.begin(), made.end(), "RecordSessionResult"), 0);
}

TEST_F(GameSessionTest, PhaseWhileNotRunningOnlyStoresAndUpdatesTheLights) {
  game.state = Game::kInit;
  // An active car is present to show that it is neither returned nor given a new path state while
  // the game is not running.
  dynMan.active = {1};
  game.SetSessionPhase(3);
  EXPECT_EQ(game.sessionPhase, 3);
  // Dropping the start record belongs to phase 3; the change to phase 1 below does not do it.
  EXPECT_EQ(Take(), (Calls{"DropStartRecord", "ClearPhaseHandlingFlag", "UpdateCautionLights"}));
  game.SetSessionPhase(1);
  EXPECT_EQ(Take(), (Calls{"ClearPhaseHandlingFlag", "UpdateCautionLights"}));
}

TEST_F(GameSessionTest, PhasesReturnTheCarsToTheirStartSpots) {
  dynMan.active = {1, 4};
  // Both cars stand in their garage spots and differ only in control kind, so the kind alone
  // explains why slot 1 is forced and slot 4 is not.
  dynMan.kinds = {{1, 1}, {4, 0}};
  dynMan.inGarage = {{1, true}, {4, true}};
  for (const std::int32_t phase : {0, 2, 4}) {
    game.SetSessionPhase(phase);
    const Calls made = Take();
    // Only the computer-driven car is told that it stands in its garage spot.
    EXPECT_NE(std::find(made.begin(), made.end(), "ReturnToStartSpot 1 force"), made.end()) << phase;
    EXPECT_NE(std::find(made.begin(), made.end(), "ReturnToStartSpot 4"), made.end()) << phase;
  }
  // These phases leave the cars where they are, so no return may be recorded for either of them.
  for (const std::int32_t phase : {1, 5, 7}) {
    game.SetSessionPhase(phase);
    for (const std::string& call : Take()) EXPECT_EQ(call.find("ReturnToStartSpot"), std::string::npos) << phase;
  }
}

TEST_F(GameSessionTest, FormationLapBehindTheSafetyCar) {
  dynMan.active = {0};
  // Start type 2 brings out the safety car; type 1, at the end of the test, does not.
  steward.startType = 2;
  game.SetSessionPhase(3);
  // The active car's path is reset before the safety car in slot 104 is started, and the car
  // returns to its spot only after the run is marked active.
  EXPECT_EQ(Take(), (Calls{"DropStartRecord", "ClearPhaseHandlingFlag", "AddMessage Begin Formation Lap 3 01020304",
                           "ResetPathState 0 -1", "BeginSafetyCarRun 0", "ResetPathState 104 -1",
                           "SetSafetyCarRunActive 1", "ReturnToStartSpot 0", "UpdateCautionLights"}));

  // A client only sets the run's flag; without the recon timer nothing is announced.
  game.networkRole = 2;
  playerFile.reconTimer = false;
  game.SetSessionPhase(3);
  EXPECT_EQ(Take(), (Calls{"DropStartRecord", "ClearPhaseHandlingFlag", "ResetPathState 0 -1",
                           "SetSafetyCarRunActive 1", "ReturnToStartSpot 0", "UpdateCautionLights"}));

  steward.startType = 1;
  game.SetSessionPhase(3);
  // The shared part of the name catches both BeginSafetyCarRun and SetSafetyCarRunActive.
  for (const std::string& call : Take()) EXPECT_EQ(call.find("SafetyCar"), std::string::npos);
}

TEST_F(GameSessionTest, SkippedSessions) {
  using Switches = PlayerFileService::SessionSwitches;
  struct Case {
    const char* what;
    Switches switches;
    int netState;
    std::int32_t settingsType;
    std::vector<std::int32_t> skipped;  // of the types 0..13
  };
  const Switches defaults;  // practice 1, one qualifying, no warm-up, one race
  // No practice, qualifying or warmup, but still one race.
  const Switches none{{false, false, false, false}, 0, false, 1};
  const Switches full{{true, true, true, true}, 4, true, 4};
  // With two qualifyings and three races, types 5 and 6 and types 10 to 12 stay, so 7, 8 and 13
  // are skipped. Type 0 is not skipped in any case, and type 10 stays even with a race count of 0.
  const Case cases[] = {
      {"defaults", defaults, 0, 2, {2, 3, 4, 6, 7, 8, 9, 11, 12, 13}},
      {"everything on", full, 0, 2, {}},
      {"championship skips nothing", none, 0, 4, {}},
      {"offline weekend without practice and qualifying", none, 0, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13}},
      {"host keeps the warm-up then", none, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13}},
      {"client does not", none, 3, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13}},
      {"two qualifyings, three races", {{true, false, false, false}, 2, true, 3}, 0, 2, {2, 3, 4, 7, 8, 13}},
      {"the first race is never skipped", {{true, false, false, false}, 1, false, 0}, 0, 2,
       {2, 3, 4, 6, 7, 8, 9, 11, 12, 13}},
  };
  for (const Case& c : cases) {
    playerFile.switches = c.switches;
    playerFile.settingsType = c.settingsType;
    netComm.state = c.netState;
    std::vector<std::int32_t> skipped;
    for (std::int32_t type = 0; type <= 13; ++type) {
      // Set directly so that each type is judged by itself, without the side effects of a session
      // change.
      game.sessionType = type;
      if (game.IsSessionSkipped()) skipped.push_back(type);
    }
    EXPECT_EQ(skipped, c.skipped) << c.what;
  }
}

}  // namespace
