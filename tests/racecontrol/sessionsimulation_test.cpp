// A session the player skips, run on the real rules records through the
// slots the Steward's session reaches; the season race's qualifying list
// and the class-word test of the opponent choice.
#include <gtest/gtest.h>

#include "foundation/datatree/datatree.h"
#include "profile/career/seasonracequalifying.h"
#include "profile/career/trackstat.h"
#include "profile/playerfile/playerfile.h"
#include "profile/playerfile/playerfilelinks.h"
#include "profile/session/opponentgenerator.h"
#include "profile/session/sessionsimulator.h"
#include "racecontrol/session/racesessionslots.h"
#include "standingsfixture.h"

namespace {

// The simulator gets no pointer to the cars; the test's cars and steward reach it through the
// registered SessionSlots link. Members are destroyed in reverse order, so the registration goes
// before the slots it refers to.
class SessionSimulationTest : public StandingsFixture {
 protected:
  RaceSessionSlots slots{dynMan, steward};
  LinkRegistration<SessionSlots> slotsLink{slots};
  PlayerFile playerFile;
};

TEST_F(SessionSimulationTest, TheEndBringsACarHomeWithTheRestOfItsLap) {
  Field(3, Game::kRace1, Steward::kGreenFlag);
  steward.phaseStartTime = 30.0f;
  steward.raceLapLimit = 10;
  SessionSimulator simulator(playerFile);
  simulator.sessionType = Game::kRace1;
  simulator.clock = 500.0f;
  // Car 0 is 20 s into a 90 s lap; car 1 has drawn no lap; car 2 was
  // disqualified.
  simulator.nextLapTime[0] = 90.0f;
  // 20 s of a 90 s lap are done, so 70 s remain: the lap ends at 500 + 70 = 570 s, and the total
  // time counts from the phase start, 570 - 30 = 540 s.
  simulator.lapElapsed[0] = 20.0f;
  Car(0).lapsCompleted = 4;
  Car(2).finishStatus = VehicleRules::kDisqualified;
  // A drawn lap time alone must not bring a disqualified car home: its status has to survive
  // Finish.
  simulator.nextLapTime[2] = 80.0f;
  events.Alloc();
  simulator.Finish();
  EXPECT_EQ(Car(0).lapsCompleted, 5);
  EXPECT_FLOAT_EQ(Car(0).lapStartTime, 570.0f);
  EXPECT_FLOAT_EQ(Car(0).totalTime, 540.0f);
  EXPECT_EQ(Car(0).finishStatus, VehicleRules::kFinished);
  // Without a drawn lap there is nothing to complete, so the car finishes on the laps it has.
  EXPECT_EQ(Car(1).lapsCompleted, 0);
  EXPECT_EQ(Car(1).finishStatus, VehicleRules::kFinished);
  EXPECT_EQ(Car(2).finishStatus, VehicleRules::kDisqualified);
  EXPECT_EQ(events.Count(), 0);
  EXPECT_EQ(slots.SessionLapCount(), 10);
  EXPECT_FLOAT_EQ(slots.SessionStartTime(), 30.0f);
}

TEST_F(SessionSimulationTest, ACarThatCompletesASimulatedLapMovesUpPastThoseItBeats) {
  Field(3, Game::kRace1, Steward::kGreenFlag);
  SessionSimulator simulator(playerFile);
  simulator.sessionType = Game::kRace1;
  for (std::int32_t id = 0; id < 3; ++id) Car(id).lapsCompleted = 3;
  Car(0).eligible = false;
  Car(2).lapsCompleted = 4;
  simulator.UpdatePlaces(*slots.Slot(2));
  // Field placed the cars 1, 2, 3 by id. Only the car passed in moves: car 2 goes to the front and
  // the others drop one place each. Car 0 stays ahead of car 1 although it is not eligible, which
  // a full sort would not allow.
  EXPECT_EQ(Car(2).place, 1);
  EXPECT_EQ(Car(0).place, 2);
  EXPECT_EQ(Car(1).place, 3);
}

class SeasonRaceLinks : public PlayerFileLinks {
 public:
  // Returns null until a test sets race, so one registration serves both the case without a race
  // and the case with one.
  DataNode* CurrentSeasonRace() override { return race; }
  DataNode* race = nullptr;
};

TEST_F(SessionSimulationTest, TheSeasonRaceQualifyingGivesPlaceAndTime) {
  SeasonRaceLinks links;
  LinkRegistration<PlayerFileLinks> linksLink(links);
  // 104 is the answer for no race, for a race without a Qualifying child and for a name not on the
  // list.
  EXPECT_EQ(SeasonRaceQualifyingPlace("Ann Able"), 104);
  DataNode* race = dataTree.AddChild("SeasonRace", "Kestrel Ridge", "test.rfm", nullptr);
  links.race = race;
  EXPECT_EQ(SeasonRaceQualifyingPlace("Ann Able"), 104);
  DataNode* list = dataTree.AddChild("Qualifying", "", "test.rfm", race);
  dataTree.AddChild("Ann Able", "91.25", "test.rfm", list);
  dataTree.AddChild("Bo Brisk", "0", "test.rfm", list);
  dataTree.AddChild("Cy Calm", "90.5", "test.rfm", list);
  struct Case {
    const char* name;
    int place;
    float time;
  };
  // The place is the position in the list, not the rank by time: Cy Calm has the fastest time but
  // stands third. Names match without regard to case, and a time of 0 reads as -1 while the place
  // still counts.
  const Case cases[] = {{"cy calm", 3, 90.5f}, {"Ann Able", 1, 91.25f}, {"Bo Brisk", 2, -1.0f},
                        {"Dee Dash", 104, -1.0f}, {"", 104, -1.0f}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(SeasonRaceQualifyingPlace(test.name), test.place);
    EXPECT_FLOAT_EQ(SeasonRaceQualifyingTime(test.name), test.time);
  }
}

TEST(ClassWordTest, EveryOccurrenceIsTried) {
  EXPECT_TRUE(HasClassWord("GT1 GT1X", "GT1X"));
  EXPECT_TRUE(HasClassWord("AGT1 GT1", "GT1"));  // the second occurrence is a word
  // Here GT1 occurs twice, but one has a letter before it and the other a letter after it, so
  // neither is a whole word.
  EXPECT_FALSE(HasClassWord("AGT1 GT1X", "GT1"));
  const TrackStat stat;
  EXPECT_TRUE(stat.name.empty());
  EXPECT_EQ(stat.flag, 0);
  EXPECT_EQ(stat.figures[2], -1.0f);
}

}  // namespace
