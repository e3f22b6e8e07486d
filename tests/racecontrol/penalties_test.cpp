/*
 * Follows a car's penalties from the moment they are given until they are served, run out or are
 * settled at the finish. Give asks the rules for a penalty and delivers the queued record, while
 * Receive plays a record from a chosen node, so both ways into the list are covered. Each entry
 * holds a kind, the laps left to serve it and its seconds, and penaltyCount says how many entries
 * count. Tests that call the rules directly deliver the queue themselves before they read the
 * list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carrulesfixture.h"
#include "racecontrol/penalties/penaltybyte.h"

namespace {

constexpr std::int32_t kStopGo = PenaltyEntry::kStopGo;
constexpr std::int32_t kDriveThru = PenaltyEntry::kDriveThru;
constexpr std::int32_t kLongestLine = PenaltyEntry::kLongestLine;

class PenaltiesTest : public CarRulesFixture {
 protected:
  PenaltiesTest() { Field(4, kRace1, true); }

  // The rules give a penalty; the queue delivers it.
  void Give(std::int32_t id, std::int32_t kind, std::int32_t seconds, std::int32_t laps = 0) {
    Car(id).ShowPenaltyNotice("Speeding In Pitlane", kind, seconds, laps, false);
    Deliver();
  }
  // A record as a peer sends it.
  void Receive(std::int32_t node, std::int32_t type, std::int32_t slot, std::vector<std::uint8_t> payload) {
    // The header has to carry the payload's true length, because a length that does not fit is
    // itself a reason to refuse. The source node is set by hand; together with the slot it decides
    // whether the sender may speak for the car.
    VehicleMessage record;
    record.header = VehicleMessage::MakeHeader(VehicleRules::kPenaltyClass, 3, type,
                                               static_cast<int>(payload.size()), slot, game.sessionType);
    for (std::size_t n = 0; n < payload.size(); ++n) record.WriteU8(n, payload[n]);
    record.sourceNode = node;
    dispatcher.Deliver(record, true);
  }
};

// The kind sits above the lowest six bits and the seconds within them: 2 * 64 + 10 = 138. Six bits
// hold at most 63, so 99 seconds are cut to 63 and do not spill into the kind.
TEST_F(PenaltiesTest, APenaltyByteHoldsKindAndSeconds) {
  EXPECT_EQ(MakePenaltyByte(kLongestLine, 10), 138);
  EXPECT_EQ(MakePenaltyByte(kStopGo, 99), 63);
  EXPECT_EQ(PenaltyByteKind(138), kLongestLine);
  EXPECT_EQ(PenaltyByteSeconds(138), 10);
}

TEST_F(PenaltiesTest, SevenStopGosFillTheListAndMergeIntoTheFirst) {
  // The list holds six entries. The seventh penalty finds it full and adds its 10 s to the first
  // entry, which makes 20 s.
  for (int n = 0; n < 7; ++n) Give(1, kStopGo, 10);
  EXPECT_EQ(Car(1).penaltyCount, 6);
  EXPECT_EQ(Car(1).penalties[0].kind, kStopGo);
  EXPECT_EQ(Car(1).penalties[0].seconds, 20);
  EXPECT_EQ(Car(1).penalties[5].lapsLeft, 3);
  EXPECT_TRUE(services.stopGo);
  EXPECT_EQ(services.LogLines("Penalty: Driver 1 received Stop/Go penalty, 10s, 0laps. Result: penalties=6, "
                              "1st=Stop/Go,20s"),
            1);
}

TEST_F(PenaltiesTest, AdditivePenaltiesMergeByKind) {
  struct Given {
    std::int32_t kind;
    std::int32_t seconds;
  };
  struct Case {
    const char* name;
    const char* additive;
    std::vector<Given> given;
    std::int32_t count;
    std::int32_t firstKind;
    std::int32_t firstSeconds;
  };
  // Each row gives what is left at the front of the list. A 5 s drive thru after a 10 s stop/go
  // leaves one drive thru of 10 s; another 5 s stop/go turns that into a stop/go of 5 s. Stop/gos
  // of 10 s and 5 s give 20 s. Switched off, both penalties stay as separate entries.
  const Case cases[] = {
      {"drive thru over stop/go", "1", {{kStopGo, 10}, {kDriveThru, 5}}, 1, kDriveThru, 10},
      {"then a stop/go again", "1", {{kStopGo, 10}, {kDriveThru, 5}, {kStopGo, 5}}, 1, kStopGo, 5},
      {"stop/go onto stop/go", "1", {{kStopGo, 10}, {kStopGo, 5}}, 1, kStopGo, 20},
      {"longest line onto drive thru", "1", {{kDriveThru, 0}, {kLongestLine, 30}}, 1, kDriveThru, 30},
      {"switched off", "0", {{kStopGo, 10}, {kDriveThru, 5}}, 2, kStopGo, 10},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Removes the key of the case before, so each case runs with its own setting alone.
    dataTree.DeleteChildren();
    ModKey("AdditivePenalties", test.additive);
    Car(1).penaltyCount = 0;
    for (const Given& given : test.given) Give(1, given.kind, given.seconds);
    EXPECT_EQ(Car(1).penaltyCount, test.count);
    EXPECT_EQ(Car(1).penalties[0].kind, test.firstKind);
    EXPECT_EQ(Car(1).penalties[0].seconds, test.firstSeconds);
  }
  // Merged seconds stop at the largest 16-bit value.
  dataTree.DeleteChildren();
  ModKey("AdditivePenalties", "1");
  // The list still holds the last case's entries, so overwriting the first is enough. 32760 + 10
  // would be 32770, past the 16-bit limit.
  Car(1).penalties[0] = {kStopGo, 3, 32760};
  Give(1, kStopGo, 10);
  EXPECT_EQ(Car(1).penalties[0].seconds, 32767);
}

TEST_F(PenaltiesTest, AnUnservedPenaltyCountsDownWarnsThenDisqualifies) {
  VehicleRules& player = Car(0);
  Give(0, kStopGo, 10);
  EXPECT_TRUE(console.Shown("Stop/Go Penalty: Speeding In Pitlane"));
  // A new penalty has three laps. The first count leaves 2 without a warning, the second leaves 1
  // and warns, the third disqualifies.
  player.CountDownPenalties();
  EXPECT_EQ(player.penalties[0].lapsLeft, 2);
  EXPECT_FALSE(console.Shown("One Lap To Serve Stop/Go Penalty"));
  player.CountDownPenalties();
  EXPECT_EQ(player.penalties[0].lapsLeft, 1);
  EXPECT_TRUE(console.Shown("Warning: One Lap To Serve Stop/Go Penalty"));
  player.CountDownPenalties();
  EXPECT_EQ(player.finishStatus, VehicleRules::kDisqualified);
  EXPECT_TRUE(console.Shown("Disqualified: Ignored Stop/Go Penalty (-2,000 credits)"));
  // Disqualifying also takes the car out of the line order and queues one record for the other
  // machines.
  EXPECT_EQ(session.leftLineOrder, std::vector<std::int32_t>{0});
  ASSERT_EQ(events.Count(), 1);
  EXPECT_EQ(events.Record(0).Type(), VehicleRules::kDisqualifyType);

  // In the pit lane the last lap runs out without disqualifying; the next
  // crossing does.
  VehicleRules& car = Car(1);
  Give(1, kDriveThru, 0);
  car.penalties[0].lapsLeft = 1;
  dynMan.GetSlot(1)->pit.inPitLane = true;
  car.CountDownPenalties();
  EXPECT_EQ(car.penalties[0].lapsLeft, 0);
  EXPECT_EQ(car.finishStatus, VehicleRules::kNotFinished);
  // The car is still marked as in the pit lane, so the pit lane puts the disqualification off by
  // one crossing and no more.
  car.CountDownPenalties();
  EXPECT_EQ(car.finishStatus, VehicleRules::kDisqualified);

  // Laps under caution do not count.
  Give(2, kStopGo, 10);
  Car(2).raceState = VehicleRules::kUnderCaution;
  Car(2).CountDownPenalties();
  // The count stays at 3 and the lap is marked as a caution lap instead.
  EXPECT_EQ(Car(2).penalties[0].lapsLeft, 3);
  EXPECT_TRUE(Car(2).cautionLap);
}

TEST_F(PenaltiesTest, APenaltyLeftAtTheFinishAddsTimeOrALap) {
  // Car 1 finished its 10th lap, begun at 1000 s; car 2 has 8 laps and
  // crossed into its 9th (index 8) at 1030 s, within 35 s.
  VehicleRules& winner = Car(1);
  VehicleRules& lapped = Car(2);
  winner.lapsCompleted = 10;
  winner.Lap(9)->startTime = 1000.0f;
  lapped.lapsCompleted = 8;
  // Begun at 940 s and lasting 90 s, this lap ends at 1030 s, which stands in when the start time
  // of the next lap is missing.
  lapped.Lap(7)->startTime = 940.0f;
  lapped.Lap(7)->lapTime = 90.0f;
  struct Case {
    const char* name;
    float lappedCrossing;  // start time of its lap index 8; 0: missing
    std::int32_t laps;
    const char* log;
  };
  // The 10 s stop/go costs 35 s, which moves the winner's time to 1035 s. A crossing at 1030 s
  // falls within that, so the winner also loses a lap; one at 1036 s does not, and the 10 laps
  // stay.
  const Case cases[] = {
      {"lapped car within the time", 1030.0f, 9, "subtracted 1 lap"},
      {"crossing taken from the lap before", 0.0f, 9, "subtracted 1 lap"},
      {"lapped car too late", 1036.0f, 10, "added 35 seconds to totalET"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Each count down changes the laps and the time and uses up the penalty, so all of them are
    // set again for every case.
    winner.lapsCompleted = 10;
    winner.totalTime = 1000.0f;
    winner.finishStatus = VehicleRules::kFinished;
    winner.penaltyCount = 1;
    winner.penalties[0] = {kStopGo, 3, 10};
    lapped.Lap(8)->startTime = test.lappedCrossing;
    services.log.clear();
    winner.CountDownPenalties();
    EXPECT_FLOAT_EQ(winner.totalTime, 1035.0f);
    EXPECT_EQ(winner.lapsCompleted, test.laps);
    ASSERT_EQ(services.log.size(), 1u);
    EXPECT_NE(services.log[0].find(test.log), std::string::npos) << services.log[0];
  }
}

TEST_F(PenaltiesTest, ServingRemovesTheFirstOfItsKind) {
  Give(1, kDriveThru, 0);
  Give(1, kStopGo, 10);
  Give(1, kDriveThru, 5);
  // A kind that is not in the list gives 0 and queues no record.
  EXPECT_EQ(Car(1).ServePenaltyOfKind(kLongestLine, false), 0);
  EXPECT_EQ(events.Count(), 0);
  EXPECT_EQ(Car(1).ServePenaltyOfKind(kStopGo, false), 10);
  Deliver();
  ASSERT_EQ(Car(1).penaltyCount, 2);
  // The stop/go stood between the two drive thrus; the list closes up and the 5 s drive thru moves
  // from entry 2 to entry 1.
  EXPECT_EQ(Car(1).penalties[1].seconds, 5);
  EXPECT_FALSE(services.stopGo);
  EXPECT_EQ(services.LogLines("Penalty: Driver 1 served 1st Stop/Go penalty, result: penalties=2, 1st=Drive Thru,0s"),
            1);
  // A finished car collects no new penalties.
  Car(1).finishStatus = VehicleRules::kFinished;
  Give(1, kStopGo, 10);
  EXPECT_EQ(Car(1).penaltyCount, 2);
}

TEST_F(PenaltiesTest, PeersSpeakOnlyForTheirOwnCar) {
  const std::uint8_t stopGo = MakePenaltyByte(kStopGo, 10);
  struct Case {
    const char* name;
    std::int32_t node;
    std::int32_t type;
    std::int32_t slot;
    std::vector<std::uint8_t> payload;
    std::int32_t count;  // slot's penalties afterwards
  };
  // Node 1 is the host and may penalize any car; node 2 may do so for car 2 alone. The live forms
  // need an administrator, here node 3, and even a car's owner is refused. 0xCA is 3 * 64 + 10, a
  // kind of 3, which does not exist.
  const Case cases[] = {
      {"owner's own car", 2, VehicleRules::kPenaltyType, 2, {stopGo}, 1},
      {"another peer's car", 2, VehicleRules::kPenaltyType, 3, {stopGo}, 0},
      {"live form from the owner", 2, VehicleRules::kLivePenaltyType, 2, {stopGo}, 0},
      {"live form from an administrator", 3, VehicleRules::kLivePenaltyType, 3, {stopGo}, 1},
      {"host", 1, VehicleRules::kPenaltyType, 3, {stopGo}, 1},
      {"kind 3", 1, VehicleRules::kPenaltyType, 3, {0xCA}, 0},
      {"kind 3 with laps", 1, VehicleRules::kPenaltyType, 3, {1, 0, 0xCA, 0xFF}, 0},
      {"wrong length", 1, VehicleRules::kPenaltyType, 3, {stopGo, 0}, 0},
      {"serve for another car", 2, VehicleRules::kServeType, 3, {0}, 1},
      {"live serve from an administrator", 3, VehicleRules::kLiveServeType, 3, {0}, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // A serve record needs a penalty to remove, so here a count of 1 afterwards means refused and
    // 0 means accepted. For the penalty records it is the other way round.
    if (test.type == VehicleRules::kServeType || test.type == VehicleRules::kLiveServeType) {
      Car(test.slot).penaltyCount = 1;
      Car(test.slot).penalties[0] = {kStopGo, 3, 10};
    } else {
      Car(test.slot).penaltyCount = 0;
    }
    Receive(test.node, test.type, test.slot, test.payload);
    EXPECT_EQ(Car(test.slot).penaltyCount, test.count);
  }
  EXPECT_EQ(services.chat.size(), 2u);  // the live steward's two lines
}

TEST_F(PenaltiesTest, LappingTheFieldUnderYellowDeductsLapsButNeverBelowZero) {
  ModKey("LappingUnderYellowPenalty", "1");
  Car(0).lapsCompleted = 1;
  // Taking 2 laps from 1 stops at 0, though the message still names both laps.
  Car(0).PenalizeLappingUnderYellow(2);
  Deliver();
  EXPECT_EQ(Car(0).lapsCompleted, 0);
  EXPECT_EQ(Car(0).penalties[0].kind, kDriveThru);
  EXPECT_TRUE(console.Shown("Drive-Thru Penalty: Lapped Field Under Yellow"));
  EXPECT_TRUE(console.Shown("2 Laps Also Deducted"));
  dataTree.DeleteChildren();
  // With a setting of 3 the same offence brings no penalty.
  ModKey("LappingUnderYellowPenalty", "3");
  Car(1).PenalizeLappingUnderYellow(1);
  Deliver();
  EXPECT_EQ(Car(1).penaltyCount, 0);
}

TEST_F(PenaltiesTest, PassingUnderYellowCountsOncePerHundredSeconds) {
  // The time runs from the last offence that counted: 120 s is 70 s after 50 s and is ignored,
  // while 151 s is 101 s after it and counts, although just 31 s after the ignored one.
  for (const float t : {50.0f, 120.0f, 151.0f}) Car(1).PenalizePassingUnderYellow("Passing Under Yellow", t);
  Deliver();
  EXPECT_EQ(Car(1).penaltyCount, 2);
}

}  // namespace
