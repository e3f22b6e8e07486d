// The start order between sessions: the history each session leaves, the
// entry numbers, the grid of every session kind (drivers who left counted
// in), a car that joins, and the back of the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "racecontrol/standings/startorder.h"
#include "racecontrol/standings/storedresults.h"
#include "standingsfixture.h"

namespace {

// Serves results from a vector the test fills, so a test can hand the Steward the records of
// drivers who are gone. Any index outside the vector, negative ones included, gives null.
class KeptResults : public StoredResults {
 public:
  // The pointer leads into the vector itself: what the Steward writes through it is what the tests
  // read back from results. Growing the vector may invalidate it, so the tests fill the vector
  // before they call the Steward.
  StoredResult* Result(std::int32_t index) override {
    return index >= 0 && index < static_cast<std::int32_t>(results.size()) ? &results[static_cast<std::size_t>(index)]
                                                                           : nullptr;
  }
  std::vector<StoredResult> results;
};

// A time below zero is a verdict, not a lap: -1 no time, -2 not eligible, -3 disqualified. The
// fourth session stays at -1.
SessionHistory Qualified(std::int32_t entry, float q1, float q2 = -1.0f, float q3 = -1.0f) {
  SessionHistory history;
  history.entryOrder = entry;
  history.qualifyingTimes = {q1, q2, q3, -1.0f};
  return history;
}

// Place 255 means no place in that race. Only the first race gets a time, which is what breaks
// ties on points for race 3.
SessionHistory Raced(std::int32_t entry, std::uint8_t place1, std::uint8_t place2 = 255, float time1 = -1.0f) {
  SessionHistory history;
  history.entryOrder = entry;
  history.racePlaces = {place1, place2, 255, 255};
  history.raceTimes = {time1, -1.0f, -1.0f, -1.0f};
  return history;
}

class StartOrderTest : public StandingsFixture {
 protected:
  // Copies just the history fields; eligibility, finish status and grid position stay as Field
  // left them.
  void Give(std::int32_t id, const SessionHistory& history) {
    VehicleRules& car = Car(id);
    car.bestPracticeTime = history.bestPracticeTime;
    car.entryOrder = history.entryOrder;
    car.qualifyingTimes = history.qualifyingTimes;
    car.racePlaces = history.racePlaces;
    car.raceTimes = history.raceTimes;
  }
  // Slot ids by grid position.
  std::vector<std::int32_t> Grid(std::int32_t count) {
    // The list shows only the order of the cars. A gap in the positions does not appear in it, so
    // a test about gaps has to read gridPosition itself.
    std::vector<std::int32_t> ids(static_cast<std::size_t>(count));
    for (std::int32_t id = 0; id < count; ++id) ids[static_cast<std::size_t>(id)] = id;
    std::sort(ids.begin(), ids.end(), [&](std::int32_t a, std::int32_t b) {
      return Car(a).gridPosition < Car(b).gridPosition;
    });
    return ids;
  }

  // Declared before the link, which is constructed from it.
  KeptResults kept;
  LinkRegistration<StoredResults> keptLink{kept};
};

TEST_F(StartOrderTest, EntryNumbersGoFastestPracticeFirstSkippingThoseHeld) {
  Field(4, Game::kQualify1, Steward::kWaiting);
  // Number 0 is taken by car 3, so the others start at 1: car 1 with 90.0, car 0 with 91.0, then
  // car 2, whose 0.0 means no practice time and must not count as the fastest.
  SessionHistory holder;
  holder.entryOrder = 0;
  Give(3, holder);
  Car(0).bestPracticeTime = 91.0f;
  Car(1).bestPracticeTime = 90.0f;
  Car(2).bestPracticeTime = 0.0f;
  StoredResult left;
  left.sessionType = Game::kPractice1;  // a practice result gets no number
  kept.results.push_back(left);
  steward.AssignEntryOrder();
  EXPECT_EQ(Car(1).entryOrder, 1);
  EXPECT_EQ(Car(0).entryOrder, 2);
  EXPECT_EQ(Car(2).entryOrder, 3);
  EXPECT_EQ(Car(3).entryOrder, 0);
  EXPECT_EQ(kept.results[0].history.entryOrder, -1);
}

// Race 3 worked out: cars 0 and 1 have a first and a second place each, 50 + 45 = 95 points, so
// the race-1 times decide, 999 before 1000. Car 6 is seventh and takes no part.
TEST_F(StartOrderTest, EachSessionKindOrdersItsGrid) {
  struct Case {
    const char* name;
    std::int32_t type;
    // Goes into the setting for the number of qualifying sessions.
    std::int32_t groups;
    // Indexed by slot id; the length also sets the size of the field.
    std::vector<SessionHistory> cars;
    std::vector<std::int32_t> grid;  // slot ids by grid position
    std::vector<bool> eligible;      // by slot id; empty: all
  };
  // With two groups, even entry numbers use the first time and odd ones the second. In the second
  // case the odd group's 89.5 beats the even group's 90.0, so its order 1, 3, 5 alternates with 2,
  // 0, 4 and gives 1, 2, 3, 0, 5, 4. In the shoot-out case the groups alone would give 1, 2, 3, 0;
  // the third times, 88.0 against 89.0, put car 2 ahead of car 1 and leave the rest.
  const Case cases[] = {
      {"race 1, one group: times, then none, not eligible, disqualified",
       Game::kRace1,
       1,
       {Qualified(0, 92.0f), Qualified(1, -3.0f), Qualified(2, 90.0f), Qualified(3, -1.0f), Qualified(4, -2.0f),
        Qualified(5, -1.0f)},
       {2, 0, 3, 5, 4, 1},
       {}},
      {"race 1, two groups: the group with the faster pole first",
       Game::kRace1,
       2,
       {Qualified(0, 91.0f), Qualified(1, -2.0f, 89.5f), Qualified(2, 90.0f), Qualified(3, -2.0f, 93.0f),
        Qualified(4, 92.0f), Qualified(5, -2.0f, -1.0f)},
       {1, 2, 3, 0, 5, 4},
       {}},
      {"race 1, the shoot-out decides pole",
       Game::kRace1,
       2,
       {Qualified(0, 91.0f), Qualified(1, -2.0f, 89.5f, 89.0f), Qualified(2, 90.0f, -2.0f, 88.0f),
        Qualified(3, -2.0f, 93.0f)},
       {2, 1, 3, 0},
       {}},
      {"race 1 without qualifying groups: one group",
       Game::kRace1,
       0,
       {Qualified(0, 95.0f), Qualified(1, 94.0f)},
       {1, 0},
       {}},
      {"race 2 reverses the race-1 places, no place first",
       Game::kRace1 + 1,
       1,
       {Raced(0, 1), Raced(1, 2), Raced(2, 3), Raced(3, 4), Raced(4, 255)},
       {4, 3, 2, 1, 0},
       {}},
      {"race 3 on points, ties by race-1 time, six take part",
       Game::kRace1 + 2,
       1,
       {Raced(0, 1, 2, 1000.0f), Raced(1, 2, 1, 999.0f), Raced(2, 3, 3, 1010.0f), Raced(3, 4, 4, 1020.0f),
        Raced(4, 5, 5, 1030.0f), Raced(5, 6, 6, 1040.0f), Raced(6, 7, 7, 1050.0f)},
       {1, 0, 2, 3, 4, 5, 6},
       {true, true, true, true, true, true, false}},
      {"qualify 3: the fastest of each earlier session shoot out",
       Game::kQualify1 + 2,
       0,
       {Qualified(0, 91.0f, 92.0f), Qualified(1, 90.0f, 95.0f), Qualified(2, 93.0f, 89.0f), Qualified(3, 94.0f, 90.5f)},
       {0, 1, 2, 3},
       {false, true, true, false}},
      {"qualify 1 in two groups: even entry numbers",
       Game::kQualify1,
       2,
       {Qualified(0, -1.0f), Qualified(1, -1.0f), Qualified(2, -1.0f), Qualified(3, -1.0f)},
       {0, 1, 2, 3},
       {true, false, true, false}},
      {"qualify 1, one session: everybody",
       Game::kQualify1,
       1,
       {Qualified(0, -1.0f), Qualified(1, -1.0f), Qualified(2, -1.0f)},
       {0, 1, 2},
       {}},
      {"warm-up by the best of the qualifying times",
       Game::kWarmup,
       1,
       {Qualified(0, 92.0f, 90.0f), Qualified(1, 91.0f, -1.0f), Qualified(2, -1.0f, -2.0f), Qualified(3, 89.0f)},
       {3, 0, 1, 2},
       {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const auto count = static_cast<std::int32_t>(test.cars.size());
    // Comes before Give and the ordering, since it sets eligibility and a grid in slot order that
    // the case must then replace.
    Field(count, test.type, Steward::kWaiting);
    settings.numQualSessions[kModeCurrent].value = test.groups;
    for (std::int32_t id = 0; id < count; ++id) Give(id, test.cars[static_cast<std::size_t>(id)]);
    // With -1 the whole field is ordered; a slot id places just that joining car.
    steward.OrderVehiclesForStart(-1);
    EXPECT_EQ(Grid(count), test.grid);
    for (std::int32_t id = 0; id < count; ++id)
      EXPECT_EQ(Car(id).eligible, test.eligible.empty() || test.eligible[static_cast<std::size_t>(id)]) << id;
  }
}

TEST_F(StartOrderTest, DriversWhoLeftKeepTheirGridIndex) {
  Field(2, Game::kRace1, Steward::kWaiting);
  settings.numQualSessions[kModeCurrent].value = 1;
  Give(0, Qualified(0, 92.0f));
  Give(1, Qualified(1, 94.0f));
  StoredResult left;
  left.sessionType = Game::kQualify1;
  // 93.0 falls between 92.0 and 94.0, so the absent driver takes position 2 and car 1 is left with
  // 3.
  left.history = Qualified(2, 93.0f);
  kept.results.push_back(left);
  steward.OrderVehiclesForStart(-1);
  EXPECT_EQ(Car(0).gridPosition, 1);
  EXPECT_EQ(Car(1).gridPosition, 3);
}

TEST_F(StartOrderTest, ACarJoiningMidSessionGoesToTheBack) {
  Field(5, Game::kPractice1, Steward::kGreenFlag);
  clock.frame = kFrame;
  // The joining car starts without a place or grid position.
  Car(4).gridPosition = 0;
  Car(4).SetPlace(0);
  Car(3).eligible = false;
  steward.OrderVehiclesForStart(4);
  // The place counts all five cars, while the grid position below counts only the eligible ones.
  EXPECT_EQ(Car(4).place, 5);
  EXPECT_EQ(Car(4).gridPosition, 4);  // the scored count: car 3 takes no part
  EXPECT_EQ(Car(0).gridPosition, 1);
}

TEST_F(StartOrderTest, EachSessionLeavesItsHistory) {
  Field(4, Game::kPractice1, Steward::kGreenFlag);
  Car(0).bestLap = 90.0f;
  Car(1).bestLap = 95.0f;
  Car(2).bestLap = -1.0f;
  Car(3).bestLap = 80.0f;
  Car(3).bestPracticeTime = 99.0f;
  // Disqualified, so the 80.0 lap must not replace the stored 99.0. The status stays set for the
  // qualifying part below.
  Car(3).finishStatus = VehicleRules::kDisqualified;
  steward.StoreSessionHistory();
  game.sessionType = Game::kPractice1 + 1;
  Car(0).bestLap = -1.0f;  // practice 2 without a lap
  // Faster than the 95.0 of practice 1, so it replaces it, while car 0 keeps its 90.0.
  Car(1).bestLap = 89.5f;
  steward.StoreSessionHistory();
  EXPECT_FLOAT_EQ(Car(0).bestPracticeTime, 90.0f);
  EXPECT_FLOAT_EQ(Car(1).bestPracticeTime, 89.5f);
  EXPECT_FLOAT_EQ(Car(2).bestPracticeTime, 0.0f);
  EXPECT_FLOAT_EQ(Car(3).bestPracticeTime, 99.0f);

  // The second qualifying session writes index 1 of the times.
  game.sessionType = Game::kQualify1 + 1;
  Car(0).bestLap = 88.0f;
  Car(1).eligible = false;
  Car(2).bestLap = -1.0f;
  StoredResult same;
  same.sessionType = Game::kQualify1 + 1;
  same.history.qualifyingTimes[1] = 87.0f;
  // Copies the 87.0 too, but comes from a practice session: the driver missed this qualifying, so
  // the time gives way to -2.
  StoredResult other = same;
  other.sessionType = Game::kPractice1;
  StoredResult disqualified = same;
  disqualified.finishStatus = VehicleRules::kDisqualified;
  kept.results = {same, other, disqualified};
  steward.StoreSessionHistory();
  EXPECT_FLOAT_EQ(Car(0).qualifyingTimes[1], 88.0f);
  EXPECT_FLOAT_EQ(Car(1).qualifyingTimes[1], -2.0f);
  EXPECT_FLOAT_EQ(Car(2).qualifyingTimes[1], -1.0f);
  EXPECT_FLOAT_EQ(Car(3).qualifyingTimes[1], -3.0f);
  EXPECT_FLOAT_EQ(kept.results[0].history.qualifyingTimes[1], 87.0f);
  EXPECT_FLOAT_EQ(kept.results[1].history.qualifyingTimes[1], -2.0f);
  EXPECT_FLOAT_EQ(kept.results[2].history.qualifyingTimes[1], -3.0f);

  // Race 2 writes index 1 of the places and times.
  game.sessionType = Game::kRace1 + 1;
  Car(0).SetPlace(2);
  Car(0).totalTime = 1234.5f;
  // Still not eligible, so it gets 255 whatever place it holds.
  Car(1).eligible = false;
  steward.StoreSessionHistory();
  EXPECT_EQ(Car(0).racePlaces[1], 2);
  EXPECT_FLOAT_EQ(Car(0).raceTimes[1], 1234.5f);
  EXPECT_EQ(Car(1).racePlaces[1], 255);
}

TEST(StartOrderPointsTest, TheThirdRaceTableEndsAtPlace22) {
  // Places 0 and 255 lie outside the table and must score nothing.
  EXPECT_EQ(ThirdRacePoints(1), 50);
  EXPECT_EQ(ThirdRacePoints(2), 45);
  EXPECT_EQ(ThirdRacePoints(22), 1);
  EXPECT_EQ(ThirdRacePoints(23), 0);
  EXPECT_EQ(ThirdRacePoints(0), 0);
  EXPECT_EQ(ThirdRacePoints(255), 0);
  // Positive times are their own key. The other two values fit 1000000 * (1 - t), by which -1, -2
  // and -3 become 2, 3 and 4 million: behind every real time, and in the order none, not eligible,
  // disqualified.
  EXPECT_DOUBLE_EQ(TimeSortKey(0.0), 1000000.0);
  EXPECT_DOUBLE_EQ(TimeSortKey(-2.5), 3500000.0);
  EXPECT_DOUBLE_EQ(TimeSortKey(75.3), 75.3);
}

}  // namespace
