// The conduct rules of the player's car on every rules step: pit-lane
// speeding, riding the wall, track cuts, wrong way, blue flags, headlights
// and contacts, with the penalties they give delivered through the queue.
#include <gtest/gtest.h>

#include <string>

#include "conductfixture.h"
#include "racecontrol/conduct/blueflagtime.h"
#include "racecontrol/conduct/conductcar.h"

namespace {

// Puts the player's car in slot 0 into scripted situations and checks what the conduct rules then
// make of them. A test typically builds a field with Session, sets positions and speeds with
// Place, runs Steps, and reads the console lines, the car's rule state and the delivered
// penalties. Steps calls only the rules update of car 0, at 0.025 s a step (40 steps a second), so
// a car's speed is an input to the rules and its position changes when the test places it again.
// The cases of a table share one fixture, so their loops put back whatever an earlier case could
// leave behind.
constexpr std::int32_t kStopGo = PenaltyEntry::kStopGo;
constexpr std::int32_t kDriveThru = PenaltyEntry::kDriveThru;
constexpr std::int32_t kNone = PenaltyEntry::kNone;

class ConductTest : public ConductFixture {
 protected:
  // The kind of the player's first pending penalty once the queue is
  // delivered (kNone when there is none).
  std::int32_t PenaltyGiven() {
    // Penalties wait in a queue, so the car's list is read only after delivery; a penalty given in
    // the last step would otherwise be missed.
    Deliver();
    // The count is tested first because entry 0 means something only while a penalty is pending.
    // Nothing is removed here, so the caller can still look at the same entry afterwards.
    return Car(0).penaltyCount > 0 ? Car(0).penalties[0].kind : kNone;
  }
};

TEST_F(ConductTest, RulesHoldInRunningSessionsUpToTheFlagRulesLevel) {
  struct Case {
    const char* name;
    std::int32_t session;
    std::int32_t flagRules;
    std::int32_t phase;
    std::int32_t finishStatus;
    std::int32_t level;
    bool active;
  };
  // The level asked for must not exceed the flag rules setting: level 2 holds with setting 2 and
  // fails with setting 1. Phase 4 stops even level 0, while phase 3 does not. A finished car stays
  // under the rules in the qualifying row but not in the race or practice rows.
  const Case cases[] = {
      {"race, green", kRace1, 2, 5, 0, 2, true},
      {"formation lap", kRace1, 2, 3, 0, 2, true},
      {"start lights", kRace1, 2, 4, 0, 0, false},
      {"below the flag rules", kRace1, 1, 5, 0, 2, false},
      {"finished race car", kRace1, 2, 8, 1, 0, false},
      {"finished qualifier", kQualifying, 2, 8, 1, 1, true},
      {"finished practice car", kPractice, 2, 5, 1, 1, false},
      {"disqualified qualifier", kQualifying, 2, 5, 3, 0, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Session(test.session);
    settings.flagRules[kModeCurrent].Set(test.flagRules);
    services.phase = test.phase;
    Car(0).finishStatus = test.finishStatus;
    EXPECT_EQ(Car(0).RulesActive(test.level), test.active);
  }
  Session(kRace1);
  // Level 0 is the lowest level asked for here, so the refusal comes from the game state. The
  // fixture's destructor puts the global state back for later tests.
  game.state = Game::kPost;
  EXPECT_FALSE(Car(0).RulesActive(0));
}

TEST_F(ConductTest, LeavingThePitLaneJudgesTheSpeeding) {
  struct Case {
    const char* name;
    std::int32_t session;
    float speeding;
    bool caution;
    const char* key;
    const char* value;
    std::int32_t kind;
    std::int32_t fine;
  };
  // The first rows bracket the marks: 4.0 is let off, 6.0 is minor and 44.1 is major. The later
  // rows keep 44.1 and change one condition at a time, so a different result comes from the
  // caution, the key or the session. Practice takes money where a race gives a penalty.
  const Case cases[] = {
      {"within the allowance", kRace1, 4.0f, false, nullptr, nullptr, kNone, 0},
      {"minor in a race", kRace1, 6.0f, false, nullptr, nullptr, kDriveThru, 0},
      {"major in a race", kRace1, 44.1f, false, nullptr, nullptr, kStopGo, 0},
      {"major under caution by key", kRace1, 44.1f, true, "PitSpeedingYellowMajorPenalty", "1", kDriveThru, 0},
      {"green key ignored under caution", kRace1, 44.1f, true, "PitSpeedingGreenMajorPenalty", "1", kStopGo, 0},
      {"kind switched off", kRace1, 44.1f, false, "PitSpeedingGreenMajorPenalty", "5", kNone, 0},
      {"practice fine", kPractice, 44.1f, false, nullptr, nullptr, kNone, 200},
      {"wider allowance", kRace1, 44.1f, false, "PitSpeedingAllowance", "50", kNone, 0},
      {"no allowance at all", kPractice, 44.1f, false, "PitSpeedingAllowance", "0", kNone, 100},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Drops the key set by the previous case; an allowance or penalty kind left in the tree would
    // decide the next case too.
    dataTree.DeleteChildren();
    if (test.key != nullptr) ModKey(test.key, test.value);
    Session(test.session);
    // The balance starts each case at the same round sum, so what is missing after the step is the
    // fine.
    services.money = 100000;
    VehicleRules& player = Car(0);
    player.raceState = test.caution ? VehicleRules::kUnderCaution : VehicleRules::kRacing;
    // The rules' own flag says the car was in the lane while the slot's pit state is left alone,
    // so the single step sees the car leave and judges the preset amount at once, with no need to
    // gather it.
    player.inPitLane = true;
    player.pitSpeeding = test.speeding;
    Steps(1);
    EXPECT_EQ(PenaltyGiven(), test.kind);
    EXPECT_EQ(100000 - services.money, test.fine);
    // The gathered speeding is used up by the judgement even when no penalty follows, so it cannot
    // count again on the next visit.
    EXPECT_EQ(player.pitSpeeding, 0.0f);
    EXPECT_FALSE(player.inPitLane);
  }
  // The console is not cleared in this loop, so the line from the practice case can still be found
  // here.
  EXPECT_TRUE(console.Shown("Fined 200 Credits: Speeding In Pitlane"));
}

TEST_F(ConductTest, SpeedingGathersInTheLaneAndIsJudgedOnLeavingOrAtTheFinish) {
  Session(kRace1);
  Slot& slot = *dynMan.GetSlot(0);
  // 4 m/s over the limit for 2 s gathers 4^1.5 x 2 = 16: minor.
  slot.pit.inPitLane = true;
  Place(0, 500.0f, 0.0f, conduct.pitSpeedLimit + 4.0f);
  // 80 steps of 0.025 s make the 2 s. The car is still in the lane, so the amount only grows and
  // no penalty is given yet.
  Steps(80);
  EXPECT_NEAR(Car(0).pitSpeeding, 16.0f, 0.01f);
  EXPECT_EQ(Car(0).penaltyCount, 0);
  slot.pit.inPitLane = false;
  Steps(1);
  EXPECT_EQ(PenaltyGiven(), kDriveThru);

  // Finishing in the lane judges what was gathered before the car is
  // finished and can no longer be penalised.
  Session(kRace1);
  Car(0).inPitLane = true;
  Car(0).pitSpeeding = 44.1f;
  // Called directly, with no rules step in between, so the judgement has to come from finishing
  // itself.
  Car(0).SetFinished();
  EXPECT_EQ(Car(0).finishStatus, VehicleRules::kFinished);
  EXPECT_EQ(PenaltyGiven(), kStopGo);
}

TEST_F(ConductTest, RidingTheWallInACurveWarnsThenPenalises) {
  struct Case {
    const char* name;
    std::int32_t session;
    float curvature;
    float speed;
    std::int32_t lapValidity;
    bool warned;
    std::int32_t expectedValidity;
  };
  // The straight and slow rows each change one value of the first row, showing that both a curve
  // and enough speed are needed. In qualifying the same scrape costs the lap instead of bringing a
  // warning.
  const Case cases[] = {
      {"race curve", kRace1, 0.001f, 30.0f, 2, true, 2},
      {"straight", kRace1, 0.0f, 30.0f, 2, false, 2},
      {"slow", kRace1, 0.001f, 10.0f, 2, false, 2},
      {"qualifying lap spoilt", kQualifying, 0.001f, 30.0f, 2, false, 1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    console.lines.clear();
    track.Build(0, test.curvature);
    Session(test.session);
    Place(0, 500.0f, 0.0f, test.speed);
    Vehicle& car = CarOf(0);
    car.wallTouched = true;
    car.scrapeIntensity = 1.0f;
    Car(0).lapValidity = test.lapValidity;
    // Full scrape: 0.025 a step, past the continuous limit of 1.9 on the 77th.
    Steps(77);
    EXPECT_EQ(console.Shown("Warning: Riding Wall"), test.warned);
    EXPECT_EQ(Car(0).lapValidity, test.expectedValidity);
    // The message is expected exactly when the validity has changed, so a lap that keeps its
    // validity must not be announced as lost.
    EXPECT_EQ(console.Shown("Lap Time Will Not Count: Riding Wall"), test.expectedValidity != test.lapValidity);
    if (!test.warned) continue;
    // The warning empties the load, so the stop/go needs another full 77 steps and does not follow
    // on the next one.
    EXPECT_EQ(Car(0).wallLoadA, 0.0f);
    EXPECT_EQ(PenaltyGiven(), kNone);
    Steps(77);
    EXPECT_EQ(PenaltyGiven(), kStopGo);
  }
  track.Build(0, 0.0f);
}

TEST_F(ConductTest, TrackCutsScoreGainsAndTurningAway) {
  struct Case {
    const char* name;
    std::int32_t session;
    std::int32_t placeBefore;
    std::int32_t placeAfter;
    std::int32_t cutsBefore;
    bool warned;
    std::int32_t kind;
    std::int32_t cuts;
  };
  // Beyond the edge by 3 m and back, parallel to the path, on a branch (no
  // time measure): worst alignment 1 scores 1.22; each place gained 0.725.
  const Case cases[] = {
      {"nothing gained", kRace1, 4, 4, 0, false, kNone, 0},
      {"one place, first cut", kRace1, 4, 3, 0, true, kNone, 1},
      {"one place, second cut", kRace1, 4, 3, 1, true, kNone, 2},
      {"one place, third cut", kRace1, 4, 3, 2, false, kStopGo, 3},
      {"two places at once", kRace1, 4, 2, 0, false, kStopGo, 1},
      {"places do not count in practice", kPractice, 4, 2, 0, false, kNone, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    console.lines.clear();
    // Branch waypoints keep the time measure out of the score, so alignment and places alone
    // decide it.
    track.Build(1, 0.0f);
    Session(test.session);
    VehicleRules& player = Car(0);
    player.place = test.placeBefore;
    player.trackCuts = test.cutsBefore;
    player.lapValidity = VehicleRules::kLapCounts;
    Place(0, 500.0f, StraightTrack::kOuterExtent + 3.0f, 40.0f);
    Steps(20);
    EXPECT_TRUE(player.offTrack);
    // The place changes while the car is still off the track, because the gain is the difference
    // between leaving and coming back.
    player.place = test.placeAfter;
    Place(0, 500.0f, 0.0f, 40.0f);
    Steps(1);
    EXPECT_FALSE(player.offTrack);
    EXPECT_EQ(console.Shown("Warning: Cut Track"), test.warned);
    EXPECT_EQ(PenaltyGiven(), test.kind);
    EXPECT_EQ(player.trackCuts, test.cuts);
  }

  track.Build(0, 0.0f);
}

TEST_F(ConductTest, ACutThatGainsTimeOnTheMainPathIsJudged) {
  // 0.5 s off the track while the path value moves on by 60 m at the
  // reference pace (1.2 s): 2.495 with the alignment, above the penalty mark
  // in a race; outside races a warning. Either way the lap no longer counts.
  struct Case {
    std::int32_t session;
    std::int32_t kind;
    bool warned;
    bool toldLapLost;
  };
  // Both rows drive the same cut and keep the same place, so the session alone decides between
  // penalty and warning. The lap is lost in both, but only practice says so on the console.
  const Case cases[] = {
      {kRace1, kStopGo, false, false},
      {kPractice, kNone, true, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.session);
    console.lines.clear();
    Session(test.session);
    Car(0).place = 4;
    Car(0).lapValidity = VehicleRules::kLapCounts;
    Place(0, 500.0f, StraightTrack::kOuterExtent + 3.0f, 40.0f);
    Steps(20);
    // The jump from 500 m to 560 m makes the gain: 60 m at 50 m/s is worth 1.2 s, against 20 steps
    // or 0.5 s spent off the track, about 0.7 s won.
    Place(0, 560.0f, 0.0f, 40.0f);
    Steps(1);
    EXPECT_EQ(PenaltyGiven(), test.kind);
    EXPECT_EQ(console.Shown("Warning: Cut Track"), test.warned);
    EXPECT_EQ(Car(0).trackCuts, 1);
    EXPECT_EQ(Car(0).lapValidity, VehicleRules::kLapDoesNotCount);
    EXPECT_EQ(console.Shown("Lap Will Not Count"), test.toldLapLost);
  }
}

TEST_F(ConductTest, DrivingTheWrongWayWarnsOnceThenDisqualifies) {
  struct Case {
    const char* name;
    std::int32_t finishStatus;
    std::int32_t flagRules;
    bool disqualified;
  };
  // The last two rows show that the warning does not depend on the flag rules or on still racing;
  // only the disqualification does.
  const Case cases[] = {
      {"racing", 0, 2, true},
      {"after the finish, away from the line", 1, 2, false},
      {"flag rules off", 0, 0, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    console.lines.clear();
    Session(kRace1);
    settings.flagRules[kModeCurrent].Set(test.flagRules);
    Car(0).finishStatus = test.finishStatus;
    Place(0, 500.0f, 0.0f, -10.0f);  // 0.25 m backwards a step
    // 44 x 0.25 m = 11 m, and the warning has come once by then, not once a step.
    Steps(44);
    EXPECT_NEAR(Car(0).wrongWay, 11.0f, 0.001f);
    EXPECT_EQ(ShownCount("Wrong Way"), 1);
    Steps(344);  // 97 m
    EXPECT_EQ(Car(0).finishStatus == VehicleRules::kDisqualified, test.disqualified);
    // The disqualification line also contains "Wrong Way", so a disqualified car has two matching
    // lines while the warning itself was still given once.
    EXPECT_EQ(ShownCount("Wrong Way"), test.disqualified ? 2 : 1);
    EXPECT_EQ(console.Shown("Disqualified: Wrong Way"), test.disqualified);
    // Driving on again clears the count.
    Place(0, 500.0f, 0.0f, 10.0f);
    Steps(1);
    EXPECT_EQ(Car(0).wrongWay, 0.0f);
  }
}

TEST_F(ConductTest, BlueFlagFollowTimeBySetting) {
  struct Case {
    std::int32_t mode;
    bool qualifying;
    bool shown;
    float seconds;
  };
  // The time does not simply rise with the mode: mode 2 gives less than mode 1. A flag already
  // shown adds 0.18 s, as in 0.3 to 0.48 and 1.0 to 1.18.
  const Case cases[] = {
      {1, false, false, 0.5f}, {2, false, false, 0.3f}, {6, false, false, 1.1f},
      {3, true, false, 1.0f},  {3, true, true, 1.18f},  {2, false, true, 0.48f},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.mode);
    EXPECT_NEAR(BlueFlagFollowTime(test.mode, test.qualifying, test.shown), test.seconds, 1e-5f);
  }
}

TEST_F(ConductTest, ABlueFlagInQualifyingHoldsAWhileOnceShown) {
  // The player on an out lap, car 1 on a counting lap coming up behind at
  // 50 m/s against 40: a gap of t seconds is t x 45 m behind the player's
  // rear. Mode 3: 1.0 s, 1.18 s once shown.
  Session(kQualifying);
  conduct.blueFlags = 3;
  Car(0).lapValidity = VehicleRules::kLapDoesNotCount;
  Car(1).lapValidity = VehicleRules::kLapCounts;
  // Car 2 goes 400 m ahead of the player, so car 1 is the only one coming up from behind.
  Place(2, 900.0f, 0.0f, 40.0f);
  Place(0, 500.0f, 0.0f, 40.0f);
  const float rear = 500.0f - conduct::CarLength(CarOf(0));
  struct Case {
    const char* name;
    float gap;  // s
    bool shown;
  };
  // The order of the rows matters, since the flag carries over from one to the next without a new
  // session. The same 1.1 s (49.5 m) holds a flag that is up but does not raise one that was
  // dropped at 1.25 s (56.25 m).
  const Case cases[] = {
      {"close", 0.9f, true},
      {"held while shown", 1.1f, true},
      {"dropped beyond", 1.25f, false},
      {"not raised again at", 1.1f, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Place(1, rear - test.gap * 45.0f, 0.0f, 50.0f);
    Steps(1);
    EXPECT_EQ(Car(0).blueFlagShown, test.shown);
    if (test.shown) {
      EXPECT_EQ(Car(0).blueFlagSlot, 1);
    }
  }
  // Close again: shown, but never in private qualifying.
  Place(1, rear - 0.5f * 45.0f, 0.0f, 50.0f);
  Steps(1);
  EXPECT_TRUE(Car(0).blueFlagShown);
  conduct.privateQualifying = true;
  // Cleared by hand with car 1 still close, so the next step shows that private qualifying does
  // not raise the flag, not merely that it lets one go.
  Car(0).blueFlagShown = false;
  Steps(1);
  EXPECT_FALSE(Car(0).blueFlagShown);
  EXPECT_TRUE(Car(0).blueFlagPassed.none());
}

TEST_F(ConductTest, ABlueFlagIgnoredInARaceIsWarnedThenPenalised) {
  struct Case {
    const char* name;
    std::int32_t mode;
    std::int32_t leaderLaps;
    bool penalised;
  };
  // The second row changes only the mode and the third only the leader's laps, so a penalty needs
  // both a mode that enforces the flag and a car that is really lapping the player.
  const Case cases[] = {
      {"lapping car held up", 4, 6, true},
      {"flags shown only", 1, 6, false},
      {"same lap and sector: racing", 4, 5, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    console.lines.clear();
    Session(kRace1);
    conduct.blueFlags = test.mode;
    Car(0).place = 2;
    Car(0).lapsCompleted = 5;
    Car(1).place = 1;
    Car(1).lapsCompleted = test.leaderLaps;
    Place(2, 900.0f, 0.0f, 40.0f);
    Place(0, 500.0f, 0.0f, 40.0f);
    Place(1, 500.0f - conduct::CarLength(CarOf(0)) - 10.0f, 0.0f, 50.0f);
    // 722 steps, or 18.05 s, with car 1 held 10 m behind the player throughout: long enough for
    // the warning, too short for the penalty.
    Steps(1 + 18 * 40 + 1);
    EXPECT_EQ(console.Shown("Blue Flag Warning: Move over soon or be penalized"), test.penalised);
    EXPECT_EQ(PenaltyGiven(), kNone);
    // Another 12 s brings the total to about 30 s, by which time the ignored flag has cost a
    // drive-through.
    Steps(12 * 40);
    EXPECT_EQ(PenaltyGiven(), test.penalised ? kDriveThru : kNone);
    if (test.penalised) {
      EXPECT_EQ(Car(0).penalties[0].seconds, 0);
    }
  }
}

TEST_F(ConductTest, DrivingInTheDarkWithoutHeadlightsDisqualifies) {
  struct Case {
    const char* name;
    float brightness;
    bool required;
    bool lightsOnFirst;
    bool disqualified;
  };
  // Each later row changes one value of the first, so darkness, the requirement and never having
  // shown lights must all come together for a disqualification.
  const Case cases[] = {
      {"dark, lights off", 0.2f, true, false, true},
      {"lights seen on once", 0.2f, true, true, false},
      {"daylight", 0.8f, true, false, false},
      {"not required", 0.2f, false, false, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    console.lines.clear();
    Session(kRace1);
    daylight.brightness = test.brightness;
    conduct.headlightsRequired = test.required;
    CarOf(0).headlights = test.lightsOnFirst;
    // One step with the starting light state. In the second row this is the only step with the
    // lights on, and it is enough to spare the car for the rest of the case.
    Steps(1);
    CarOf(0).headlights = false;
    // Just over 14 s without lights is still tolerated; the 2 s that follow take the car past the
    // limit.
    Steps(14 * 40);
    EXPECT_EQ(Car(0).finishStatus, VehicleRules::kNotFinished);
    Steps(2 * 40);
    EXPECT_EQ(Car(0).finishStatus == VehicleRules::kDisqualified, test.disqualified);
    // The H is the key name that the fixture's headlight binding returns.
    EXPECT_EQ(console.Shown("Turn On Headlights: H"), test.disqualified);
    EXPECT_EQ(ShownCount("Headlights Are Now Required"), test.disqualified ? 1 : 0);
    EXPECT_EQ(console.Shown("Disqualified: Driving In Dark Without Headlights"), test.disqualified);
  }
  daylight.brightness = 1.0f;
}

TEST_F(ConductTest, AContactThatPushesACarOffItsLineIsJudgedUnsportsmanlike) {
  // The player moves across at 20 m/s into car 1, 2 m to its side and on the
  // reference pace; 1.5 s later car 1 is turned across the track (lost) or
  // still on its line (kept).
  struct Case {
    const char* name;
    bool otherTurned;
    std::int32_t earlier;
    std::int32_t session;
    std::int32_t kind;
    bool warned;
    bool disqualified;
  };
  // The number of earlier judgements sets the answer in a race: warning, stop/go, then
  // disqualification. Practice with one earlier judgement still only warns, although the count
  // goes up there too.
  const Case cases[] = {
      {"first judgement warns", true, 0, kRace1, kNone, true, false},
      {"second gives a stop/go", true, 1, kRace1, kStopGo, false, false},
      {"third disqualifies", true, 2, kRace1, kNone, false, true},
      {"the other car kept its line", false, 0, kRace1, kNone, false, false},
      {"practice only warns", true, 1, kPractice, kNone, true, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    console.lines.clear();
    Session(test.session);
    VehicleRules& player = Car(0);
    player.unsportsmanlikeCount = test.earlier;
    Place(0, 500.0f, 0.0f, StraightTrack::kReferenceSpeed);
    Place(1, 500.0f, 2.0f, StraightTrack::kReferenceSpeed);
    Vehicle& own = CarOf(0);
    // Set after Place, which would overwrite it with a velocity straight down the road.
    own.worldVelocity = {20.0f, 0.0f, -StraightTrack::kReferenceSpeed};
    for (auto& wheel : own.body.wheels) wheel.forceRatio = 0.5f;
    player.RecordContact(1, 100.0f);
    EXPECT_EQ(player.contactSlot, 1);
    // A touch within 2 s is the same contact.
    player.RecordContact(1, 101.0f);
    // The time of the first touch is kept, so repeated touches cannot put the judgement off.
    EXPECT_EQ(player.contactJudgeTime, 100.0f);
    if (test.otherTurned) CarOf(1).worldVelocity = {30.0f, 0.0f, -5.0f};
    // 1.4 s after the first touch is too early and the contact stays open; at 1.6 s it is judged.
    // The time is read from the car's last update, so the test moves that instead of running 60
    // steps.
    own.lastUpdateTime = 101.4;
    Steps(1);
    EXPECT_EQ(player.contactSlot, 1);
    own.lastUpdateTime = 101.6;
    Steps(1);
    // The slot is freed whatever the verdict, also when the other car kept its line.
    EXPECT_EQ(player.contactSlot, -1);
    EXPECT_EQ(console.Shown("Warning: Unsportsmanlike Driving"), test.warned);
    EXPECT_EQ(PenaltyGiven(), test.kind);
    EXPECT_EQ(player.finishStatus == VehicleRules::kDisqualified, test.disqualified);
    EXPECT_EQ(player.unsportsmanlikeCount, test.earlier + (test.otherTurned ? 1 : 0));
  }
}

TEST_F(ConductTest, ContactsAreNotMeasuredSoonAfterAJudgementOrWithoutFlagRules) {
  Session(kRace1);
  VehicleRules& player = Car(0);
  // The contact at 100 comes 5 s after this judgement and is refused, while the one at 110, 15 s
  // after it, is accepted once the flag rules allow.
  player.lastUnsportsmanlikeTime = 95.0f;
  player.RecordContact(1, 100.0f);
  EXPECT_EQ(player.contactSlot, -1);
  settings.flagRules[kModeCurrent].Set(0);
  // The same time is used again below with the rules on, so the refusal here comes from the
  // setting and not from the recent judgement.
  player.RecordContact(1, 110.0f);
  EXPECT_EQ(player.contactSlot, -1);
  settings.flagRules[kModeCurrent].Set(2);
  player.RecordContact(1, 110.0f);
  EXPECT_EQ(player.contactSlot, 1);
  // A contact with a car the local player drives is never judged.
  Car(1).RecordContact(0, 110.0f);
  // Two seconds after the contact is past the 1.5 s wait, so the count does not stay at zero
  // merely because the judgement came too early.
  Car(1).JudgeContact(112.0f);
  EXPECT_EQ(Car(1).unsportsmanlikeCount, 0);
}

}  // namespace
