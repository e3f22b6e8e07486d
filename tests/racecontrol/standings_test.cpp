// The standings: the three orders, the authority's ticks and its message,
// a client applying it, the checks on received records, the questions about
// places, lap distances on a waypoint path and the back-of-grid request.
#include <gtest/gtest.h>

#include <functional>

#include "racecontrol/sectors/lapsectors.h"
#include "racecontrol/session/stewardrulessession.h"
#include "racecontrol/standings/standingsmessage.h"
#include "racecontrol/standings/standingsorder.h"
#include "support/testlinecrosser.h"
#include "standingsfixture.h"

namespace {

using Setup = std::function<void(VehicleRules&)>;

// Each setup changes a fresh record, so a case names only the fields that matter to it; aFirst
// tells whether a stands before b.
struct OrderCase {
  const char* name;
  StandingsOrder order;
  Setup a;
  Setup b;
  bool aFirst;
};

TEST(StandingsOrderTest, TheOrdersRankTwoCarsAsTheRulesSay) {
  // These helpers return a setup that captures by value, because the arguments are gone by the
  // time the setup runs.
  const auto laps = [](std::int32_t n, std::int32_t status = VehicleRules::kNotFinished, float total = 0.0f) {
    return [=](VehicleRules& car) {
      car.lapsCompleted = n;
      car.finishStatus = status;
      car.totalTime = total;
    };
  };
  const auto best = [](float lap) { return [=](VehicleRules& car) { car.bestLap = lap; }; };
  // Laps are fixed at 3 for both cars, so only the position on the lap can decide.
  const auto at = [](std::int32_t sector, float distance, std::int32_t validity = VehicleRules::kLapCounts) {
    return [=](VehicleRules& car) {
      car.lapsCompleted = 3;
      car.sector = sector;
      car.lapDistance = distance;
      car.lapValidity = validity;
    };
  };
  const std::int32_t kFinished = VehicleRules::kFinished;
  // The checks come in a fixed order: eligibility, disqualification, laps, then the position on
  // the lap. The sector outweighs the distance, so a car in sector 2 at 2100 m stands before one
  // in sector 1 at 2900 m.
  const OrderCase cases[] = {
      {"unfinished on 12 laps before finished on 12", StandingsOrder::kRunning, laps(12), laps(12, kFinished, 900.0f),
       true},
      {"finished cars by total time", StandingsOrder::kRunning, laps(12, kFinished, 901.0f),
       laps(12, kFinished, 900.5f), false},
      {"more laps first, finished or not", StandingsOrder::kRunning, laps(13), laps(12, kFinished, 10.0f), true},
      {"disqualified last", StandingsOrder::kRunning, laps(0, VehicleRules::kDisqualified), laps(0), false},
      {"not eligible after every eligible car", StandingsOrder::kRunning,
       [](VehicleRules& car) {
         // Five laps do not help a car that is not eligible: it stands even behind a disqualified
         // car without a lap.
         car.lapsCompleted = 5;
         car.eligible = false;
       },
       laps(0, VehicleRules::kDisqualified), false},
      {"a started lap before none on lap 0", StandingsOrder::kRunning,
       [](VehicleRules& car) { car.lapValidity = VehicleRules::kLapDoesNotCount; },
       [](VehicleRules& car) {
         // A car that has started no lap may sit far round the track, before the line; its sector
         // and distance must not put it ahead of a car that has crossed.
         car.lapValidity = VehicleRules::kNoLapStarted;
         car.sector = 2;
         car.lapDistance = 3000.0f;
       },
       true},
      {"past the second line before between the lines", StandingsOrder::kRunning, at(2, 2100.0f),
       at(1, 2900.0f), true},
      {"between the lines before the first sector", StandingsOrder::kRunning, at(0, 900.0f), at(1, 1000.0f), false},
      {"further round the lap first", StandingsOrder::kRunning, at(1, 500.0f), at(1, 700.0f), false},
      {"timed: best lap ascending", StandingsOrder::kTimed, best(90.0f), best(89.5f), false},
      {"timed: no best lap after a best lap", StandingsOrder::kTimed, best(-1.0f), best(120.0f), false},
      {"timed: disqualified after no lap", StandingsOrder::kTimed,
       [](VehicleRules& car) {
         // The 80 s lap would win by time, so the status has to be compared before the best lap.
         car.bestLap = 80.0f;
         car.finishStatus = VehicleRules::kDisqualified;
       },
       best(-1.0f), false},
      {"grid: position ascending", StandingsOrder::kGrid, [](VehicleRules& car) { car.gridPosition = 7; },
       [](VehicleRules& car) { car.gridPosition = 3; }, false},
  };
  for (const OrderCase& test : cases) {
    SCOPED_TRACE(test.name);
    VehicleRules a;
    VehicleRules b;
    // b holds the better old place, so a case that a wins cannot have been settled by the old
    // places.
    a.place = 2;
    b.place = 1;
    test.a(a);
    test.b(b);
    EXPECT_EQ(StandsBefore(test.order, a, b), test.aFirst);
    // Asking both ways round shows that exactly one of the two cars stands first, which a sort
    // needs from its comparison.
    EXPECT_EQ(StandsBefore(test.order, b, a), !test.aFirst);
  }
}

TEST(StandingsOrderTest, TheSessionAndPhaseChooseTheOrder) {
  // The arguments are the session type and the phase. Types 5 and 9 rank by best lap here, type 10
  // in phase 4 by grid position and type 13 in phase 5 by running order.
  EXPECT_EQ(StandingsOrderFor(5, 5), StandingsOrder::kTimed);
  EXPECT_EQ(StandingsOrderFor(9, 8), StandingsOrder::kTimed);
  EXPECT_EQ(StandingsOrderFor(10, 4), StandingsOrder::kGrid);
  EXPECT_EQ(StandingsOrderFor(13, 5), StandingsOrder::kRunning);
}

TEST(StandingsMessageTest, TimesTravelAsSaturatedMilliseconds) {
  struct Case {
    float seconds;
    std::int32_t ms;
  };
  // A time travels in three signed bytes, which hold up to 8388607, so values are clamped at
  // 8388600 ms either way: 9000 s arrives as 8388.6 s. Others are rounded to the nearest
  // millisecond, 83456.7 to 83457.
  const Case cases[] = {{9000.0f, 8388600}, {-9000.0f, -8388600}, {83.4567f, 83457}, {-1.0f, -1000}, {0.0f, 0}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.seconds);
    EXPECT_EQ(StandingsMilliseconds(test.seconds), test.ms);
    VehicleMessage record;
    // Ten bytes are the fixed part of a standings record: the scored count at 0 and three times of
    // three bytes each at 1, 4 and 7. The slot ids follow from byte 10.
    record.SetLength(10);
    WriteStandingsTime(record, 1, test.seconds);
    EXPECT_FLOAT_EQ(ReadStandingsTime(record, 1), static_cast<float>(test.ms) / 1000.0f);
  }
  VehicleMessage record;
  record.SetLength(10);
  WriteStandingsTime(record, 4, 9000.0f);
  // The high byte comes first: 8388600 is 0x7FFFF8.
  EXPECT_EQ(record.ReadU8(4), 0x7F);
  EXPECT_EQ(record.ReadU8(5), 0xFF);
  EXPECT_EQ(record.ReadU8(6), 0xF8);
}

class StandingsTest : public StandingsFixture {
 protected:
  // Frames of the authority until the next one raising standings.
  VehicleMessage NextStandings() {
    // A frame is 0.125 s, so 40 frames are 5 s. That is longer than the 4 s after which an
    // unchanged order is sent again, so a message must turn up even if nothing changed.
    for (int frame = 0; frame < 40; ++frame) {
      Frame();
      if (const auto found = Sent(3, 5); !found.empty()) return found.front();
    }
    // The function returns a value, so gtest's fatal assertions cannot be used here; the failure
    // is recorded and the caller goes on with an empty record.
    ADD_FAILURE() << "no standings raised";
    return {};
  }
};

TEST_F(StandingsTest, TheAuthoritySortsOnTicksAndSendsOnChanges) {
  Field(4, Game::kRace1, Steward::kGreenFlag);
  clock.frame = kFrame;
  for (std::int32_t id = 0; id < 4; ++id) {
    Car(id).lapsCompleted = 2;
    Car(id).sector = 1;
    // With laps and sector equal the distance decides: 0, 100, 200 and 300 m put car 3 first and
    // car 0 last.
    Car(id).lapDistance = 100.0f * static_cast<float>(id);
  }
  Car(1).bestLap = 91.25f;
  Car(1).bestLapLineTimes = {30.5f, 61.0f};
  const VehicleMessage first = NextStandings();
  EXPECT_EQ(Table(4), (std::vector<std::int32_t>{3, 2, 1, 0}));
  EXPECT_EQ(steward.places.slots[4], PlaceTable::kEmpty);
  EXPECT_EQ(Car(3).place, 1);
  EXPECT_EQ(Car(0).place, 4);
  // The fixed ten bytes plus one slot id for each of the four cars.
  ASSERT_EQ(first.Length(), 14);
  EXPECT_EQ(first.ReadU8(0), 4);
  EXPECT_EQ(first.Delivery(), 2);
  EXPECT_EQ(first.SlotId(), 255);
  // This question counts places from 0, while a car's own place counts from 1.
  EXPECT_EQ(steward.GetVehicleAtPlace(0), 3);
  EXPECT_EQ(steward.GetLeaderLaps(), 2);

  // A change goes out on the next tick.
  Car(0).lapsCompleted = 3;
  const VehicleMessage changed = NextStandings();
  // Byte 10 holds the first slot id, the leader's. Car 0 jumps from last to first and the others
  // drop back one place each, so car 1 is now fourth.
  EXPECT_EQ(changed.ReadU8(10), 0);
  EXPECT_EQ(Car(0).place, 1);
  EXPECT_EQ(Car(1).place, 4);
  // The leader's best lap and its line times travel with it.
  Car(1).lapsCompleted = 4;
  const VehicleMessage led = NextStandings();
  EXPECT_FLOAT_EQ(ReadStandingsTime(led, 1), 91.25f);
  EXPECT_FLOAT_EQ(ReadStandingsTime(led, 4), 30.5f);
  EXPECT_FLOAT_EQ(ReadStandingsTime(led, 7), 61.0f);
}

TEST_F(StandingsTest, AnUnchangedOrderIsResentEverySixteenthTick) {
  Field(2, Game::kPractice1, Steward::kGreenFlag);
  clock.frame = kFrame;
  // Takes the first message, raised by the new order, so the messages counted below are resends of
  // an unchanged one.
  NextStandings();
  std::vector<double> times;
  // 80 frames are 10 s, enough for two resends 4 s apart.
  for (int frame = 0; frame < 80; ++frame) {
    Frame();
    if (!Sent(3, 5).empty()) times.push_back(clock.clock);
  }
  // Stops the test before times[1] is read from a list that is too short.
  ASSERT_GE(times.size(), 2u);
  // Ticks every 0.25 s: the 16th tick after a message is 4 s later.
  EXPECT_NEAR(times[1] - times[0], 4.0, 1e-9);
}

TEST_F(StandingsTest, UnderTheFirstYellowStateTheTableIsSortedEveryFrame) {
  Field(3, Game::kRace1, Steward::kGreenFlag);
  clock.frame = kFrame;
  NextStandings();
  steward.yellowState = 1;
  int messages = 0;
  for (int frame = 0; frame < 8; ++frame) {
    // The cars take turns in the lead: car 0 on 10 laps, car 1 on 11, car 2 on 12, then car 0 on
    // 13.
    Car(frame % 3).lapsCompleted = 10 + frame;  // a new leader every frame
    Frame();
    // A tick comes only every second frame, so a table sorted on ticks alone would show the old
    // leader in the frames between. Messages still wait for the tick.
    EXPECT_EQ(steward.places.slots[0], frame % 3) << frame;
    messages += static_cast<int>(Sent(3, 5).size());
  }
  // 1 s of frames: four ticks, each with a change to send.
  EXPECT_EQ(messages, 4);
}

TEST_F(StandingsTest, BeforeTheGreenARaceStandsInGridOrder) {
  Field(3, Game::kRace1, Steward::kStartLights);
  clock.frame = kFrame;
  Car(0).gridPosition = 3;
  Car(1).gridPosition = 1;
  Car(2).gridPosition = 2;
  // The extra lap would put car 0 first in running order; in grid order its position 3 keeps it
  // last.
  Car(0).lapsCompleted = 1;
  NextStandings();
  EXPECT_EQ(Table(3), (std::vector<std::int32_t>{1, 2, 0}));
}

TEST_F(StandingsTest, NoCarsNoMessageAndNoLeader) {
  Field(0, Game::kRace1, Steward::kGreenFlag);
  clock.frame = kFrame;
  // 20 frames cover ten ticks, and an empty table must raise nothing on them, not even a resend.
  for (int frame = 0; frame < 20; ++frame) {
    Frame();
    EXPECT_TRUE(Sent(3, 5).empty());
  }
  EXPECT_EQ(steward.GetLeaderLaps(), 0);
  // With no car at all the answer is -1; the fallback to the first car applies only when there is
  // one.
  EXPECT_EQ(steward.GetVehicleAtPlace(0), -1);
}

TEST_F(StandingsTest, AClientApplyingTheHostsMessagesGetsTheSamePlaces) {
  Field(6, Game::kRace1, Steward::kGreenFlag);
  clock.frame = kFrame;
  for (std::int32_t id = 0; id < 6; ++id) {
    // The laps come to 0, 2, 4, 1, 3 and 0. Car 2 leads, and car 4, second by laps, goes to the
    // end because it is not eligible.
    Car(id).lapsCompleted = (id * 7) % 5;
    Car(id).lapDistance = 37.0f * static_cast<float>(id);
  }
  Car(4).eligible = false;
  Car(2).bestLap = 88.0f;
  const VehicleMessage record = NextStandings();
  const auto hostTable = Table(6);
  std::vector<std::int32_t> hostPlaces;
  for (std::int32_t id = 0; id < 6; ++id) hostPlaces.push_back(Car(id).place);
  // The count covers scored cars only, so car 4 is left out of it, though its slot id still
  // travels after the others.
  EXPECT_EQ(record.ReadU8(0), 5);

  // The same cars on a client that knows nothing yet.
  game.networkRole = 0;
  // Table, places, eligibility and best laps are wiped, so whatever matches the host afterwards
  // must have come from the record.
  steward.places.Reset();
  for (std::int32_t id = 0; id < 6; ++id) {
    Car(id).SetPlace(0);
    Car(id).eligible = true;
    Car(id).bestLap = -1.0f;
  }
  DeliverFrom(record, 1);
  EXPECT_EQ(Table(6), hostTable);
  for (std::int32_t id = 0; id < 6; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Car(id).place, hostPlaces[static_cast<std::size_t>(id)]);
    EXPECT_TRUE(Car(id).listed);
    // The record has no eligibility flag for a car; a client reads it from the order: the first
    // five ids are scored and the sixth is not.
    EXPECT_EQ(Car(id).eligible, id != 4);
  }
  const VehicleRules& leader = Car(hostTable[0]);
  EXPECT_EQ(leader.carAhead, nullptr);
  EXPECT_EQ(leader.carBehind, dynMan.GetSlot(hostTable[1]));
  // The car in the last scored place has nobody scored behind it.
  EXPECT_EQ(Car(hostTable[4]).carBehind, nullptr);
  // The link is one-way: the unscored car sees the last scored car ahead, but that car has nobody
  // behind it.
  EXPECT_EQ(Car(hostTable[5]).carAhead, dynMan.GetSlot(hostTable[4]));
  EXPECT_EQ(Car(hostTable[5]).carBehind, nullptr);
  // The leader (car 2, most laps) takes its best lap from the message.
  ASSERT_EQ(hostTable[0], 2);
  EXPECT_FLOAT_EQ(Car(2).bestLap, 88.0f);
}

TEST_F(StandingsTest, ARecordFromAPeerOrOutOfRangeChangesNothing) {
  Field(4, Game::kRace1, Steward::kGreenFlag);
  game.networkRole = 0;
  // Builds a record with a given count and list of ids, which need not agree, so that malformed
  // records can be tried. The times at bytes 1 to 9 are not written.
  const auto Standings = [](std::int32_t scored, std::vector<std::uint8_t> ids) {
    VehicleMessage record;
    record.header = VehicleMessage::MakeHeader(3, 2, 5, 10 + static_cast<int>(ids.size()), 255, Game::kRace1);
    record.WriteU8(0, static_cast<std::uint8_t>(scored));
    for (std::size_t p = 0; p < ids.size(); ++p) record.WriteU8(10 + p, ids[p]);
    return record;
  };
  struct Case {
    const char* name;
    VehicleMessage record;
    std::int32_t node;
  };
  // Only node 1, the host, may send standings; an administrator may not. The other records come
  // from the host but fail on their content: too many ids, an id out of range, an id with no car,
  // or a count above the number of ids.
  const Case cases[] = {
      {"from a peer", Standings(4, {3, 2, 1, 0}), 2},
      {"from an administrator", Standings(4, {3, 2, 1, 0}), 3},
      {"200 slot bytes", Standings(4, std::vector<std::uint8_t>(200, 1)), 1},
      {"a slot id of 150", Standings(2, {150, 2}), 1},
      {"a slot without a car", Standings(2, {3, 7}), 1},
      {"more scored than listed", Standings(3, {3, 2}), 1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    DeliverFrom(test.record, test.node);
    // 255 marks an empty place. A record with one bad id must be refused as a whole: an entry
    // applied before the bad one was met would show here.
    EXPECT_EQ(Table(4), (std::vector<std::int32_t>{255, 255, 255, 255}));
    for (std::int32_t id = 0; id < 4; ++id) {
      EXPECT_EQ(Car(id).place, id + 1);
      EXPECT_TRUE(Car(id).eligible);
    }
  }
  // A good record from the host is taken, so the refusals above were due to the sender or the
  // content. Cars it does not list, such as car 0, lose both listed and eligible.
  DeliverFrom(Standings(2, {3, 2}), 1);
  EXPECT_EQ(Table(3), (std::vector<std::int32_t>{3, 2, 255}));
  EXPECT_FALSE(Car(0).listed);
  EXPECT_FALSE(Car(0).eligible);
}

TEST_F(StandingsTest, APlaceOfADepartedCarFallsToTheCarBehind) {
  Field(3, Game::kRace1, Steward::kGreenFlag);
  steward.places.slots[0] = 1;
  steward.places.slots[1] = 0;
  steward.places.slots[2] = 2;
  Car(0).SetPlace(2);
  Car(2).SetPlace(3);
  // The table holds 1, 0, 2. Once car 0 leaves, car 2 closes the gap and answers for the second
  // place.
  Leave(0);
  EXPECT_EQ(steward.GetVehicleAtPlace(0), 1);
  EXPECT_EQ(steward.GetVehicleAtPlace(1), 2);
  EXPECT_EQ(steward.GetVehicleAtPlace(5), 1);  // empty: the first car
}

TEST_F(StandingsTest, TheLapRankIsThePlaceInRacesAndTheBestLapRankElsewhere) {
  Field(3, Game::kQualify1, Steward::kGreenFlag);
  Car(0).bestLap = 91.0f;
  // -1 means no lap. It is the smallest number but must rank last, behind 90 and 91 s.
  Car(1).bestLap = -1.0f;
  Car(2).bestLap = 90.0f;
  EXPECT_EQ(steward.GetLapRank(0), 2);
  EXPECT_EQ(steward.GetLapRank(1), 3);
  EXPECT_EQ(steward.GetLapRank(2), 1);
  game.sessionType = Game::kRace1;
  // 7 is more than the number of cars, so it can only be the place handed through, not a rank
  // worked out from best laps.
  Car(1).SetPlace(7);
  EXPECT_EQ(steward.GetLapRank(1), 7);
}

TEST_F(StandingsTest, TheLapDistanceFollowsTheWaypointPath) {
  StraightTrackPath path(1000.0f, 300.0f, 700.0f);
  LinkRegistration<TrackPath> pathLink(path);
  Field(1, Game::kRace1, Steward::kGreenFlag);
  VehicleRules& car = Car(0);
  Vehicle& vehicle = dynMan.GetSlot(0)->vehicle;
  struct Case {
    const char* name;
    float x;
    std::int32_t sector;
    std::int32_t finishStatus;
    float retiredAt;
    float distance;
  };
  const float kUnset = VehicleRules::kLowestFloat;
  // The sector is counted from line crossings and can disagree with the position near the line. At
  // 3 m but still in sector 2 the car is held at the full 1000 m, and at 985 m but already in
  // sector 0 it is held at 0, so it neither loses nor gains a lap of distance. A retired car keeps
  // its recorded distance if it has one.
  const Case cases[] = {
      {"projected past its waypoint", 123.0f, 1, 0, kUnset, 123.0f},
      {"at the line, not yet crossed", 3.0f, 2, 0, kUnset, 1000.0f},
      {"crossed, waypoint still in the last sector", 985.0f, 0, 0, kUnset, 0.0f},
      {"retired where it stopped", 500.0f, 2, VehicleRules::kRetired, 444.0f, 444.0f},
      {"retired without a distance", 500.0f, 2, VehicleRules::kRetired, kUnset, 500.0f},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    vehicle.position = {test.x, 0.0f, 1.5f};
    car.sector = test.sector;
    car.finishStatus = test.finishStatus;
    car.retiredLapDistance = test.retiredAt;
    steward.UpdateLapPosition(car);
    EXPECT_NEAR(car.lapDistance, test.distance, 1e-3f);
  }
}

// Cars timed by the frame's timing lines on a straight 1000 m lap with its
// sector lines at 300 and 700 m.
class StandingsLapTimingTest : public StandingsTest {
 protected:
  StandingsLapTimingTest() {
    // Uses the same length and line positions as path, so the timing lines and the waypoints
    // agree.
    sectors.Build(1000.0f, 300.0f, 700.0f, 0.0f);
  }
  // A minute of frames; car i drives at speeds[i] from `start` metres along
  // the lap at session time 0.
  void DriveAMinute(const std::vector<float>& speeds, float start) {
    clock.frame = kFrame;
    for (int frame = 0; frame < 8 * 60; ++frame) {
      for (std::size_t id = 0; id < speeds.size(); ++id) {
        // The position is worked out from the session time, not added up frame by frame, so
        // rounding errors do not build up over the minute.
        const float travelled = speeds[id] * static_cast<float>(clock.clock);
        dynMan.GetSlot(static_cast<std::int32_t>(id))->vehicle.position = {std::fmod(start + travelled, 1000.0f),
                                                                             0.0f, 0.0f};
      }
      // The lines are checked against the new positions before the frame is run.
      standIn.Update();
      Frame();
    }
  }

  StraightTrackPath path{1000.0f, 300.0f, 700.0f};
  LinkRegistration<TrackPath> pathLink{path};
  const std::vector<float> segments;
  // Built from segments, as standIn is built from sectors; members are made in the order of
  // declaration, so this order must stay.
  LapSectors sectors{segments};
  TestLineCrosser standIn{sectors};
};

TEST_F(StandingsLapTimingTest, TheFrameTimesLapsFromTheLapDistances) {
  Field(2, Game::kPractice1, Steward::kGreenFlag);
  // Car 0 at 40 m/s, car 1 at 50 m/s, both from 10 m before the line.
  for (std::int32_t id = 0; id < 2; ++id) Car(id).sector = 2;
  DriveAMinute({40.0f, 50.0f}, 990.0f);
  // In 60 s car 0 crosses the line at 0.25, 25.25 and 50.25 s, car 1 at
  // 0.2, 20.2 and 40.2 s (the next just after 60 s); the first crossing
  // ends the out-lap.
  EXPECT_EQ(Car(0).lapsCompleted, 3);
  EXPECT_EQ(Car(1).lapsCompleted, 3);
  // A lap is 1000 m: 25 s at 40 m/s and 20 s at 50 m/s. The tolerance is far below a frame of
  // 0.125 s, so crossings have to be timed within the frame.
  EXPECT_NEAR(Car(0).bestLap, 25.0f, 0.01f);
  EXPECT_NEAR(Car(1).bestLap, 20.0f, 0.01f);
  EXPECT_EQ(Table(2), (std::vector<std::int32_t>{1, 0}));
  // Each lap keeps the rank by best lap its car held as it ended.
  EXPECT_EQ(Car(1).Lap(2)->place, 1);
  // Laps are numbered from 0, so this is the third. Car 1 already had its 20 s lap when car 0
  // ended this one.
  EXPECT_EQ(Car(0).Lap(2)->place, 2);
}

TEST_F(StandingsLapTimingTest, ARaceTimesEachLineBetweenFramesAndItsTimeIsTheSumOfItsLaps) {
  StewardRulesSession session(steward);
  LinkRegistration<RulesSession> sessionLink(session);
  Field(2, Game::kRace1, Steward::kGreenFlag);
  // Car 0 needs about 53.9 s for two laps and car 1 about 48.7 s, so both reach the limit within
  // the minute and neither could complete a third lap.
  steward.raceLapLimit = 2;
  steward.phaseStartTime = 0.0f;
  // Green at 0 s, 5 m past the line (a short first lap); no crossing falls
  // on a frame's end.
  const std::vector<float> speeds = {37.0f, 41.0f};
  // The cars start past the line, so no crossing opens their first lap; it is opened by hand at
  // the green.
  for (std::int32_t id = 0; id < 2; ++id) Car(id).StartTimedLap(0.0f);
  DriveAMinute(speeds, 5.0f);
  for (std::int32_t id = 0; id < 2; ++id) {
    SCOPED_TRACE(id);
    const VehicleRules& car = Car(id);
    const float v = speeds[static_cast<std::size_t>(id)];
    ASSERT_EQ(car.lapsCompleted, 2);
    EXPECT_EQ(car.finishStatus, VehicleRules::kFinished);
    // The first lap is 1000 - 5 = 995 m, about 26.89 s for car 0. An error of up to one frame
    // would be 0.125 s, far outside the 2 ms allowed.
    EXPECT_NEAR(car.Lap(0)->lapTime, 995.0f / v, 2e-3f);
    EXPECT_NEAR(car.Lap(1)->lapTime, 1000.0f / v, 2e-3f);
    EXPECT_NEAR(car.Lap(1)->line1Time, 300.0f / v, 2e-3f);
    EXPECT_NEAR(car.Lap(1)->startTime, 995.0f / v, 2e-3f);
    // The first lap is 5 m shorter, so at a steady speed it is the best one.
    EXPECT_NEAR(car.bestLap, 995.0f / v, 2e-3f);
    // The tolerance is tighter than for the laps, because the total must match the recorded laps
    // themselves and not just the ideal times.
    EXPECT_NEAR(car.totalTime, car.Lap(0)->lapTime + car.Lap(1)->lapTime, 1e-4f);
  }
}

TEST_F(StandingsTest, ARetiringCarTellsWhereItStopped) {
  StraightTrackPath path(1000.0f, 300.0f, 700.0f);
  LinkRegistration<TrackPath> pathLink(path);
  StewardRulesSession session(steward);
  LinkRegistration<RulesSession> sessionLink(session);
  Field(2, Game::kRace1, Steward::kGreenFlag);
  dynMan.GetSlot(1)->vehicle.position = {456.0f, 0.0f, 2.0f};
  // 456 m lies between the lines at 300 and 700 m, so the sector agrees with the position.
  Car(1).sector = 1;
  Car(1).SetRetired(true);
  ASSERT_EQ(events.Count(), 1);
  // The retirement raises a single message, with the lap distance as a float from byte 1.
  EXPECT_NEAR(events.Record(0).ReadFloat(1), 456.0f, 1e-3f);
}

TEST_F(StandingsTest, CarsApproachingThePitExitRaiseTheTrafficFlag) {
  StraightTrackPath path(1000.0f, 300.0f, 700.0f);
  LinkRegistration<TrackPath> pathLink(path);
  Field(1, Game::kPractice1, Steward::kGreenFlag);
  clock.frame = kFrame;
  steward.pitOutLightDistance = 20.0f;
  Slot& slot = *dynMan.GetSlot(0);
  slot.vehicle.worldVelocity = {20.0f, 0.0f, 0.0f};
  // 20 m/s covers 100 m in 5 s: the window reaches back over the line to 920 m.
  slot.vehicle.position = {950.0f, 0.0f, 0.0f};
  Car(0).sector = 2;
  bool raised = false;
  // Three frames are enough to take in at least one tick, which comes every second frame; the loop
  // stops as soon as the message is seen.
  for (int frame = 0; frame < 3 && !raised; ++frame) {
    Frame();
    raised = !Sent(3, 20).empty();
  }
  EXPECT_TRUE(raised);
  EXPECT_TRUE(steward.pitExitTraffic);
  // 500 m is well short of the window's start at 920 m, so the flag must drop again.
  slot.vehicle.position = {500.0f, 0.0f, 0.0f};
  Car(0).sector = 1;
  for (int frame = 0; frame < 3 && steward.pitExitTraffic; ++frame) Frame();
  EXPECT_FALSE(steward.pitExitTraffic);
}

TEST_F(StandingsTest, BackOfTheGridOnlyInTheWarmUpOnTheAuthority) {
  struct Case {
    const char* name;
    std::int32_t type;
    std::int32_t role;
    std::int32_t node;
    bool moves;
  };
  // The request needs a warm-up, a machine with authority, and a sender that is the host, the
  // car's owner or an administrator. Each refused case breaks one of these.
  const Case cases[] = {
      {"warm-up, from the host", Game::kWarmup, 3, 1, true},
      {"warm-up, from the car's owner", Game::kWarmup, 3, 2, true},
      {"warm-up, from an administrator", Game::kWarmup, 3, 3, true},
      {"warm-up, from another peer", Game::kWarmup, 3, 4, false},
      {"race", Game::kRace1, 3, 1, false},
      {"warm-up on a client", Game::kWarmup, 0, 1, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // A new field for each case restores grid positions 1 to 10, which an accepted request before
    // it had changed.
    Field(10, test.type, Steward::kGreenFlag);
    game.networkRole = test.role;
    VehicleMessage request;
    // The request has no content; the slot id 2 in the header names the car to move.
    request.header = VehicleMessage::MakeHeader(3, 3, 28, 0, 2, test.type);
    DeliverFrom(request, test.node);
    for (std::int32_t id = 0; id < 10; ++id) {
      // When car 2 goes from position 3 to 10, cars 3 to 9 each move up one, from id + 1 to id,
      // and cars 0 and 1 keep theirs.
      const std::int32_t expected = !test.moves ? id + 1 : (id == 2 ? 10 : (id > 2 ? id : id + 1));
      EXPECT_EQ(Car(id).gridPosition, expected) << id;
    }
  }
  // This machine's own request, in the warm-up it rules.
  Field(4, Game::kWarmup, Steward::kGreenFlag);
  game.networkRole = 3;
  RaiseBackOfGridRequest(0);
  // The request is only queued when raised; dispatching it brings it to this machine's own
  // steward, which moves car 0 to the back of four.
  events.Dispatch();
  EXPECT_EQ(Car(0).gridPosition, 4);
  EXPECT_EQ(Car(1).gridPosition, 1);
}

}  // namespace
