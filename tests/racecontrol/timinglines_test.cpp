#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <cstring>
#include <span>
#include <limits>
#include <string>
#include <vector>

#include "carrulesfixture.h"
#include "kestrelrace.h"
#include "racecontrol/rules/lapcapacity.h"
#include "racecontrol/sectors/lapsectors.h"
#include "racecontrol/timing/timinglinemessage.h"
#include "racecontrol/timing/lapcontrol.h"
#include "support/testlinecrosser.h"
#include "app/services/scene.h"

namespace {

class TimingLinesTest : public CarRulesFixture {
 protected:
  // A car that has begun a counting lap at session time `start` with `laps`
  // laps behind it, past sector line 2.
  void OnLastSector(std::int32_t id, std::int32_t laps, float start = 100.0f) {
    VehicleRules& car = Car(id);
    car.lapsCompleted = laps;
    car.lapValidity = VehicleRules::kLapCounts;
    car.lapStartTime = start;
    car.sector = 2;
  }
  // A timing-line record as a peer sends it.
  void Receive(std::int32_t node, std::int32_t slot, std::int32_t length, float lineTime, std::uint16_t lapsAndLine) {
    VehicleMessage record;
    record.header = VehicleMessage::MakeHeader(VehicleRules::kRulesClass, 3, VehicleRules::kTimingLineType, length,
                                               slot, game.sessionType);
    record.WriteFloat(0, lineTime);
    record.WriteFloat(4, 200.0f);
    record.WriteU16(8, lapsAndLine);
    record.WriteU8(10, 128);
    record.WriteU16(11, 0x0102);
    record.sourceNode = node;
    dispatcher.Deliver(record, true);
  }
  // A 3 km lap with its sector lines at 1 and 2 km, and one racing car in
  // the lap's first sector.
  VehicleRules& OneCarInTheFirstSector() {
    sectors.Build(3000.0f, 1000.0f, 2000.0f, 0.0f);
    Field(1, kRace1);
    VehicleRules& car = Car(0);
    car.sector = 0;
    return car;
  }

  const std::vector<float> noSegments_{};
  LapSectors sectors{noSegments_};
};

TEST_F(TimingLinesTest, AFiveLapRaceAlongKestrelRidge) {
  KestrelRace race;
  ASSERT_TRUE(race.Read()) << race.Error();
  const double length = race.length;
  const double line1 = race.line1;
  const double line2 = race.line2;

  constexpr int kCars = 10;
  constexpr int kLeader = kCars - 1;
  Field(kCars, kRace1);
  session.lapLimit = 5;
  auto gridGap = &KestrelRace::GridGap;
  auto speed = [&](int i) { return race.Speed(i); };
  std::vector<int> lapsAtCheckered(kCars, -1);
  bool open = true;
  race.Run(
      kCars, [&](int i) -> VehicleRules& { return Car(i); },
      [&](int i) {
        if (open && services.phase == 8) {
          for (int k = 0; k < kCars; ++k) lapsAtCheckered[static_cast<std::size_t>(k)] = Car(k).lapsCompleted;
          EXPECT_EQ(i, kLeader);
        }
        open = services.phase != 8;
      },
      [&] { Deliver(); });

  EXPECT_EQ(services.phase, 8);
  EXPECT_EQ(services.LogLines("Score: Checkered for Driver 9, laps=5/5"), 1);
  for (int i = 0; i < kCars; ++i) {
    SCOPED_TRACE(i);
    const VehicleRules& car = Car(i);
    const double v = speed(i);
    const int laps = i == kLeader ? 5 : lapsAtCheckered[static_cast<std::size_t>(i)] + 1;
    EXPECT_EQ(car.finishStatus, VehicleRules::kFinished);
    ASSERT_EQ(car.lapsCompleted, laps);
    EXPECT_NEAR(car.totalTime, (gridGap(i) + laps * length) / v, 2e-3);
    for (int lap = 0; lap < laps; ++lap) {
      const LapRecord& record = *car.Lap(lap);
      const double s1 = record.line1Time;
      const double s2 = record.line2Time - record.line1Time;
      const double s3 = record.lapTime - record.line2Time;
      EXPECT_NEAR(s1, line1 / v, 2e-3);
      EXPECT_NEAR(s2, (line2 - line1) / v, 2e-3);
      EXPECT_NEAR(s3, (length - line2) / v, 2e-3);
      EXPECT_NEAR(s1 + s2 + s3, record.lapTime, 1e-4);
      EXPECT_LE(car.bestLap, record.lapTime);
    }
    EXPECT_NEAR(car.bestLap, length / v, 2e-3);
  }
}

class SteppedClock : public VidManService {
 public:
  double SessionClock() const override { return clock; }
  double clock = 0.0;
};

// A line crossing raised here carries the session time it was raised at, so
// that a receiver whose clock runs a little later rebuilds that time from the
// wire instead of a time up to eight seconds off (which its replay would
// place far from the crossing, or drop).
TEST_F(TimingLinesTest, ALineCrossingKeepsItsSessionTimeAcrossTheWire) {
  SteppedClock clock;
  LinkRegistration<VidManService> clockLink{clock};
  const double raisedAt[] = {3.25, 66.5, 74.3, 79.9};
  for (const double at : raisedAt) {
    SCOPED_TRACE(at);
    clock.clock = at;
    TimingLine line;
    line.lineTime = 66.0f;
    line.sessionTime = static_cast<float>(at);
    const std::int32_t before = events.Count();
    WriteTimingLine(line, 2);
    ASSERT_EQ(events.Count(), before + 1);
    const VehicleMessage raised = events.Record(before);
    EXPECT_FLOAT_EQ(raised.time, static_cast<float>(at));
    std::array<std::uint8_t, VehicleMessage::kPayloadSize + VehicleMessage::kWireHeaderSize> wire{};
    const std::size_t size = raised.WriteWire(wire);
    ASSERT_GT(size, 0u);
    VehicleMessage received;
    ASSERT_TRUE(received.ReadWire(std::span<const std::uint8_t>(wire.data(), size), static_cast<float>(at) + 0.4f, 2));
    EXPECT_NEAR(received.time, at, 1.0 / 4096.0);
  }
}

TEST_F(TimingLinesTest, TheStandInDetectsLinesFromTheStandingsDistance) {
  SteppedClock clock;
  LinkRegistration<VidManService> clockLink(clock);
  sectors.Build(3000.0f, 1000.0f, 2000.0f, 0.0f);
  TestLineCrosser standIn(sectors);
  Field(1, kRace1);
  // 50 m/s from 20 m behind the line, one frame a second.
  for (int frame = 0; frame <= 62; ++frame) {
    clock.clock = frame;
    Car(0).lapDistance = std::fmod(2980.0f + 50.0f * static_cast<float>(frame), 3000.0f);
    standIn.Update();
  }
  EXPECT_EQ(Car(0).lapsCompleted, 1);
  EXPECT_NEAR(Car(0).Lap(0)->startTime, 0.4f, 1e-4f);
  EXPECT_NEAR(Car(0).Lap(0)->lapTime, 60.0f, 1e-3f);
  EXPECT_NEAR(Car(0).Lap(0)->line1Time, 20.0f, 1e-3f);
  // A clock that went back (a new session) is no crossing.
  clock.clock = 0.0;
  Car(0).lapDistance = 10.0f;
  standIn.Update();
  EXPECT_EQ(Car(0).lapsCompleted, 1);
}

TEST_F(TimingLinesTest, ACarPutBackBehindTheLineCrossesNoLines) {
  VehicleRules& car = OneCarInTheFirstSector();
  // Just past the line, then back on a start spot 5 m behind it.
  CrossLinesBetween(car, sectors, 3.0f, 10.0f, 2995.0f, 10.025f);
  EXPECT_EQ(car.sector, 0);
  EXPECT_EQ(events.Count(), 0);
  // Driving on through the first sector line still counts.
  CrossLinesBetween(car, sectors, 990.0f, 30.0f, 1010.0f, 31.0f);
  EXPECT_EQ(car.sector, 1);
}

// The driver hears of every line its car touches, also of one the rules do
// not count: a car leaving the grid crosses the start/finish line in the
// lap's first sector.
TEST_F(TimingLinesTest, TheDriverIsToldOfEveryLineTouched) {
  VehicleRules& car = OneCarInTheFirstSector();
  CrossLinesBetween(car, sectors, 2990.0f, 10.0f, 1005.0f, 40.0f);
  EXPECT_EQ(car.lapsCompleted, 0) << "the start/finish line out of order counts no lap";
  using Heard = std::vector<std::pair<std::int32_t, std::int32_t>>;
  EXPECT_EQ(drivers.heard, (Heard{{0, 1}, {0, 2}}));
}

TEST_F(TimingLinesTest, AMissedSectorLineCountsNothingUntilTheLineIsCrossed) {
  Field(1, kRace1);
  OnLastSector(0, 3);
  VehicleRules& car = Car(0);
  car.sector = 1;  // line 2 was missed
  car.DetectLineCrossing(0, 150.0f);
  car.DetectLineCrossing(1, 160.0f);
  EXPECT_EQ(car.lapsCompleted, 3);
  EXPECT_EQ(car.sector, 1);
  EXPECT_EQ(events.Count(), 0);
  car.DetectLineCrossing(2, 170.0f);
  car.DetectLineCrossing(0, 190.0f);
  EXPECT_EQ(car.lapsCompleted, 4);
  EXPECT_FLOAT_EQ(car.Lap(3)->lapTime, 90.0f);
  ASSERT_EQ(events.Count(), 2);
  TimingLine line;
  const char* why = nullptr;
  ASSERT_TRUE(ReadTimingLine(events.Record(1), line, why));
  EXPECT_EQ(line.line, 0);
  EXPECT_EQ(line.lapsCompleted, 3);
  EXPECT_FLOAT_EQ(line.lineTime, 90.0f);
}

TEST_F(TimingLinesTest, TheLapKeepsTheLowestFuelShareItsLinesReport) {
  Field(1, kRace1);
  OnLastSector(0, 3);
  VehicleRules& car = Car(0);
  ASSERT_NE(car.slot, nullptr);
  Vehicle& vehicle = car.slot->vehicle;
  vehicle.upkeep.fuelCapacity = 100.0f;
  vehicle.fuel = 40.0f;
  car.NoteLapFuel(200);  // a line earlier in the lap saw more
  car.DetectLineCrossing(0, 190.0f);
  TimingLine line;
  const char* why = nullptr;
  ASSERT_TRUE(ReadTimingLine(events.Record(0), line, why));
  EXPECT_EQ(line.fuel, 102) << "40 of 100 litres";
  EXPECT_EQ(car.Lap(3)->fuel, 102);
  vehicle.upkeep.fuelCapacity = 0.0f;
  EXPECT_EQ(car.FuelByte(), LapRecord::kNoFuel) << "a car without a tank tells no fuel";
}

TEST_F(TimingLinesTest, ALapThatDoesNotCountIsStillCounted) {
  Field(1, kRace1);
  OnLastSector(0, 3);
  Car(0).lapValidity = VehicleRules::kLapDoesNotCount;
  Car(0).DetectLineCrossing(0, 190.0f);
  EXPECT_EQ(Car(0).lapsCompleted, 4);
  EXPECT_FLOAT_EQ(Car(0).Lap(3)->lapTime, -1.0f);
  TimingLine line;
  const char* why = nullptr;
  ASSERT_TRUE(ReadTimingLine(events.Record(0), line, why));
  EXPECT_FLOAT_EQ(line.lineTime, -1.0f);
  EXPECT_EQ(events.Record(0).Length(), TimingLine::kShortLength);
}

// Two cars on the last lap of a 3 km race move over the line within one
// half-second frame of the stand-in, from the distances `from` to `to`.
class FinishFrameTest : public TimingLinesTest {
 protected:
  void TwoCarsOnTheirLastLap(bool playerInSlot0) {
    sectors.Build(3000.0f, 1000.0f, 2000.0f, 0.0f);
    Field(2, kRace1, playerInSlot0);
    session.lapLimit = 3;
    OnLastSector(0, 2, 300.0f);
    OnLastSector(1, 2, 300.0f);
  }
  void Frame(std::array<float, 2> from, std::array<float, 2> to) {
    TestLineCrosser standIn(sectors);
    LinkRegistration<VidManService> clockLink(clock_);
    for (const auto& [time, at] : {std::pair{10.0, from}, std::pair{10.5, to}}) {
      clock_.clock = time;
      Car(0).lapDistance = at[0];
      Car(1).lapDistance = at[1];
      standIn.Update();
    }
  }

 private:
  SteppedClock clock_;
};

// The frame's crossings reach the rules in the order of their times, not in
// slot order: the car over the line first takes the chequered flag.
TEST_F(FinishFrameTest, TheFirstCarOverTheLineTakesTheFlag) {
  struct Case {
    const char* name;
    std::array<float, 2> from;
    std::array<float, 2> to;
    const char* winner;
  };
  const Case cases[] = {
      {"slot 1 first (at 10.263 s against 10.4 s)", {2996.0f, 2990.0f}, {1.0f, 9.0f}, "Driver 1"},
      {"slot 0 first", {2990.0f, 2996.0f}, {9.0f, 1.0f}, "Driver 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.phase = 5;
    services.log.clear();
    TwoCarsOnTheirLastLap(false);
    Frame(c.from, c.to);
    EXPECT_EQ(services.LogLines(std::string("Score: Checkered for ") + c.winner + ","), 1) << ::testing::PrintToString(services.log);
    EXPECT_EQ(services.LogLines("Score: Checkered for"), 1);
    EXPECT_EQ(Car(0).finishStatus, VehicleRules::kFinished);
    EXPECT_EQ(Car(1).finishStatus, VehicleRules::kFinished);
  }
}

// Each lap record says who drove the lap: the computer or the local player.
TEST_F(FinishFrameTest, EachLapNotesWhoDroveIt) {
  TwoCarsOnTheirLastLap(true);
  Frame({2990.0f, 2996.0f}, {9.0f, 1.0f});
  ASSERT_EQ(Car(0).lapsCompleted, 3);
  ASSERT_EQ(Car(1).lapsCompleted, 3);
  EXPECT_EQ(Car(0).Lap(2)->controlFlags, kPlayerControlBit);
  EXPECT_EQ(Car(1).Lap(2)->controlFlags, kAIControlBit);
}

TEST_F(TimingLinesTest, ATimedRaceEndsALapAfterTheLeaderPassesTheDeadline) {
  Field(3, kRace1);
  session.deadline = 150.0f;
  OnLastSector(0, 29);
  OnLastSector(1, 28);
  OnLastSector(2, 28);
  Car(0).CrossTimingLine(90.0f, 190.0f, 0, 29);
  EXPECT_EQ(session.lapLimit, 31);
  Car(1).CrossTimingLine(90.0f, 191.0f, 0, 28);  // behind on laps
  EXPECT_EQ(session.lapLimit, 31);
  Car(0).CrossTimingLine(90.0f, 280.0f, 0, 30);
  EXPECT_EQ(services.phase, 8);
  EXPECT_EQ(Car(0).finishStatus, VehicleRules::kFinished);

  // Two cars level on laps: the one crossing needs two crossings.
  session.lapLimit = RulesSession::kNoLapLimit;
  services.phase = 5;
  OnLastSector(1, 29);
  OnLastSector(2, 30);
  Car(1).lapsAfterTime = 0;
  Car(1).CrossTimingLine(90.0f, 190.0f, 0, 29);
  EXPECT_EQ(session.lapLimit, RulesSession::kNoLapLimit);
  Car(2).lapsCompleted = 31;
  Car(1).CrossTimingLine(90.0f, 280.0f, 0, 30);
  EXPECT_EQ(session.lapLimit, 32);
}

TEST_F(TimingLinesTest, TheLeaderUnderCautionExtendsTheRace) {
  struct Case {
    const char* name;
    const char* finishUnderCaution;  // null: absent
    const char* countCautionLaps;
    std::int32_t greenRestart;
    std::int32_t lapsBefore;
    std::int32_t limitAfter;
    bool oneLapToGo;
  };
  const Case cases[] = {
      {"48 of 50 laps", "1", nullptr, 0, 47, 50, false},
      {"49 of 50 laps", "1", nullptr, 0, 48, 51, false},
      {"even setting", "2", nullptr, 0, 48, 52, false},
      {"green restart given", "1", nullptr, 2, 48, 50, true},
      {"caution laps do not count", nullptr, "0", 0, 10, 51, false},
      {"caution laps do not count near the end", nullptr, "0", 0, 48, 51, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    dataTree.DeleteChildren();
    if (test.finishUnderCaution != nullptr) ModKey("FinishUnderCaution", test.finishUnderCaution);
    if (test.countCautionLaps != nullptr) ModKey("CountCautionLaps", test.countCautionLaps);
    Field(2, kRace1);
    dynMan.SetViewedVehicle(0);
    session.lapLimit = 50;
    services.yellow = 2;
    services.greenRestart = test.greenRestart;
    console.lines.clear();
    OnLastSector(0, test.lapsBefore);
    OnLastSector(1, 5);
    Car(0).raceState = VehicleRules::kUnderCaution;
    Car(0).DetectLineCrossing(0, 190.0f);
    EXPECT_EQ(Car(0).lapsCompleted, test.lapsBefore + 1);
    EXPECT_EQ(session.lapLimit, test.limitAfter);
    EXPECT_EQ(console.Shown("One Lap To Go"), test.oneLapToGo);
    EXPECT_GE(Car(0).LapCapacity(), session.lapLimit + 5);
  }
  // The lap arrays never grow past what a session keeps.
  OnLastSector(0, 100);
  Car(0).laps.resize(kMaxLapCapacity);
  session.lapLimit = 1535;
  Car(0).DetectLineCrossing(0, 190.0f);
  EXPECT_EQ(session.lapLimit, 1536);
  EXPECT_EQ(Car(0).LapCapacity(), kMaxLapCapacity);
}

TEST_F(TimingLinesTest, OnlyTheCarsDriverReportsItsCrossings) {
  Field(4, kRace1);
  const auto word = [](std::int32_t laps, std::int32_t line) {
    return static_cast<std::uint16_t>(laps | (line << 14));
  };
  struct Case {
    const char* name;
    std::int32_t node;
    std::int32_t slot;
    std::int32_t length;
    float lineTime;
    std::uint16_t lapsAndLine;
    std::int32_t lapsAfter;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"the driver's own car", 2, 2, 11, 90.0f, word(7, 0), 8},
      {"laps unknown", 2, 2, 11, 90.0f, word(16383, 0), 0},
      {"a sector line", 2, 2, 11, 30.0f, word(7, 1), 7},
      {"another car", 2, 3, 11, 90.0f, word(7, 0), 7},
      {"the host for another car", 1, 3, 11, 90.0f, word(7, 0), 7},
      {"line 3", 2, 2, 11, 90.0f, word(7, 3), 7},
      {"time no number", 2, 2, 11, nan, word(7, 0), 7},
      {"wrong length", 2, 2, 12, 90.0f, word(7, 0), 7},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    OnLastSector(test.slot, 7);
    Receive(test.node, test.slot, test.length, test.lineTime, test.lapsAndLine);
    EXPECT_EQ(Car(test.slot).lapsCompleted, test.lapsAfter);
  }
  // The long form carries the lap's control flags.
  OnLastSector(2, 7);
  Receive(2, 2, 14, 90.0f, word(7, 0));
  EXPECT_EQ(Car(2).Lap(7)->controlFlags, 0x0102);
}

}  // namespace
