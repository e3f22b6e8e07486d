/*
 * Pins down the byte layout in which race control stores and sends a car's times, counters and
 * penalties. A car is packed into a record or a message, the bytes are checked or altered, and
 * they are then read into another car, directly or through the dispatcher and the receipts. A
 * stored record carries the car alone, while the message adds the lap start time and the state of
 * the session. The receipt tests run as a client, except the last, which runs as the host.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "carrulesfixture.h"
#include "racecontrol/receipt/racecontrolreceipts.h"
#include "racecontrol/scoring/scoringmessage.h"
#include "racecontrol/scoringrecord/scoringbytes.h"
#include "racecontrol/scoringrecord/scoringmessage.h"
#include "racecontrol/scoringrecord/scoringreceipt.h"
#include "racecontrol/scoringrecord/scoringrecord.h"
#include "racecontrol/steward.h"

namespace {

using Bytes3 = std::array<std::uint8_t, 3>;

Bytes3 At(const ScoringRecord& record, std::size_t offset) {
  return {record.bytes[offset], record.bytes[offset + 1], record.bytes[offset + 2]};
}

TEST(ScoringTimes, TwentyFourBitMillisecondsMostSignificantFirst) {
  struct Case {
    float seconds;
    Bytes3 bytes;
    float back;
  };
  // Times are signed 24-bit counts of milliseconds in two's complement. 1.5 s is 1500, or
  // 0x0005DC, and -1 s is -1000, or 0xFFFC18. Values beyond 8388.6 s either way are clamped, so
  // 9000 s becomes 8388600 ms, 0x7FFFF8. NaN is written as -1 s.
  const Case cases[] = {
      {1.5f, {0x00, 0x05, 0xDC}, 1.5f},
      {-1.0f, {0xFF, 0xFC, 0x18}, -1.0f},
      {0.0f, {0x00, 0x00, 0x00}, 0.0f},
      {9000.0f, {0x7F, 0xFF, 0xF8}, 8388.6f},
      {-8388.6f, {0x80, 0x00, 0x08}, -8388.6f},
      {-1e30f, {0x80, 0x00, 0x08}, -8388.6f},
      {std::numeric_limits<float>::quiet_NaN(), {0xFF, 0xFC, 0x18}, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    Bytes3 bytes{};
    scoringbytes::WriteTime(bytes.data(), c.seconds);
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_FLOAT_EQ(scoringbytes::ReadTime(bytes.data()), c.back);
  }
}

class ScoringRecordTest : public CarRulesFixture {
 protected:
  // Car 0 with five laps of a race behind it and every packed field set.
  VehicleRules& RacedCar() {
    // Three cars are set up so that Car 1 is there as an untouched target for reading the record
    // back.
    Field(3, kRace1);
    VehicleRules& car = Car(0);
    for (int lap = 0; lap < 5; ++lap) {
      car.Lap(lap)->startTime = 10.0f + 90.0f * static_cast<float>(lap);
      // Lap n takes 90.25 + n seconds, so each lap time is different and a shift by one lap would
      // show.
      car.SetLapTime(lap, 90.25f + static_cast<float>(lap));
    }
    car.lapsCompleted = 5;
    car.lineLaps = -3;
    car.sector = 2;
    car.lapValidity = VehicleRules::kLapCounts;
    car.finishStatus = VehicleRules::kRetired;
    car.dnfReason = 4;
    car.bestLineTimes = {30.001f, 60.5f};
    car.bestLapLineTimes = {30.25f, 60.75f};
    car.bestLapLapTime = 90.25f;
    car.bestLap = 90.25f;
    // The mass and the fines below have fractions on purpose: the record holds whole numbers, so
    // they come back as 25 and 1234.
    car.penaltyMass = 25.4f;
    car.lockedCompounds = {2, 2, 3, 3};
    car.fines = 1234.4f;
    return car;
  }
};

TEST_F(ScoringRecordTest, FiveLapsStoreMinusOneForTheLapsBeforeTheFirst) {
  const ScoringRecord record = PackScoring(RacedCar(), kRace1);
  // Lap times start at byte 28, three bytes each, with the latest laps at the end. After five laps
  // the first four entries have no lap and hold -1 s; the fifth holds lap 0.
  for (std::size_t j = 0; j < 4; ++j) EXPECT_EQ(At(record, 28 + 3 * j), (Bytes3{0xFF, 0xFC, 0x18})) << j;
  // Lap 0 took 90.25 s: 90250 ms.
  EXPECT_EQ(At(record, 28 + 3 * 4), (Bytes3{0x01, 0x60, 0x8A}));
  EXPECT_EQ(record.SessionType(), kRace1);
  EXPECT_EQ(record.bytes[0] & 3, 2);       // sector
  EXPECT_EQ(record.bytes[4], 5);           // laps completed
  EXPECT_EQ(record.bytes[8], 25);          // penalty mass
  // The compounds share one byte: the first pair's 2 in the high four bits, the last pair's 3 in
  // the low four.
  EXPECT_EQ(record.bytes[9], 0x23);        // locked compounds
  // The fines are stored low byte first, the opposite of the times.
  EXPECT_EQ(record.bytes[10] | (record.bytes[11] << 8), 1234);
}

TEST_F(ScoringRecordTest, ARoundTripGivesTheCarsTimesAndCounters) {
  const ScoringRecord record = PackScoring(RacedCar(), kRace1);
  VehicleRules& copy = Car(1);
  // Differs from the packed sector 2, so the check at the end can tell that reading left it alone.
  copy.sector = 1;
  ReadScoringRecord(copy, record, kRace1);
  EXPECT_EQ(copy.lapsCompleted, 5);
  EXPECT_EQ(copy.lineLaps, -3);
  EXPECT_EQ(copy.finishStatus, VehicleRules::kRetired);
  EXPECT_EQ(copy.dnfReason, 4);
  EXPECT_FLOAT_EQ(copy.bestLineTimes[0], 30.001f);
  EXPECT_FLOAT_EQ(copy.bestLapLineTimes[1], 60.75f);
  EXPECT_FLOAT_EQ(copy.bestLap, 90.25f);
  EXPECT_FLOAT_EQ(copy.bestLapLapTime, 90.25f);
  for (int lap = 0; lap < 5; ++lap) EXPECT_FLOAT_EQ(copy.GetLapTime(lap), 90.25f + static_cast<float>(lap));
  EXPECT_FLOAT_EQ(copy.penaltyMass, 25.0f);
  EXPECT_EQ(copy.lockedCompounds, (std::array<std::int32_t, 4>{2, 2, 3, 3}));
  EXPECT_FLOAT_EQ(copy.fines, 1234.0f);
  // Neither the sector nor the lap validity comes from a stored record.
  EXPECT_EQ(copy.sector, 1);
  EXPECT_EQ(copy.lapValidity, VehicleRules::kNoLapStarted);
}

// The record is packed for session type 5 but read for the race. Laps, status and best times
// belong to their session and are left out, while penalty mass, compounds and fines carry over.
TEST_F(ScoringRecordTest, ARecordOfAnotherSessionGivesOnlyPenaltiesAndFines) {
  const ScoringRecord record = PackScoring(RacedCar(), 5);
  VehicleRules& copy = Car(1);
  ReadScoringRecord(copy, record, kRace1);
  EXPECT_EQ(copy.lapsCompleted, 0);
  EXPECT_EQ(copy.finishStatus, VehicleRules::kNotFinished);
  EXPECT_LE(copy.bestLap, 0.0f);
  EXPECT_FLOAT_EQ(copy.penaltyMass, 25.0f);
  EXPECT_EQ(copy.lockedCompounds, (std::array<std::int32_t, 4>{2, 2, 3, 3}));
  EXPECT_FLOAT_EQ(copy.fines, 1234.0f);
}

TEST_F(ScoringRecordTest, HeadValuesAreClampedToTheirFields) {
  VehicleRules& car = RacedCar();
  car.fines = 70000.0f;
  car.penaltyMass = 300.0f;
  car.lockedCompounds = {-1, -1, 20, 20};
  car.lapsCompleted = 40000;
  // The head is the first 12 bytes. Fines of 70000 become 65535, a mass of 300 becomes 255 and
  // 40000 laps become 32767. Compounds of -1 and 20 both become 15, which fills the byte with
  // 0xFF.
  std::array<std::uint8_t, 12> head{};
  head[2] = 77;  // the message's slot byte stays
  PackScoringHeader(car, kRace1, head.data());
  EXPECT_EQ(head[2], 77);
  EXPECT_EQ(head[10], 0xFF);
  EXPECT_EQ(head[11], 0xFF);
  EXPECT_EQ(head[8], 255);
  EXPECT_EQ(head[9], 0xFF);
  EXPECT_EQ(head[4] | (head[5] << 8), 32767);
  car.fines = -5.0f;
  PackScoringHeader(car, kRace1, head.data());
  EXPECT_EQ(head[10] | (head[11] << 8), 0);
  // A negative lap count read back is none.
  car.lapsCompleted = -5;
  ReadScoringRecord(Car(1), PackScoring(car, kRace1), kRace1);
  EXPECT_EQ(Car(1).lapsCompleted, 0);
}

// The receipts of race control on a client, with the host's records coming
// in through the dispatcher.
class ScoringReceiptTest : public ScoringRecordTest {
 protected:
  ScoringReceiptTest() { game.networkRole = 0; }

  // Wraps raw bytes as a message arriving from the given node. The length may be less than the
  // data, which makes a truncated record, but must not exceed it.
  VehicleMessage Record(int type, const std::uint8_t* bytes, std::size_t length, std::int32_t node) const {
    VehicleMessage record;
    record.header = VehicleMessage::MakeHeader(5, 3, type, static_cast<int>(length), 255, game.sessionType);
    for (std::size_t i = 0; i < length; ++i) record.WriteU8(i, bytes[i]);
    record.sourceNode = node;
    return record;
  }
  ScoringSessionState State() const {
    ScoringSessionState state;
    state.phase = Steward::kFullCourseYellow;
    state.yellowState = 3;
    state.phaseStart = 100.0f;
    state.phaseDeadline = 900.0f;
    state.startLight = 1;
    state.pitInLight = 2;
    state.pitOutLight = 1;
    state.cautionLights = 1;
    return state;
  }

  Steward steward;
  RaceControlReceipts raceReceipts{steward, rules, dispatcher};
};

TEST_F(ScoringReceiptTest, AStoredRecordFromTheHostFillsTheSlotsRecord) {
  ScoringRecord record = PackScoring(RacedCar(), kRace1);
  // The record was packed from car 0. The receiver goes by this byte, so the times land in car 1.
  record.bytes[2] = 1;  // the slot byte of the settings record
  dispatcher.Deliver(Record(kScoringSettingsType, record.bytes.data(), 40, 1), true);
  EXPECT_EQ(Car(1).lapsCompleted, 0);  // too short: nothing
  dispatcher.Deliver(Record(kScoringSettingsType, record.bytes.data(), record.bytes.size(), 1), true);
  EXPECT_EQ(Car(1).lapsCompleted, 5);
  EXPECT_FLOAT_EQ(Car(1).GetLapTime(4), 94.25f);
}

TEST_F(ScoringReceiptTest, TheHostsMessageIsObeyedOnlyWithEveryFieldInRange) {
  struct Case {
    const char* name;
    std::int32_t node;
    std::vector<std::pair<std::size_t, std::uint8_t>> edits;  // byte offset, new value
    bool obeyed;
  };
  // Each case starts from a valid message and spoils one thing. Byte 12 holds the yellow state in
  // its high four bits and the phase in its low four, so 0x39 is phase 9 and 0x86 is yellow state
  // 8. The times here are floats, low byte first: the last case spells 0x7F800000, infinity. One
  // bad field rejects the whole message, car values included.
  const Case cases[] = {
      {"from the host", 1, {}, true},
      {"from the car's owner", 2, {}, false},
      {"from an administrator", 3, {}, false},
      {"slot byte 104", 1, {{2, 104}}, false},
      {"slot byte 200", 1, {{2, 200}}, false},
      {"phase 9", 1, {{12, 0x39}}, false},
      {"yellow state 8", 1, {{12, 0x86}}, false},
      {"pit-in light 3", 1, {{29, 0x31}}, false},
      {"caution lights 3", 1, {{30, 0x31}}, false},
      {"sector 3", 1, {{0, 0xFF}}, false},
      {"lap start time NaN", 1, {{15, 0xC0}, {16, 0xFF}}, false},
      {"deadline infinite", 1, {{21, 0}, {22, 0}, {23, 0x80}, {24, 0x7F}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets the field up anew for each case. The first case gives car 1 five laps, and the later
    // ones expect to find none.
    VehicleRules& car = RacedCar();
    car.lapStartTime = 450.0f;
    ScoringMessage message = PackScoringMessage(car, kRace1, 1, State());
    for (const auto& [offset, value] : c.edits) message.bytes[offset] = value;
    dispatcher.Deliver(Record(ScoringMessage::kType, message.bytes.data(), message.bytes.size(), c.node), true);
    EXPECT_EQ(Car(1).lapsCompleted, c.obeyed ? 5 : 0);
    EXPECT_FLOAT_EQ(Car(1).lapStartTime, c.obeyed ? 450.0f : 0.0f);
  }
}

TEST_F(ScoringReceiptTest, TheDriverOfTheSlotTakesTheSessionState) {
  VehicleRules& car = RacedCar();
  const ScoringMessage message = PackScoringMessage(car, kRace1, 1, State());
  game.sessionPhase = Steward::kGreenFlag;
  dispatcher.Deliver(Record(ScoringMessage::kType, message.bytes.data(), message.bytes.size(), 1), true);
  EXPECT_EQ(game.sessionPhase, Steward::kGreenFlag);  // another car's message
  // The same message is delivered twice. Session phase, yellow state and lights are taken only
  // once slot 1 is the player's own car.
  dynMan.SetPlayerVehicle(1);
  dispatcher.Deliver(Record(ScoringMessage::kType, message.bytes.data(), message.bytes.size(), 1), true);
  EXPECT_EQ(game.sessionPhase, Steward::kFullCourseYellow);
  EXPECT_EQ(steward.yellowState, 3u);
  EXPECT_FLOAT_EQ(steward.phaseStartTime, 100.0f);
  EXPECT_FLOAT_EQ(steward.phaseDeadline, 900.0f);
  EXPECT_EQ(steward.startLight.sentState, 1);
  EXPECT_EQ(steward.pitInLight.sentState, 2);
  EXPECT_EQ(steward.pitOutLight.sentState, 1);
  // Unlike a stored record, the message does set the sector and the lap validity.
  EXPECT_EQ(Car(1).sector, 2);
  EXPECT_EQ(Car(1).lapValidity, VehicleRules::kLapCounts);
}

TEST_F(ScoringReceiptTest, TheHostSendsItsCarsMessageToItself) {
  game.networkRole = 3;
  VehicleRules& car = RacedCar();
  car.lapStartTime = 450.0f;
  steward.phaseStartTime = 12.0f;
  SendScoringMessage(car, steward);
  // Changed between sending and delivery: the message was packed with five laps, so getting 5 back
  // proves that the host applied it.
  car.lapsCompleted = 1;
  Deliver();
  EXPECT_EQ(car.lapsCompleted, 5);
  EXPECT_FLOAT_EQ(car.lapStartTime, 450.0f);
}

}  // namespace
