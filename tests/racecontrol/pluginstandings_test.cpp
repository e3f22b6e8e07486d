// Race control's answers to the plugin feed, and the steward's calls into
// it: each logged event line, and the session's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "racecontrol/pluginfeed/pluginstandings.h"
#include "standingsfixture.h"

namespace {

// The dynamics manager as the steward reaches it for the plugins.
class PluginCalls : public DynManService {
 public:
  // The text is copied into a string, so it can still be checked after the caller's buffer is
  // gone.
  void AppendEventText(const char* line) override { lines.emplace_back(line); }
  void NotifyPluginsSessionEnd() override { ++sessionEnds; }
  std::vector<std::string> lines;
  int sessionEnds = 0;
};

class PluginStandingsTest : public StandingsFixture {
 protected:
  // Built once over the fixture's steward and rules. The tests change those afterwards, so the
  // answers have to be read from them at each call.
  PluginStandings standings{steward, rules};
};

TEST_F(PluginStandingsTest, CarsStandAsTheirRulesRecordsSay) {
  Field(3, 10);
  VehicleRules& car = Car(1);
  car.sector = 2;
  car.pitStops = 1;
  car.penaltyCount = 2;
  car.inPitLane = true;
  // The rules keep a pointer to the slot ahead, but the feed gives out its number, here 0, and -1
  // for a car with nobody ahead.
  car.carAhead = dynMan.GetSlot(0);
  car.bestLineTimes = {31.0f, 62.0f};
  car.lapsCompleted = 1;
  // With one lap completed, index 1 is the lap under way. This stops the test before the lap list
  // is used if that record was not made.
  ASSERT_NE(car.Lap(1), nullptr);
  *car.Lap(0) = {5.0f, 31.0f, 62.0f, 93.0f};
  const Slot& slot = *dynMan.GetSlot(1);
  const PluginCarStanding standing = standings.Standing(slot);
  EXPECT_EQ(standing.laps, 1);
  EXPECT_EQ(standing.sector, 2);
  EXPECT_EQ(standing.pitStops, 1);
  EXPECT_EQ(standing.penalties, 2);
  EXPECT_TRUE(standing.inPitLane);
  EXPECT_EQ(standing.carAhead, 0);
  EXPECT_EQ(standing.place, 2);
  EXPECT_EQ(standing.bestSector1, 31.0f);
  EXPECT_EQ(standing.bestSector2, 62.0f);
  // The count is the length of the whole list, not the number of laps completed.
  EXPECT_EQ(standings.LapRecordCount(slot), static_cast<std::int32_t>(car.laps.size()));
  const PluginLapRecord lap = standings.LapRecord(slot, 0);
  EXPECT_EQ(lap.start, 5.0f);
  EXPECT_EQ(lap.sector2, 62.0f);
  EXPECT_EQ(lap.lapTime, 93.0f);
  EXPECT_EQ(standings.LapRecord(slot, -1).lapTime, 0.0f) << "outside the list";
  EXPECT_EQ(standings.Standing(*dynMan.GetSlot(0)).carAhead, -1);
}

TEST_F(PluginStandingsTest, TheSessionEndsAtThePhaseDeadline) {
  Field(2, 10);
  steward.phaseDeadline = 1800.0f;
  steward.raceLapLimit = 12;
  steward.lightCount = 5;
  const PluginSessionState session = standings.Session();
  EXPECT_EQ(session.endTime, 1800.0f);
  EXPECT_EQ(session.lapLimit, 12);
  EXPECT_EQ(session.phase, 5);
  // The feed reports one light fewer than the steward counts: 5 becomes 4.
  EXPECT_EQ(session.startLightCount, 4);
}

TEST_F(PluginStandingsTest, EventLinesAndTheSessionEndReachThePlugins) {
  PluginCalls calls;
  // The registration lets the steward reach the recorder. It is declared after it and so is undone
  // first, leaving no link to a destroyed object.
  LinkRegistration<DynManService> callsLink{calls};
  steward.LogEvent("Chat", "a < b");
  ASSERT_EQ(calls.lines.size(), 1u);
  EXPECT_NE(calls.lines[0].find("<Chat et="), std::string::npos);
  // The less-than sign in the message is escaped so that it cannot be read as a tag, and the line
  // comes with its own newline.
  EXPECT_NE(calls.lines[0].find(">a &lt; b</Chat>\n"), std::string::npos);
  steward.WriteDriverResults();
  EXPECT_EQ(calls.sessionEnds, 1);
}

}  // namespace
