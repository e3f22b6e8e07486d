// Race control's answers through the links the lower subsystems read, each
// against the plain answer the same link gives without race control: the
// career's session result, the cars' session phase and garages, the plugin
// feed's sector flags, the slot's view of its rules record, the run state a
// car starts again from its start spot and the local player's planned stop
// at a sector line.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <string>

#include "app/game.h"
#include "foundation/base/link.h"
#include "profile/career/career.h"
#include "profile/career/careerlinks.h"
#include "profile/links/profileplayerfilelinks.h"
#include "profile/playerfile/playerfile.h"
#include "profile/session/sessioncar.h"
#include "racecontrol/gridfigures/gridfigures.h"
#include "racecontrol/grid/gridspots.h"
#include "racecontrol/grid/pitboxes.h"
#include "racecontrol/grid/pitgroups.h"
#include "racecontrol/pitstops/pitstopstate.h"
#include "racecontrol/pitstops/pitstopstatefactory.h"
#include "racecontrol/pluginfeed/pluginstandings.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/scoring/racecontrolplayerfilelinks.h"
#include "racecontrol/sectors/lapsectors.h"
#include "racecontrol/session/racesessionslots.h"
#include "racecontrol/timing/stewardrulesservices.h"
#include "racecontrolrig.h"
#include "tempfolder.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/slots/slot.h"

namespace {

// The rivals' slots are neither adjacent nor equal to their places, so an answer that mixes up
// slot numbers and places shows.
constexpr std::int32_t kPlayer = 0;
constexpr std::int32_t kRivals[] = {4, 9};

// The player drove the whole session.
class PlayerDroveItAll : public CareerLinks {
 public:
  void DrivingAmounts(const SessionCar&, float& player, float& computer) override {
    player = 1.0f;
    computer = 0.0f;
  }
};

// A race of the local player (slot 0, in the lead) and two computer cars,
// with race control's rules and pit records made for every slot.
class RaceControlLinks : public ::testing::Test, protected RaceControlRig {
 protected:
  RaceControlLinks() {
    // Kept in the order state, session type, phase, which the destructor relies on when it puts
    // the values back.
    saved_ = {game.state, game.sessionType, game.sessionPhase};
    game.state = Game::kRestart;
    game.sessionType = Game::kRace1;
    game.sessionPhase = Steward::kGreenFlag;
    for (std::int32_t id = 0; id < DynMan::kSlots; ++id) dynMan.GetSlot(id)->SetId(id);
    dynMan.GetSlot(kPlayer)->vehicle.SetHoldState(SessionCar::kLocalPlayer, false);
    for (const std::int32_t id : kRivals) {
      dynMan.GetSlot(id)->vehicle.SetHoldState(1, false);
    }
    // The list is rebuilt after the hold states are set, so that it is made from the three cars of
    // this race.
    dynMan.RebuildActiveList();
    dynMan.SetPlayerVehicle(kPlayer);
    dynMan.playerPresent = true;
    std::int32_t place = 1;
    // Places follow the order of this list: the player is first, slot 4 second and slot 9 third.
    for (const std::int32_t id : {kPlayer, kRivals[0], kRivals[1]}) dynMan.GetSlot(id)->Rules().place = place++;
  }
  ~RaceControlLinks() override {
    game.state = saved_[0];
    game.sessionType = saved_[1];
    game.sessionPhase = saved_[2];
  }
  VehicleRules& PlayerRules() { return *rules.Find(kPlayer); }

  // The factories and their links are declared before dynMan because members are built in that
  // order: the slots find them while they are being made. They also outlive the slots on the way
  // down.
  PitStopStateFactory pits{steward};
  LinkRegistration<SlotRulesFactory> rulesMaker{rules};
  LinkRegistration<SlotPitFactory> pitMaker{pits};
  LinkRegistration<PitStopStateFactory> pitFinder{pits};
  DynMan dynMan;
  LinkRegistration<DynMan> dynManLink{dynMan};

 private:
  std::array<std::int32_t, 3> saved_{};
};

// The money a saved career file holds; -1 when it has none.
std::int64_t SavedMoney(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  // Searching backwards from position 0 matches only at the start of a line, and the 6 characters
  // skipped are the key and its equals sign. A file that cannot be opened gives no lines and so
  // ends in -1.
  while (std::getline(in, line))
    if (line.rfind("Money=", 0) == 0) return std::stoll(line.substr(6));
  return -1;
}

// The award needs both race control's links and an ended session. Without either, recording the
// result must leave the money as it was.
TEST_F(RaceControlLinks, AFinishedRaceGivesTheCareerItsAwardInTheSavedFile) {
  TempFolder folder;
  PlayerFile playerFile;
  playerFile.settingsType.value = kModeQuickRace;
  Career career{playerFile};
  PlayerDroveItAll driven;
  RaceSessionSlots slots{dynMan, steward};
  LinkRegistration<PlayerFileItems> itemsLink{playerFile};
  LinkRegistration<SessionSlots> slotsLink{slots};
  LinkRegistration<CareerLinks> drivenLink{driven};
  struct Case {
    const char* name;
    bool raceControl;  // race control's player-file links, or the profile's alone
    bool chequered;    // the Steward ended the session
    bool awarded;
  };
  const Case cases[] = {
      {"race control, the flag shown", true, true, true},
      {"race control, the race still running", true, false, false},
      {"no race control", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A session of its own for each case.
    Steward session;
    // Each case begins under green, so a session ended in the case before does not carry over.
    game.sessionPhase = Steward::kGreenFlag;
    if (c.chequered) session.EnterPhase(Steward::kSessionOver);
    RaceControlPlayerFileLinks raceLinks{career, session};
    ProfilePlayerFileLinks profileLinks{career};
    // The cast gives both branches one base type, so the reference binds to the chosen object
    // itself.
    PlayerFileLinks& links = c.raceControl ? static_cast<PlayerFileLinks&>(raceLinks) : profileLinks;
    LinkRegistration<PlayerFileLinks> linksLink{links};
    // The career is shared by the cases and keeps the first award, so each case compares with its
    // own starting sum.
    const std::int32_t before = career.Money;
    playerFile.RecordSessionResult();
    EXPECT_EQ(career.Money > before, c.awarded) << career.Money << " after " << before;
    const std::string path = folder.path() + std::string("/") + c.name + ".cch";
    ASSERT_TRUE(career.Save(path));
    // The file is read back in each case, so the sum saved is checked whether or not an award was
    // paid.
    EXPECT_EQ(SavedMoney(path), career.Money);
  }
}

TEST_F(RaceControlLinks, TheCarsReadTheSessionPhaseAndGridGaragesOfTheSteward) {
  PitGroups groups;
  PitBoxes boxes;
  GridSpots raceControl{steward, groups, boxes};
  VehicleRaceControl plain;
  // This setting is what makes race control answer yes for the grid garages; the plain link
  // answers no in spite of it.
  steward.pitOrderByQualifying = true;
  struct Case {
    const char* name;
    VehicleRaceControl* race;
    std::int32_t phase;
    bool gridGarages;
  };
  const Case cases[] = {
      {"race control, formation lap", &raceControl, Steward::kFormationLap, true},
      {"race control, grid walk", &raceControl, Steward::kGridWalkthrough, true},
      {"plain", &plain, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The plain link answers 5 whatever the game says, so its case puts the game on the formation
    // lap to show that it is not read.
    game.sessionPhase = c.phase == 5 ? Steward::kFormationLap : c.phase;
    LinkRegistration<VehicleRaceControl> link{*c.race};
    EXPECT_EQ(Linked<VehicleRaceControl>().SessionPhase(), c.phase);
    EXPECT_EQ(Linked<VehicleRaceControl>().GridGarages(), c.gridGarages);
  }
}

TEST_F(RaceControlLinks, TheCarsReadTheRunRulesTheStewardKeeps) {
  PitGroups groups;
  PitBoxes boxes;
  GridSpots raceControl{steward, groups, boxes};
  // The values are set after GridSpots was built, so the link must read them from the steward when
  // asked.
  steward.singleRunMode = true;
  steward.stuckTimeLimit = 25.0f;
  steward.pitApproachDistance = 4.5f;
  LinkRegistration<VehicleRaceControl> link{raceControl};
  EXPECT_TRUE(Linked<VehicleRaceControl>().SingleRunMode());
  EXPECT_FLOAT_EQ(Linked<VehicleRaceControl>().StuckTimeLimit(), 25.0f);
  EXPECT_FLOAT_EQ(Linked<VehicleRaceControl>().PitApproachDistance(), 4.5f);
}

// A car put back on its start spot starts a new run: its rules record's
// conduct so far is over in every session, and outside races the lap it was
// on no longer counts. Before, the link reset nothing and the player's
// track cuts and contact followed the car onto its spot.
TEST_F(RaceControlLinks, ACarPutBackOnItsStartSpotStartsANewRunInItsRulesRecord) {
  PitGroups groups;
  PitBoxes boxes;
  GridSpots raceControl{steward, groups, boxes};
  LinkRegistration<VehicleRaceControl> link{raceControl};
  struct Case {
    const char* name;
    std::int32_t session;
    std::int32_t slot;
    std::int32_t lapValidity;
    float lastLapTime;
  };
  const Case cases[] = {
      {"race, the player's car", Game::kRace1, kPlayer, VehicleRules::kLapCounts, 95.0f},
      {"race, a computer car", Game::kRace1, kRivals[0], VehicleRules::kLapCounts, 95.0f},
      {"practice, the player's car", Game::kPractice1, kPlayer, VehicleRules::kLapDoesNotCount, -1.0f},
      {"practice, a computer car", Game::kPractice1, kRivals[1], VehicleRules::kLapDoesNotCount, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same call behaves differently by session, and the type is read from the game at that
    // moment.
    game.sessionType = c.session;
    Slot& slot = *dynMan.GetSlot(c.slot);
    VehicleRules& record = *rules.Find(c.slot);
    record.lapValidity = VehicleRules::kLapCounts;
    record.lastLapTime = 95.0f;
    // The record is filled with the traces of a run, each different from its cleared value, so a
    // field that is not reset fails its check.
    record.trackCuts = 3;
    record.inPitLane = true;
    record.cautionLap = true;
    record.contactSlot = kRivals[1];
    // The slot only reaches the rules record through the race control link registered above.
    slot.ReturnToStartSpot(true);
    EXPECT_EQ(record.trackCuts, 0);
    EXPECT_FALSE(record.inPitLane);
    EXPECT_FALSE(record.cautionLap);
    EXPECT_EQ(record.contactSlot, -1);
    // A race keeps the lap valid and the last time of 95 s; in practice the lap is struck and the
    // time becomes -1, meaning none.
    EXPECT_EQ(record.lapValidity, c.lapValidity);
    EXPECT_FLOAT_EQ(record.lastLapTime, c.lastLapTime);
  }
}

TEST_F(RaceControlLinks, ThePluginFeedShowsTheSectorFlagsOfTheTrackSegments) {
  steward.segmentEnds = {200.0f, 400.0f, 600.0f, 800.0f, 1000.0f, 1200.0f};
  LapSectors sectors{steward.segmentEnds};
  sectors.Build(1200.0f, 400.0f, 800.0f, 0.0f);
  // The steward only points at this local object, which is why the pointer is cleared at the end
  // of the test, before the object goes.
  steward.lapSectors = &sectors;
  // One flag for each segment, all set to 2, so each sector must show 2 whichever segments it is
  // made of.
  steward.segmentFlags.assign(steward.segmentEnds.size(), 2);
  PluginStandings raceControl{steward, rules};
  PluginRaceControl plain;
  struct Case {
    const char* name;
    PluginRaceControl* feed;
    std::int32_t flag;
  };
  const Case cases[] = {{"race control", &raceControl, 2}, {"plain", &plain, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkRegistration<PluginRaceControl> link{*c.feed};
    const PluginSessionState state = Linked<PluginRaceControl>().Session();
    for (const std::int32_t flag : state.sectorFlags) EXPECT_EQ(flag, c.flag);
  }
  steward.lapSectors = nullptr;
}

// The career counts the laps a car led from race control's lap records (the
// place each lap was completed in); a car with a plain record led none.
TEST_F(RaceControlLinks, TheLapsLedComeFromTheLapRecordsPlaces) {
  VehicleRules& record = PlayerRules();
  record.InitSession();
  // First place was held on three of the five laps. With only two laps counted, the laps after
  // them must not add to the total and one remains.
  const std::int8_t places[] = {1, 2, 1, 1, 3};
  for (std::int32_t lap = 0; lap < 5; ++lap) {
    LapRecord entry;
    entry.place = places[lap];
    record.SetLapRecord(lap, entry);
  }
  CarRules plain;
  struct Case {
    const char* name;
    CarRules* rules;
    std::int32_t completed;
    std::int32_t led;
  };
  const Case cases[] = {{"race control, five laps", &record, 5, 3},
                        {"race control, two laps counted", &record, 2, 1},
                        {"plain", &plain, 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionCar car(*c.rules);
    // The completed laps limit how far the records are read, though all five exist.
    car.completedLaps = c.completed;
    EXPECT_EQ(LapsLed(car), c.led);
  }
}

TEST_F(RaceControlLinks, TheSlotReadsItsRulesRecordsPenaltiesLapsAndStops) {
  VehicleRules& record = PlayerRules();
  record.InitSession();
  // Only the first three entries are in force: two drive-throughs and a stop/go. The stale fourth
  // one would make the count 3.
  record.penaltyCount = 3;
  record.penalties[0].kind = PenaltyEntry::kDriveThru;
  record.penalties[1].kind = PenaltyEntry::kStopGo;
  record.penalties[2].kind = PenaltyEntry::kDriveThru;
  record.penalties[3].kind = PenaltyEntry::kDriveThru;  // beyond the count
  record.pitStops = 2;
  SlotRules plain;
  LapRecord lap;
  lap.lapTime = 91.5f;
  struct Case {
    const char* name;
    SlotRules* rules;
    std::int32_t driveThrus;
    std::int32_t parcFermeCount;
    float lapTime;
  };
  const Case cases[] = {{"race control", &dynMan.GetSlot(kPlayer)->Rules(), 2, 2, 91.5f}, {"plain", &plain, 0, 0, -1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.rules->CountDriveThrus(), c.driveThrus);
    EXPECT_EQ(c.rules->ParcFermeCount(), c.parcFermeCount);
    // The capacity is one past the last valid index, so the last two calls test both edges.
    // Neither may write, or the lap at 0 could be lost.
    c.rules->SetLapRecord(0, lap);
    c.rules->SetLapRecord(-1, lap);  // outside the lap array: ignored
    c.rules->SetLapRecord(c.rules->LapCapacity(), lap);
    // The plain rules have room for no laps, which the -1 stands for; only race control's record
    // is looked up.
    EXPECT_EQ(c.rules->LapCapacity() > 0 ? record.Lap(0)->lapTime : -1.0f, c.lapTime);
  }
}

// The stop is planned for lap 3, so it is asked for when the line is crossed with 2 laps
// completed, not with 1. It does not matter whether the player or the computer is driving the car.
TEST_F(RaceControlLinks, ThePlayersPlannedStopIsAskedForAtTheSectorLineBeforeItsLap) {
  PlayerFile playerFile;
  Career career{playerFile};
  StewardRulesServices raceControl{steward, career};
  RulesServices plain;
  steward.raceLapLimit = 10;
  PitStopState& pit = *pits.Find(kPlayer);
  pit.plannedStopCount = 1;
  pit.plannedStops[0].lap = 3;
  struct Case {
    const char* name;
    RulesServices* services;
    std::int32_t lapsCompleted;
    std::int32_t driver;
    bool requested;
  };
  const Case cases[] = {
      {"race control, the lap before the stop", &raceControl, 2, SessionCar::kLocalPlayer, true},
      {"race control, two laps before", &raceControl, 1, SessionCar::kLocalPlayer, false},
      {"race control, the computer at the player's wheel", &raceControl, 2, SessionCar::kComputer, true},
      {"plain", &plain, 2, SessionCar::kLocalPlayer, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkRegistration<RulesServices> link{*c.services};
    dynMan.GetSlot(kPlayer)->entry.controlKind = c.driver;
    // A request left from the case before would keep a new one from raising a record. The events
    // are cleared after this, so that only the timing line's own records are searched.
    pit.PlaceOnTrack();
    events.Reset();
    PlayerRules().lapsCompleted = c.lapsCompleted;
    PlayerRules().sector = 0;
    dynMan.GetSlot(kPlayer)->Rules().OnTimingLine(1, 30.0f);
    bool requested = false;
    for (std::int32_t n = 0; n < events.Count(); ++n) {
      const VehicleMessage& record = events.Record(n);
      // Other records may be raised at the line as well, so class, type and the state in the first
      // byte must all match.
      requested = requested || (record.Class() == PitStopState::kPitClass && record.Type() == PitStopState::kStateType &&
                                record.ReadU8(0) == PitStopState::kRequested);
    }
    EXPECT_EQ(requested, c.requested);
  }
}

TEST_F(RaceControlLinks, DroppingTheStartRecordRemovesTheGridFigures) {
  steward.gridFigures = std::make_unique<GridFigures>();
  StewardService plain;
  // The plain service does nothing here, so the figures are still there and their removal below is
  // race control's doing.
  plain.DropStartRecord();
  EXPECT_NE(steward.gridFigures, nullptr);
  // The game's change to the formation lap reaches the steward through its link and drops the
  // figures.
  game.SetSessionPhase(Steward::kFormationLap);
  EXPECT_EQ(steward.gridFigures, nullptr);
}

// The steward marks a phase as handled when it enters it itself. A phase set through the game
// clears the mark, so the new phase is not taken as already dealt with.
TEST_F(RaceControlLinks, APhaseSetOutsideRaceControlClearsItsPhaseHandlingFlag) {
  steward.EnterPhase(Steward::kGreenFlag);
  EXPECT_TRUE(steward.PhaseHandled());
  game.SetSessionPhase(Steward::kSessionStopped);
  EXPECT_FALSE(steward.PhaseHandled());
}

}  // namespace
