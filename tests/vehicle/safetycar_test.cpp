// The safety car's run: its return to the start spot, its deployment under a
// caution, following the field, handing over to the pits, the mode race
// control sends, the records it leaves for replays, and the distance and
// time bases it gives the rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/services/racecontrol.h"
#include "dynmanfixture.h"
#include "straighttrackpath.h"
#include "vehicle/safetycar/safetycarcontrol.h"
#include "vehicle/safetycar/safetycardriver.h"
#include "vehicle/safetycar/safetycarqueries.h"
#include "vehicle/safetycar/safetycarracecontrol.h"
#include "vehicle/safetycar/timedflag.h"
#include "world/events/eventbuffer.h"

namespace {

// Slot id shared by the fixture and the tests that need the safety car, both as the car under test
// and as an invalid leader.
constexpr std::int32_t kSafetyCar = DynMan::kSafetyCarId;
// Lap length in metres, used by the path and by the driver double alike. The positions in the
// tables are read against it, so the 85 to 95 % window runs from 850 to 950 m, and changing it
// moves the edges that the cases probe.
constexpr float kLap = 1000.0f;

// Stands in for the driving side of the safety car: commands are counted or listed, and questions
// are answered from the public fields a test sets beforehand. Nothing here moves a car, so a
// position changes only when the test or the controller writes it.
class RecordingDriver : public SafetyCarDriver {
 public:
  void PrepareRun(Slot&) override { ++prepared; }
  void CancelPitAndReset(Slot&) override { ++cancelled; }
  // Counts the calls that send the safety car in, whether they come from a mode change on the
  // formation lap or from an update after the caution has ended.
  void ResetDrivingState(Slot&) override { ++sentIn; }
  void RequestMode(Slot&, std::int32_t mode) override { modes.push_back(mode); }
  bool HeadingIn(const Slot&) override { return headingIn; }
  bool CurrentWaypoint(const Slot&, SafetyCarWaypoint& out) override {
    out = waypoint;
    return true;
  }
  // Both slots are ignored, so the gap along the track is set independently of where the cars are
  // placed. That lets a test pair a 45 m track gap with a 20 m straight distance.
  float TrackDistanceBetween(const Slot&, const Slot&) override { return trackGap; }
  float TrackLength() override { return kLap; }

  int prepared = 0;
  int cancelled = 0;
  int sentIn = 0;
  std::vector<std::int32_t> modes;
  bool headingIn = false;
  // The default describes a car in mid-lap at 500 m. Judging by the run-end cases, a false first
  // flag marks the end of the path and a true second flag marks the turn into the pit lane, so
  // this waypoint alone does not end a run.
  SafetyCarWaypoint waypoint{{1.0f, 0.0f, 0.0f}, true, false, 500.0f};
  float trackGap = 0.0f;
};

class RecordingCaution : public SafetyCarRaceControl {
 public:
  std::int32_t CautionState() override { return caution; }
  // Only place 0 can hold a car; the other places answer -1, which is also the answer for place 0
  // until a test sets firstInLine.
  std::int32_t LineOrderSlotAt(std::int32_t n) override { return n == 0 ? firstInLine : -1; }
  // Keeps the ids in call order, so a test can check both which cars were counted and the order in
  // which they were visited.
  void CountLineLap(Slot& car) override { counted.push_back(car.Id()); }
  std::int32_t caution = 0;
  std::int32_t firstInLine = -1;
  std::vector<std::int32_t> counted;
};

// The leader of the standings, for the deployment window.
class Standings : public StewardService {
 public:
  // With the default of -1 there is no leader, so no update deploys the safety car until a test
  // names one.
  std::int32_t GetVehicleAtPlace(std::int32_t place) const override { return place == 0 ? leader : -1; }
  std::int32_t leader = -1;
};

// Supplies just the session state, which together with the network role decides whose clock the
// rules use.
class SessionNet : public VehicleNet {
 public:
  std::int32_t State() override { return state; }
  std::int32_t state = 0;
};

// Wires a real controller to recording doubles. A test sets the caution, leader, clock and
// positions, calls the controller, then reads the controller's fields, the doubles' counts and the
// event records.
class SafetyCarTest : public DynManFixture {
 protected:
  // The phase and role are saved first because TearDown puts them back for later tests. In the
  // tables below phase 5 is racing, 4 is before the green and 3 is the formation lap; role 3 is
  // used for offline play.
  void SetUp() override {
    DynManFixture::SetUp();
    savedPhase_ = game.sessionPhase;
    savedRole_ = game.networkRole;
    game.sessionPhase = 5;
    game.sessionType = 10;
    game.networkRole = 3;
  }
  void TearDown() override {
    game.sessionPhase = savedPhase_;
    game.networkRole = savedRole_;
    DynManFixture::TearDown();
  }
  // The session's safety car, in use under control kind `kind` (-1: unused).
  Slot& SafetyCarSlot(std::int32_t kind) {
    // The count is forced to 1 on each call, so a test that wants a session without a safety car
    // has to clear the count after calling this.
    dynMan.safetyCarCount = 1;
    Slot& car = SlotAt(kSafetyCar);
    car.vehicle.SetHoldState(kind, false);
    return car;
  }
  // The track runs straight along x, so x doubles as the path distance: a car placed at 420 is 420
  // m into the lap.
  void PlaceAt(Slot& slot, float x) { slot.vehicle.position = {x, 0.0f, 0.0f}; }
  // Reduces the buffer to its record types in order. Type 25 marks the run switched on, 26
  // switched off, and 27 appears beside 25 when full caution also counts a lap down.
  std::vector<std::int32_t> RecordTypes() const {
    std::vector<std::int32_t> types;
    for (std::int32_t n = 0; n < events.Count(); ++n) types.push_back(events.Record(n).Type());
    return types;
  }

  // Each registration is declared after the object it refers to. Members are destroyed in reverse
  // order, so a registration goes before its object does; keep the pairs in this order when adding
  // a service.
  LinkRegistration<DynMan> dynManLink{dynMan};
  RecordingDriver driver;
  LinkRegistration<SafetyCarDriver> driverLink{driver};
  RecordingCaution caution;
  LinkRegistration<SafetyCarRaceControl> cautionLink{caution};
  Standings standings;
  LinkRegistration<StewardService> standingsLink{standings};
  EventBuffer events;
  LinkRegistration<EventBuffer> eventsLink{events};
  StraightTrackPath path{kLap, 300.0f, 600.0f};
  LinkRegistration<TrackPath> pathLink{path};
  SafetyCarControl control;

 private:
  std::int32_t savedPhase_ = 0;
  std::int32_t savedRole_ = 0;
};

// Mode 2 and driving flag 0 are set before each call because a successful return changes them to 0
// and 1, so both a reset and an untouched controller show up.
TEST_F(SafetyCarTest, ReturnToStartParksTheSafetyCarOnlyWhenItsSlotIsInUse) {
  struct Case {
    const char* name;
    std::int32_t safetyCars;
    std::int32_t kind;
    int result;
    int cancelled;  // the driver's pit visit given up and the car parked
  };
  // Kind 1 is driven here, so its driver is cancelled as well. Kind 2 is a remote car: it is still
  // moved to the garage and the mode is reset, but the local driver is not called.
  const Case cases[] = {
      {"no safety car in the session", 0, 1, 0, 0},
      {"its slot unused", 1, -1, 0, 0},
      {"driven by the AI", 1, 1, 1, 1},
      {"a remote car", 1, 2, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Slot& car = SafetyCarSlot(c.kind);
    // Must follow SafetyCarSlot, which has just set the count to 1; otherwise the first case would
    // have a safety car.
    dynMan.safetyCarCount = c.safetyCars;
    PlaceAt(car, 5.0f);
    driver.cancelled = 0;
    control.mode = 2;
    control.drivingFlag = 0;
    EXPECT_EQ(control.ReturnToStart(), c.result);
    EXPECT_EQ(driver.cancelled, c.cancelled);
    const bool placed = c.result != 0;
    EXPECT_EQ(car.vehicle.position.x, placed ? race.garage.x : 5.0f);
    EXPECT_EQ(control.mode, placed ? 0 : 2);
    EXPECT_EQ(control.drivingFlag, placed ? 1 : 0);
  }
}

// Start only prepares: the run stays inactive and no record is written, so the caller has to
// switch it on separately with SetActive.
TEST_F(SafetyCarTest, StartPreparesTheRunFromNow) {
  Slot& car = SafetyCarSlot(1);
  PlaceAt(car, 420.0f);
  clock.clock = 73.5;
  // Leftovers of an earlier run, chosen to differ from the values Start must write: hold time -1,
  // counter 0 and mode 0.
  control.holdTime = 99.0f;
  control.counter = 4;
  control.mode = 2;
  for (const bool follow : {true, false}) {
    control.Start(follow);
    EXPECT_EQ(control.following, follow);
  }
  EXPECT_EQ(driver.prepared, 2);
  EXPECT_FLOAT_EQ(control.startTime, 73.5f);
  EXPECT_EQ(control.holdTime, -1.0f);
  EXPECT_EQ(control.counter, 0);
  EXPECT_EQ(control.mode, 0);
  EXPECT_FLOAT_EQ(control.startPathDistance, 420.0f);
  EXPECT_FALSE(control.active);
  EXPECT_EQ(events.Count(), 0);
}

// Each switch of the run leaves one record for replays and peers: no car,
// no payload, delivered as it is, of this session.
TEST_F(SafetyCarTest, SetActiveRecordsEachSwitchOnce) {
  clock.clock = 12.25;
  control.SetActive(true);
  control.SetActive(true);
  control.SetActive(false);
  control.SetActive(false);
  // Four calls leave two records, because repeating the current state is not a switch.
  ASSERT_EQ(RecordTypes(), (std::vector<std::int32_t>{25, 26}));
  const VehicleMessage& on = events.Record(0);
  // The fields do not overlap, so adding them equals combining their bits: type 25 needs five bits
  // from bit 17, and 10 needs four from bit 23. The sum is 2100429055, which fits in 32 bits.
  EXPECT_EQ(on.header, 255u + (25u << 17) + (10u << 23) + (3u << 27) + (3u << 29));
  EXPECT_FLOAT_EQ(on.time, 12.25f);
  EXPECT_EQ(on.Length(), 0);
  EXPECT_FALSE(control.active);
}

// A mode change from 2 back to 0 counts a lap behind the safety car only
// under caution or before the green; the formation lap also sends the safety
// car's driver in.
TEST_F(SafetyCarTest, SetModeCountsALapDownOnlyUnderCautionOrBeforeTheGreen) {
  struct Case {
    const char* name;
    std::int32_t phase;
    std::int32_t caution;
    std::int32_t from;
    std::int32_t to;
    bool changed;
    int counted;
    int sentIn;
  };
  // A lap is counted only when the mode goes from 2 to 0. Going from 1 to 0 under the same caution
  // counts nothing, and setting 2 again returns false and has no effect.
  const Case cases[] = {
      {"2 then 0 racing without caution", 5, 0, 2, 0, true, 0, 0},
      {"2 then 0 under caution 1", 5, 1, 2, 0, true, 1, 0},
      {"2 then 0 before the green", 4, 0, 2, 0, true, 1, 0},
      {"1 then 0 under caution", 5, 1, 1, 0, true, 0, 0},
      {"2 again", 5, 1, 2, 2, false, 0, 0},
      {"on the formation lap", 3, 0, 0, 1, true, 0, 1},
  };
  SafetyCarSlot(1);
  // Two ordinary cars in use with a gap between their slots. The count must reach both and leave
  // out the safety car, which is in use too.
  Use(3, 1);
  Use(8, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game.sessionPhase = c.phase;
    caution.caution = c.caution;
    caution.counted.clear();
    driver.sentIn = 0;
    control.counter = 0;
    control.mode = c.from;
    EXPECT_EQ(control.SetMode(c.to), c.changed);
    EXPECT_EQ(control.mode, c.to);
    EXPECT_EQ(control.counter, c.counted);
    // When a lap is counted, both cars are expected in slot order, 3 before 8.
    const std::vector<std::int32_t> counted = c.counted == 0 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{3, 8};
    EXPECT_EQ(caution.counted, counted);
    EXPECT_EQ(driver.sentIn, c.sentIn);
  }
}

// Out of the pits only under a caution, and only while the leader is in the
// track's deployment window (85 to 95 % of the lap); caution 2 has the field
// count a lap behind it as well.
TEST_F(SafetyCarTest, UpdateDeploysTheSafetyCarWhenTheLeaderIsInTheWindow) {
  struct Case {
    const char* name;
    std::int32_t caution;
    float leaderAt;
    bool deployed;
    std::vector<std::int32_t> records;
  };
  // With the leader at 900 m, inside 850 to 950, only the caution decides: 1 and 2 deploy, while
  // 0, 5 and 6 do not. The last two cases hold caution 1 and move the leader 10 m outside either
  // edge.
  const Case cases[] = {
      {"no caution", 0, 900.0f, false, {}},
      {"caution 5 keeps it in", 5, 900.0f, false, {}},
      {"caution 6 keeps it in", 6, 900.0f, false, {}},
      {"caution pending", 1, 900.0f, true, {25}},
      {"full caution", 2, 900.0f, true, {25, 27}},
      {"leader before the window", 1, 840.0f, false, {}},
      {"leader past the window", 1, 960.0f, false, {}},
  };
  Slot& car = SafetyCarSlot(1);
  Use(4, 1);
  standings.leader = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have deployed the car, and an active run would not be deployed again, so
    // each case starts from a switched-off run.
    control.active = false;
    control.following = false;
    // Set to true so that the check below proves Update clears it, even in the update that deploys
    // the car.
    control.drivenByAI = true;
    driver.prepared = 0;
    events.Reset();
    caution.caution = c.caution;
    PlaceAt(SlotAt(4), c.leaderAt);
    PlaceAt(car, 10.0f);
    control.Update();
    EXPECT_EQ(control.active, c.deployed);
    EXPECT_EQ(control.following, c.deployed);
    EXPECT_EQ(driver.prepared, c.deployed ? 1 : 0);
    EXPECT_EQ(RecordTypes(), c.records);
    EXPECT_FALSE(control.drivenByAI);
  }
}

// Three leaders that must not start a run although a caution is out: none at all, slot 7, which
// was not put in use, and the safety car itself.
TEST_F(SafetyCarTest, UpdateNeedsALeaderInUse) {
  SafetyCarSlot(1);
  caution.caution = 1;
  for (const std::int32_t leader : {-1, 7, kSafetyCar}) {
    SCOPED_TRACE(leader);
    standings.leader = leader;
    control.Update();
    EXPECT_FALSE(control.active);
  }
}

// The safety car waits until the first car of the line order is within 30 m
// behind it: measured along the track, and straight along that car's
// waypoint once within 50 m.
TEST_F(SafetyCarTest, FollowingStopsOnceTheFirstCarHasCaughtUp) {
  struct Case {
    const char* name;
    std::int32_t firstInLine;
    float trackGap;
    float safetyCarAt;  // the first car at x = 500
    bool following;
  };
  // The track gap is tested first, then the straight one. At a 45 m gap, 540 - 500 = 40 m is still
  // over 30, so it keeps waiting; 520 - 500 = 20 m ends the wait. A gap of -60 m lies outside the
  // 50 m range on the other side.
  const Case cases[] = {
      {"no line order yet", -1, 10.0f, 510.0f, true},
      {"first car far behind", 5, 200.0f, 700.0f, true},
      {"within 50 m, 40 m straight", 5, 45.0f, 540.0f, true},
      {"within 50 m, 20 m straight", 5, 45.0f, 520.0f, false},
      {"alongside", 5, 0.0f, 500.0f, false},
      {"safety car more than 50 m behind it", 5, -60.0f, 440.0f, true},
  };
  Slot& car = SafetyCarSlot(1);
  Use(5, 1);
  // A caution has to be out here, since without one the update would send the safety car in
  // instead of letting it wait for the field.
  caution.caution = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    control.active = true;
    // Set again for each case, because one that catches up clears it and the next would start with
    // the wait already over.
    control.following = true;
    caution.firstInLine = c.firstInLine;
    driver.trackGap = c.trackGap;
    PlaceAt(SlotAt(5), 500.0f);
    PlaceAt(car, c.safetyCarAt);
    driver.modes.clear();
    control.Update();
    EXPECT_EQ(control.following, c.following);
    // Once it leads, it takes its own line.
    EXPECT_EQ(driver.modes, c.following ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{12});
  }
}

TEST_F(SafetyCarTest, HoldFirstModeKeepsItAsideForTwoSeconds) {
  SafetyCarSlot(1);
  caution.caution = 2;
  control.active = true;
  clock.clock = 100.0;
  control.HoldFirstMode();
  // The hold taken at 100.0 lasts until 102.0. At 101.9 mode 9 is still requested, and at exactly
  // 102.0 the request is already 12, so the end of the hold is exclusive.
  for (const double now : {100.0, 101.9, 102.0, 105.0}) {
    clock.clock = now;
    control.Update();
  }
  EXPECT_EQ(driver.modes, (std::vector<std::int32_t>{9, 9, 12, 12}));
}

// With the caution over (and the formation lap done) the safety car is sent
// in; its run ends when, on its way in, it turns off the lap or is about to
// cross the line. Until it heads in it leads the field.
TEST_F(SafetyCarTest, TheRunEndsWhenTheSafetyCarHeadsInOffTheLap) {
  struct Case {
    const char* name;
    std::int32_t drivingFlag;
    bool headingIn;
    SafetyCarWaypoint waypoint;
    float speed;
    bool active;
    std::int32_t drivingFlagAfter;
    bool leads;
  };
  const Vector3 ahead{1.0f, 0.0f, 0.0f};
  // The line cases use 30 m/s on a 1000 m lap: from 950 m, 50 / 30 is about 1.7 s and the run
  // ends; from 930 m, 70 / 30 is about 2.3 s and it goes on. The last case turns into the pit lane
  // too, but its driving flag is still 1, so the run continues. The flag must first drop to 0, as
  // in the first case, before heading in can end it.
  const Case cases[] = {
      {"on its run", 1, false, {ahead, true, false, 500.0f}, 30.0f, true, 0, true},
      {"sent in while on the run", 0, true, {ahead, true, false, 500.0f}, 30.0f, true, 0, false},
      {"turning into the pit lane", 0, true, {ahead, true, true, 500.0f}, 30.0f, false, 1, false},
      {"at the end of its path", 0, true, {ahead, false, false, 500.0f}, 30.0f, false, 1, false},
      {"within two seconds of the line", 0, true, {ahead, true, false, 950.0f}, 30.0f, false, 1, false},
      {"just over two seconds from the line", 0, true, {ahead, true, false, 930.0f}, 30.0f, true, 0, false},
      {"heading in from the start of the run", 1, true, {ahead, true, true, 500.0f}, 30.0f, true, 1, true},
  };
  Slot& car = SafetyCarSlot(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    control.active = true;
    control.drivingFlag = c.drivingFlag;
    driver.headingIn = c.headingIn;
    driver.waypoint = c.waypoint;
    car.vehicle.worldVelocity = {c.speed, 0.0f, 0.0f};
    events.Reset();
    driver.sentIn = 0;
    control.Update();
    EXPECT_EQ(control.active, c.active);
    EXPECT_EQ(control.drivingFlag, c.drivingFlagAfter);
    // The car leads except when it is heading in with the driving flag already at 0, so the case
    // that heads in with the flag at 1 still leads.
    EXPECT_EQ(control.drivenByAI, c.leads);
    EXPECT_EQ(RecordTypes(), c.active ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{26});
    // The request to go in is made in each of these updates, including the one that ends the run.
    EXPECT_EQ(driver.sentIn, 1);
  }
}

TEST_F(SafetyCarTest, TheFormationLapAndACautionKeepTheSafetyCarOut) {
  SafetyCarSlot(1);
  // Either reason is enough: the first pair has the formation lap without a caution, the other two
  // have a caution in later phases.
  for (const auto& [phase, cautionState] : {std::pair{3, 0}, std::pair{5, 2}, std::pair{6, 1}}) {
    game.sessionPhase = phase;
    caution.caution = cautionState;
    control.active = true;
    control.Update();
  }
  // The count is not reset between the pairs, so zero here covers all three updates.
  EXPECT_EQ(driver.sentIn, 0);
  EXPECT_TRUE(control.active);
}

TEST_F(SafetyCarTest, AnInactiveRunLeavesTheFieldAlone) {
  SafetyCarSlot(1);
  // Update has to clear this even with no run active; a value left from an earlier run would
  // otherwise persist.
  control.drivenByAI = true;
  control.drivingFlag = 0;
  control.Update();
  EXPECT_FALSE(control.drivenByAI);
  EXPECT_EQ(control.drivingFlag, 0);
  EXPECT_EQ(driver.sentIn, 0);
  EXPECT_TRUE(driver.modes.empty());
}

TEST_F(SafetyCarTest, APushMakesItGiveWayForTwoSeconds) {
  // Called through the base interface to check that a push made there reaches the controller: 41.5
  // + 2 = 43.5.
  SafetyCar& drivers = control;
  drivers.Push(41.5f);
  EXPECT_FLOAT_EQ(control.pushUntil, 43.5f);
}

// The dynamics manager's safety-car services are the controller's.
TEST_F(SafetyCarTest, TheDynamicsManagerRunsTheSafetyCarThroughTheController) {
  // Registered only in this test, because the others call the controller directly while here the
  // manager has to find it.
  LinkRegistration<SafetyCarControl> controlLink{control};
  SafetyCarSlot(1);
  DynManService& service = dynMan;
  service.BeginSafetyCarRun(true);
  service.SetSafetyCarRunActive(true);
  EXPECT_EQ(driver.prepared, 1);
  EXPECT_TRUE(control.following);
  EXPECT_TRUE(control.active);
  control.mode = 1;
  // A restart returns the car to its start spot, which for an AI-driven car also cancels its
  // driver and sets the mode back to 0.
  dynMan.Restart();
  EXPECT_EQ(driver.cancelled, 1);
  EXPECT_EQ(control.mode, 0);
}

TEST_F(SafetyCarTest, LapDistanceOnPathTakesTheGivenSector) {
  Slot& car = SafetyCarSlot(1);
  car.rules.sector = 1;
  PlaceAt(car, 20.0f);
  EXPECT_FLOAT_EQ(SafetyCarLapDistanceOnPath(0), 20.0f);
  // The given sector settles which side of the line the car counts on. At 20 m with the last
  // sector it has passed the line but not yet been counted, giving 1020; at 980 m with sector 0 it
  // is 20 m short of the line, giving -20.
  EXPECT_FLOAT_EQ(SafetyCarLapDistanceOnPath(2), 20.0f + kLap);
  PlaceAt(car, 980.0f);
  EXPECT_FLOAT_EQ(SafetyCarLapDistanceOnPath(0), 980.0f - kLap);
  // The query must leave the car's own sector as it was, since the rules keep using it.
  EXPECT_EQ(car.rules.sector, 1);
  EXPECT_FLOAT_EQ(SafetyCarPathDistance(), 980.0f);
  // The car is still placed at 980 m, so the zeros below come from the missing safety car and not
  // from its position.
  dynMan.safetyCarCount = 0;
  EXPECT_EQ(SafetyCarLapDistanceOnPath(2), 0.0f);
  EXPECT_EQ(SafetyCarPathDistance(), 0.0f);
}

TEST_F(SafetyCarTest, RulesClockTimeIsTheHostsClockOnAClient) {
  struct Case {
    const char* name;
    std::int32_t netState;
    std::int32_t networkRole;
    double expected;
  };
  // The host's time is used only when a session is on and the role is 2. Either condition alone
  // falls back to the local clock, as the second and fourth cases show.
  const Case cases[] = {
      {"offline", 0, 3, 250.5},
      {"hosting", 1, 1, 250.5},
      {"a client", 1, 2, 249.75},
      {"a client's role outside a session", 0, 2, 250.5},
  };
  SessionNet session;
  LinkRegistration<VehicleNet> sessionLink{session};
  // On a client the time comes from the safety car's last received state. Both times are exact in
  // binary, so the check below can compare for equality.
  SafetyCarSlot(2).lastStateTime = 249.75f;
  clock.clock = 250.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session.state = c.netState;
    game.networkRole = c.networkRole;
    EXPECT_EQ(RulesClockTime(), c.expected);
  }
}

// The timer runs only while the flag is set, and only a change from clear to set restarts it.
// Setting it again at 3.0 keeps 3.0, clearing it freezes that value through the next advance, and
// setting it once more returns it to 0.
TEST(TimedFlagTest, SettingItTwiceRestartsTheTimerOnce) {
  TimedFlag flag;
  flag.Advance(5.0f);
  EXPECT_EQ(flag.timer, 0.0f);
  flag.Set(true);
  flag.Advance(3.0f);
  flag.Set(true);
  EXPECT_EQ(flag.timer, 3.0f);
  flag.Set(false);
  flag.Advance(1.0f);
  EXPECT_FALSE(flag.flag);
  EXPECT_EQ(flag.timer, 3.0f);
  flag.Set(true);
  EXPECT_TRUE(flag.flag);
  EXPECT_EQ(flag.timer, 0.0f);
}

}  // namespace
