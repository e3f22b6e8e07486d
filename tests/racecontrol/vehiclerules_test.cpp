/*
 * Checks race control's record for one car: how its lap array is sized, what each kind of reset
 * keeps, and how retire, un-retire and disqualify messages change its finish status. The simpler
 * tests build a record on its own against a scripted session, while the message tests run real
 * slots whose records come from a factory. There a message goes through the handler, which looks
 * up the slot's record and changes it, or turns the message down. The global game state steers
 * much of this, so the session type has to be set before a record is created or cleared.
 */
#include "racecontrol/rules/vehiclerules.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "racecontrol/rules/lapcapacity.h"
#include "racecontrol/rules/renumberplaces.h"
#include "racecontrol/rules/rulesmessages.h"
#include "racecontrol/rules/rulesnames.h"
#include "racecontrol/rules/rulessession.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "world/events/eventbuffer.h"

namespace {

constexpr std::int32_t kPractice1 = 1;
constexpr std::int32_t kQualify1 = 5;
constexpr std::int32_t kRace1 = 10;

// The steward's session values as a test sets them; it notes the cars that
// leave the line order.
class ScriptedSession : public RulesSession {
 public:
  float RaceTimeLimit() override { return raceTime; }
  float PhaseStart() override { return phaseStart; }
  float PhaseDeadline() override { return phaseDeadline; }
  std::int32_t RaceLapLimit() override { return lapLimit; }
  std::int32_t StartType() override { return startType; }
  void RemoveFromLineOrder(std::int32_t slotId) override { leftLineOrder.push_back(slotId); }
  float LapDistance(std::int32_t /*slotId*/) override { return 812.5f; }

  // By default there is no time or lap limit and the phase lasts 3600 seconds, from 30 to 3630. A
  // test overrides just the values it depends on.
  float raceTime = kNoTimeLimit;
  float phaseStart = 30.0f;
  float phaseDeadline = 3630.0f;
  std::int32_t lapLimit = kNoLapLimit;
  std::int32_t startType = 0;
  std::vector<std::int32_t> leftLineOrder;
};

// The game object is global, so the fixture saves the session type and network role and puts them
// back; otherwise one test's session would leak into the next.
class VehicleRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSession_ = game.sessionType;
    savedRole_ = game.networkRole;
  }
  void TearDown() override {
    game.sessionType = savedSession_;
    game.networkRole = savedRole_;
  }

  ScriptedSession session;
  // Declared after the session because it is constructed from it. Members are destroyed in reverse
  // order, so the registration goes before the object it refers to.
  LinkRegistration<RulesSession> sessionLink{session};

 private:
  std::int32_t savedSession_ = 0;
  std::int32_t savedRole_ = 0;
};

// The expected capacities fit one record per 8 seconds of session plus a half, rounded to the
// nearest integer with ties to the even one. For example, 5400 s gives 675.5 and so 676, while
// 7200 s gives 900.5 and so 900. A lap limit can lower the result: practice takes 12 as it is, the
// race turns 1000 into 1005. A negative or NaN length gives no records at all.
TEST_F(VehicleRulesTest, LapArraySizedFromTheSessionLength) {
  struct Case {
    const char* what;
    std::int32_t sessionType;
    float raceTime;
    float phaseStart;
    float phaseDeadline;
    std::int32_t lapLimit;
    std::int32_t capacity;
  };
  const Case cases[] = {
      {"90-minute practice", kPractice1, 0.0f, 30.0f, 5430.0f, RulesSession::kNoLapLimit, 676},
      {"practice cut to its lap limit", kPractice1, 0.0f, 30.0f, 5430.0f, 12, 12},
      {"4-hour race of 1000 laps", kRace1, 14400.0f, 0.0f, 0.0f, 1000, 1005},
      {"2-hour race without lap limit: 900.5 to the even", kRace1, 7200.0f, 0.0f, 0.0f, RulesSession::kNoLapLimit,
       900},
      {"race without time limit", kRace1, RulesSession::kNoTimeLimit, 0.0f, 0.0f, RulesSession::kNoLapLimit, 1536},
      {"negative session length", kQualify1, 0.0f, 100.0f, 40.0f, RulesSession::kNoLapLimit, 0},
      {"length not a number", kRace1, NAN, 0.0f, 0.0f, 20, 0},
  };
  for (const Case& c : cases) {
    game.sessionType = c.sessionType;
    session.raceTime = c.raceTime;
    session.phaseStart = c.phaseStart;
    session.phaseDeadline = c.phaseDeadline;
    session.lapLimit = c.lapLimit;
    // A new record for each case, so that no array from the previous case can hide a wrong size.
    VehicleRules rules;
    rules.InitSession();
    EXPECT_EQ(rules.LapCapacity(), c.capacity) << c.what;
    // With a capacity of 0 there is no last record to inspect. The last one is the one to check,
    // since a fill that stopped short would show there.
    if (c.capacity > 0) {
      const LapRecord& last = rules.laps.back();
      EXPECT_EQ(last.startTime, -1.0f) << c.what;
      EXPECT_EQ(last.place, LapRecord::kNoPlace) << c.what;
      EXPECT_EQ(last.driverAndPit, LapRecord::kNoDriver) << c.what;
      EXPECT_EQ(last.fuel, LapRecord::kNoFuel) << c.what;
    }
  }
}

TEST_F(VehicleRulesTest, LapTimesAnswerForCompletedLapsAndStartTimesForTheCurrentOne) {
  game.sessionType = kPractice1;
  session.phaseDeadline = 30.0f + 80.0f;  // ten records
  VehicleRules rules;
  rules.InitSession();
  ASSERT_EQ(rules.LapCapacity(), 10);
  rules.StartTimedLap(40.0f);
  EXPECT_EQ(rules.lapValidity, VehicleRules::kLapCounts);
  rules.SetLapTime(0, 91.5f);
  rules.Lap(1)->startTime = 131.5f;
  rules.SetLapTime(1, 90.0f);
  // This makes lap 0 completed and lap 1 the current one. The 90.0 already stored for lap 1 must
  // therefore stay hidden, while its start time is readable.
  rules.lapsCompleted = 1;
  EXPECT_EQ(rules.GetLapTime(0), 91.5f);
  EXPECT_EQ(rules.GetLapStartTime(0), 40.0f);
  // The current lap: no time yet, but its start.
  EXPECT_EQ(rules.GetLapTime(1), -1.0f);
  EXPECT_EQ(rules.GetLapStartTime(1), 131.5f);
  // Lap 2 lies inside the array but has not begun, so even its start time is answered with -1.
  EXPECT_EQ(rules.GetLapStartTime(2), -1.0f);
  // Outside the array: ignored and answered with -1.
  rules.SetLapTime(10, 1.0f);
  rules.SetLapTime(-1, 1.0f);
  // With 40 laps completed, lap 10 would count as a finished lap, so the array bound alone has to
  // reject it.
  rules.lapsCompleted = 40;
  EXPECT_EQ(rules.GetLapTime(10), -1.0f);
  EXPECT_EQ(rules.GetLapStartTime(10), -1.0f);
  EXPECT_EQ(rules.GetLapTime(-1), -1.0f);
}

// Three resets of different reach are told apart. Clear drops the state of the current session but
// keeps qualifying times, fines and place; ResetConduct drops the blue-flag marks; ResetTiming
// drops the times, fines and penalty mass that Clear leaves.
TEST_F(VehicleRulesTest, ClearKeepsTheWeekendAndResetTimingEndsIt) {
  game.sessionType = kRace1;
  session.startType = 0;
  // Created after the session type and start type are set, because the initial race state, sector
  // and lap validity depend on them.
  VehicleRules rules;
  EXPECT_EQ(rules.place, -1);
  EXPECT_EQ(rules.gridPosition, -1);
  EXPECT_EQ(rules.raceState, VehicleRules::kFormationLap);
  EXPECT_EQ(rules.sector, 2);  // standing start from the line
  EXPECT_EQ(rules.lapValidity, VehicleRules::kNoLapStarted);
  EXPECT_EQ(rules.retiredLapDistance, -FLT_MAX);
  EXPECT_EQ(rules.followedCar, 2147483647);
  EXPECT_EQ(rules.lastLinePosition, -2);
  EXPECT_EQ(rules.pitLaps[9], -1);

  rules.qualifyingTimes[0] = 88.0f;
  rules.fines = 500.0f;
  rules.penaltyMass = 25.0f;
  rules.place = 4;
  rules.lapsCompleted = 12;
  rules.finishStatus = VehicleRules::kRetired;
  rules.driverNames.push_back("Ada Corr");
  rules.blueFlagPassed.set(7);
  // Changing the session type before Clear shows that the start state is worked out again: racing
  // instead of formation lap, sector 0 instead of 2.
  game.sessionType = kPractice1;
  rules.Clear();
  EXPECT_EQ(rules.qualifyingTimes[0], 88.0f);
  EXPECT_EQ(rules.fines, 500.0f);
  EXPECT_EQ(rules.place, 4);
  EXPECT_EQ(rules.lapsCompleted, 0);
  EXPECT_EQ(rules.finishStatus, VehicleRules::kNotFinished);
  EXPECT_TRUE(rules.driverNames.empty());
  EXPECT_EQ(rules.raceState, VehicleRules::kRacing);
  EXPECT_EQ(rules.sector, 0);
  EXPECT_EQ(rules.lapValidity, VehicleRules::kLapDoesNotCount);
  EXPECT_TRUE(rules.blueFlagPassed.test(7));  // only a return to the start spot clears it

  rules.ResetConduct();
  EXPECT_FALSE(rules.blueFlagPassed.any());
  rules.ResetTiming();
  EXPECT_EQ(rules.qualifyingTimes[0], -1.0f);
  EXPECT_EQ(rules.fines, 0.0f);
  EXPECT_EQ(rules.penaltyMass, 0.0f);
  EXPECT_EQ(rules.racePlaces[0], 255);
  EXPECT_EQ(rules.lockedCompounds[3], -1);
}

// A free entry holds -1, so lap 0 is a real value. After twelve calls entry 9 still holds lap 9,
// which shows that laps 10 and 11 did not overwrite it.
TEST_F(VehicleRulesTest, PitLapsFillTheFirstFreeEntriesOnly) {
  VehicleRules rules;
  for (std::int32_t lap = 0; lap < 12; ++lap) {
    rules.lapsCompleted = lap;
    rules.RecordPitLap();
  }
  EXPECT_EQ(rules.pitLaps[0], 0);
  EXPECT_EQ(rules.pitLaps[9], 9);
}

TEST(RulesNamesTest, FailureAndPenaltyTexts) {
  struct Case {
    std::int32_t value;
    const char* failure;
    const char* penalty;
  };
  // The same number is looked up in both name tables, which have different ranges. Failures are
  // named from 1 to 9 and otherwise read "DNF"; penalties are named from 0 to 2, -1 is "None" and
  // the rest is "Error".
  const Case cases[] = {
      {-2, "DNF", "Error"},   {-1, "DNF", "None"},         {0, "DNF", "Stop/Go"},   {1, "Engine", "Drive Thru"},
      {2, "Gearbox", "Longest Line"}, {3, "Clutch", "Error"}, {7, "Clutch", "Error"}, {9, "Fuel", "Error"},
      {10, "DNF", "Error"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(FailureName(c.value), c.failure) << c.value;
    EXPECT_STREQ(PenaltyName(c.value), c.penalty) << c.value;
  }
}

// Each entry holds slot, previous place and new place. Slots 1 and 2 share place 1 and become 1
// and 2 by slot order, slot 7 moves from 2 to 3 and slot 0 from 3 to 4. The entries with 999 and
// -1 get no new place and keep -1.
TEST(RenumberPlacesTest, SmallestPreviousPlaceFirstLowerSlotOnATie) {
  std::vector<PlaceEntry> field = {{0, 3, -1}, {1, 1, -1}, {2, 1, -1}, {5, 999, -1}, {6, -1, -1}, {7, 2, -1}};
  RenumberPlaces(field);
  EXPECT_EQ(field[0].newPlace, 4);
  EXPECT_EQ(field[1].newPlace, 1);
  EXPECT_EQ(field[2].newPlace, 2);
  EXPECT_EQ(field[3].newPlace, -1);
  EXPECT_EQ(field[4].newPlace, -1);
  EXPECT_EQ(field[5].newPlace, 3);

  std::vector<PlaceEntry> three = {{0, 3, -1}, {1, 1, -1}, {2, 1, -1}};
  RenumberPlaces(three);
  EXPECT_EQ(three[1].newPlace, 1);
  EXPECT_EQ(three[2].newPlace, 2);
  EXPECT_EQ(three[0].newPlace, 3);
}

// The real slots, each with the record race control's factory made for it.
class RulesMessagesTest : public VehicleRulesTest {
 protected:
  void SetUp() override {
    // The base version must run first: it saves the global values that the lines below overwrite.
    VehicleRulesTest::SetUp();
    for (std::int32_t i = 0; i <= DynManService::kSafetyCarSlot; ++i) dynMan.GetSlot(i)->SetId(i);
    game.sessionType = kRace1;
    game.networkRole = 3;
  }

  // Dereferences the lookup unchecked, so the slot must have a record; Find answers null for a
  // slot such as 105.
  VehicleRules& Rules(std::int32_t slot) { return *factory.Find(slot); }

  // Builds the header alone. Any payload is written by the caller and must match the length given
  // here.
  static VehicleMessage Record(int type, int slot, int length) {
    VehicleMessage message;
    message.header = VehicleMessage::MakeHeader(VehicleRules::kRulesClass, VehicleMessage::kForced, type, length,
                                                slot, kRace1);
    return message;
  }
  // The payload is the reason in byte 0 followed directly by the distance as a float in bytes 1 to
  // 4.
  static VehicleMessage Retire(int slot, int reason, float distance) {
    VehicleMessage message = Record(VehicleRules::kRetireType, slot, VehicleRules::kRetireLength);
    message.WriteU8(0, static_cast<std::uint8_t>(reason));
    message.WriteFloat(1, distance);
    return message;
  }

  // The order of these members matters: the factory and its registration must exist before the
  // slots are constructed, because the slots get their records from it. Destruction runs the other
  // way, so the slots go first.
  VehicleRulesFactory factory;
  LinkRegistration<SlotRulesFactory> factoryLink{factory};
  DynMan dynMan;
  EventBuffer events;
  LinkRegistration<EventBuffer> eventsLink{events};
};

TEST_F(RulesMessagesTest, EverySlotHoldsItsRecordAndTheSessionCarViewsIt) {
  for (std::int32_t i = 0; i <= DynManService::kSafetyCarSlot; ++i) {
    Slot& slot = *dynMan.GetSlot(i);
    ASSERT_EQ(factory.Find(i), &slot.Rules()) << i;
    EXPECT_EQ(Rules(i).slot, &slot);
  }
  Slot& slot = *dynMan.GetSlot(3);
  // The record and the slot's entry share their values under partly different names: completedLaps
  // is lapsCompleted, scored is eligible. The finish status below checks the opposite direction,
  // from record to entry.
  slot.entry.place = 6;
  slot.entry.completedLaps = 2;
  slot.entry.scored = false;
  EXPECT_EQ(Rules(3).place, 6);
  EXPECT_EQ(Rules(3).lapsCompleted, 2);
  EXPECT_FALSE(Rules(3).eligible);
  Rules(3).finishStatus = VehicleRules::kDisqualified;
  EXPECT_EQ(slot.entry.finishStatus, SessionCar::kDisqualified);
  EXPECT_EQ(factory.Find(105), nullptr);
}

TEST_F(RulesMessagesTest, RetireAndUnretireFollowTheFinishStatus) {
  // A default sender is obeyed here, unlike one with its three flags all false. A true result
  // means that the message was accepted, not that the status changed.
  ASSERT_TRUE(HandleRulesMessage(Retire(4, 6, 1500.0f), {}, factory));
  EXPECT_EQ(Rules(4).finishStatus, VehicleRules::kRetired);
  EXPECT_EQ(Rules(4).dnfReason, 6);
  EXPECT_EQ(Rules(4).retiredLapDistance, 1500.0f);
  // A second retirement keeps the first reason.
  Rules(4).finishStatus = VehicleRules::kNotFinished;
  ASSERT_TRUE(HandleRulesMessage(Retire(4, 2, 10.0f), {}, factory));
  EXPECT_EQ(Rules(4).dnfReason, 6);
  ASSERT_TRUE(HandleRulesMessage(Record(VehicleRules::kUnretireType, 4, 0), {}, factory));
  EXPECT_EQ(Rules(4).finishStatus, VehicleRules::kNotFinished);

  // A finished car stays finished but still leaves the line order.
  Rules(5).finishStatus = VehicleRules::kFinished;
  // The retirements of slot 4 may have been noted already, so the list is emptied to compare it
  // with slot 5 alone.
  session.leftLineOrder.clear();
  ASSERT_TRUE(HandleRulesMessage(Retire(5, 1, 10.0f), {}, factory));
  EXPECT_EQ(Rules(5).finishStatus, VehicleRules::kFinished);
  EXPECT_EQ(Rules(5).dnfReason, 0);
  EXPECT_EQ(session.leftLineOrder, std::vector<std::int32_t>{5});
  ASSERT_TRUE(HandleRulesMessage(Record(VehicleRules::kUnretireType, 5, 0), {}, factory));
  EXPECT_EQ(Rules(5).finishStatus, VehicleRules::kFinished);
}

TEST_F(RulesMessagesTest, DisqualificationEndsQualifyingTimes) {
  game.sessionType = kQualify1;
  Rules(8).qualifyingTimes = {90.0f, -1.0f, -1.0f, -1.0f};
  ASSERT_TRUE(HandleRulesMessage(Record(VehicleRules::kDisqualifyType, 8, 0), {}, factory));
  EXPECT_EQ(Rules(8).finishStatus, VehicleRules::kDisqualified);
  EXPECT_EQ(Rules(8).qualifyingTimes[0], -1.0f);
  // A retirement after it changes nothing.
  ASSERT_TRUE(HandleRulesMessage(Retire(8, 3, 10.0f), {}, factory));
  EXPECT_EQ(Rules(8).finishStatus, VehicleRules::kDisqualified);
}

TEST_F(RulesMessagesTest, RecordsFromOtherPeersOrOutOfRangeAreDropped) {
  const RulesMessageSender stranger{false, false, false};
  const RulesMessageSender owner{false, false, true};
  const RulesMessageSender host{false, true, false};
  struct Case {
    const char* what;
    VehicleMessage message;
    RulesMessageSender sender;
    bool obeyed;
  };
  VehicleMessage shortRetire = Retire(2, 1, 5.0f);
  // The distance ends at byte 4, so a length of 4 cuts off its last byte.
  shortRetire.SetLength(4);
  VehicleMessage disqualifyWithPayload = Record(VehicleRules::kDisqualifyType, 2, 3);
  const Case cases[] = {
      {"retire from the slot's owner", Retire(2, 1, 5.0f), owner, true},
      {"un-retire from the host", Record(VehicleRules::kUnretireType, 2, 0), host, true},
      {"retire from another peer", Retire(2, 1, 5.0f), stranger, false},
      {"disqualify from another peer", Record(VehicleRules::kDisqualifyType, 2, 0), stranger, false},
      {"slot 104", Retire(104, 1, 5.0f), host, false},
      {"slot 255", Record(VehicleRules::kDisqualifyType, 255, 0), host, false},
      {"reason 10", Retire(2, 10, 5.0f), host, false},
      {"reason 255", Retire(2, 255, 5.0f), owner, false},
      {"short retire", shortRetire, host, false},
      {"lap distance not finite", Retire(2, 1, NAN), host, false},
      {"disqualify with a payload", disqualifyWithPayload, host, false},
  };
  for (const Case& c : cases) {
    // Every slot starts from 0 again, so the count below sees this case's effect alone, including
    // a change to a wrong slot.
    for (std::int32_t i = 0; i <= DynManService::kSafetyCarSlot; ++i) Rules(i).finishStatus = 0;
    EXPECT_EQ(HandleRulesMessage(c.message, c.sender, factory), c.obeyed) << c.what;
    std::int32_t changed = 0;
    for (std::int32_t i = 0; i <= DynManService::kSafetyCarSlot; ++i) changed += Rules(i).finishStatus != 0;
    // An obeyed retirement must change exactly one slot. An obeyed un-retire changes none, because
    // the car was not retired to begin with.
    EXPECT_EQ(changed, c.obeyed && c.message.Type() != VehicleRules::kUnretireType ? 1 : 0) << c.what;
  }
  // Not a record of these receivers: left for others, untouched.
  VehicleMessage other = Retire(2, 1, 5.0f);
  // False is also the answer for a rejected message, so the result alone does not tell a foreign
  // type from a bad one.
  other.SetType(15);
  EXPECT_FALSE(HandleRulesMessage(other, host, factory));
}

TEST_F(RulesMessagesTest, SetRetiredQueuesTheRecordTheReceiverObeys) {
  VehicleRules& rules = Rules(9);
  rules.dnfReason = 5;
  rules.SetRetired(true);
  ASSERT_EQ(events.Count(), 1);
  const VehicleMessage sent = events.Record(0);
  EXPECT_EQ(sent.SlotId(), 9);
  EXPECT_EQ(sent.Type(), VehicleRules::kRetireType);
  EXPECT_EQ(sent.Delivery(), VehicleMessage::kForced);
  EXPECT_EQ(sent.ReadFloat(1), 812.5f);
  EXPECT_EQ(session.leftLineOrder.front(), 9);
  ASSERT_TRUE(HandleRulesMessage(sent, {}, factory));
  EXPECT_EQ(rules.finishStatus, VehicleRules::kRetired);
  EXPECT_EQ(rules.retiredLapDistance, 812.5f);
  rules.SetRetired(false);
  // Nothing empties the queue here, so the un-retire message is at index 1, behind the first one.
  ASSERT_TRUE(HandleRulesMessage(events.Record(1), {}, factory));
  EXPECT_EQ(rules.finishStatus, VehicleRules::kNotFinished);
  // Outside races nothing is sent.
  game.sessionType = kPractice1;
  rules.SetRetired(true);
  EXPECT_EQ(events.Count(), 2);
}

}  // namespace
