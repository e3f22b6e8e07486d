/*
 * Drives a Steward through scripted sessions and reads back the XML results it writes. The race
 * fixture points config.baseFolder at a temporary folder and links in a clock set by the test and
 * a service that passes the rules' log lines to the Steward. A session header comes first, then
 * the running, then the driver results; in the race the standings are updated in between, because
 * the results carry each car's place. The second fixture reuses all this for two sessions in a
 * row, to compare one shared file with one file per session.
 */
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/services/scene.h"
#include "carrulesfixture.h"
#include "kestrelrace.h"
#include "racecontrol/standings/standingsreceipts.h"
#include "racecontrol/steward.h"
#include "tempfolder.h"

namespace {

using tinyxml2::XMLElement;

class RaceClock : public VidManService {
 public:
  double SessionClock() const override { return clock; }
  double clock = 0.0;
};

// The Steward's results of a scripted race, filed under a temporary user
// folder.
class ResultsOfARace : public CarRulesFixture {
 protected:
  // The old folder is copied in the initializer list, before the body overwrites it. Members are
  // already built when the body runs, so the Steward is constructed while the old folder is still
  // set.
  ResultsOfARace() : savedFolder_(config.baseFolder) { config.baseFolder = temp.folder(); }
  ~ResultsOfARace() override { config.baseFolder = savedFolder_; }

  TempFolder temp;
  RaceClock clock;
  Steward steward;
  // Constructed from steward, so it has to be declared after it.
  StandingsReceipts standings{steward, dispatcher};
  // The rules' log lines go to the Steward's file, as the program's
  // services send them.
  struct LogToSteward : ScriptedRulesServices {
    LogToSteward(ScriptedRulesSession& session, Steward& steward) : ScriptedRulesServices(session), steward(steward) {}
    void LogEvent(const char* name, const char* text) override { steward.LogEvent(name, text); }
    Steward& steward;
  } stewardServices{session, steward};

 private:
  std::string savedFolder_;
  // The links are declared after the clock and the services they register, so they are destroyed
  // first and no link outlives its target.
  LinkRegistration<VidManService> clockLink_{clock};
  LinkRegistration<RulesServices> servicesLink_{stewardServices};
};

TEST_F(ResultsOfARace, TenCarsFiveLapsInBestLapOrder) {
  KestrelRace race;
  ASSERT_TRUE(race.Read()) << race.Error();
  // Close enough that nobody is lapped.
  race.speedStep = 0.5;
  constexpr int kCars = 10;
  Field(kCars, kRace1);
  // The lap limit is held twice, by the scripted session and by the Steward, and the two must
  // agree. It reappears below as the Laps element and as the 5/5 of the log line.
  session.lapLimit = 5;
  steward.raceLapLimit = 5;
  steward.WriteResultsHeader();
  steward.WriteSessionHeader();
  // After a step the clock moves on by the same kStep and the messages are delivered, so the next
  // step starts with them handled.
  race.Run(
      kCars, [&](int i) -> VehicleRules& { return Car(i); }, [](int) {},
      [&] {
        clock.clock += KestrelRace::kStep;
        Deliver();
      });
  // The standings place the field as it finished.
  game.sessionPhase = Steward::kSessionOver;
  steward.UpdateStandings();
  Deliver();
  // The field finishes in reverse index order: car 9 is first and car 0 tenth.
  for (int i = 0; i < kCars; ++i) EXPECT_EQ(Car(i).place, kCars - i) << i;
  // Car 7 retires after its laps.
  Car(7).finishStatus = VehicleRules::kRetired;
  // The retirement is set after the standings and before this call, so car 7 is written as DNF but
  // keeps its place and its five laps.
  steward.WriteDriverResults();

  const std::string path = steward.LastResultsFile();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(temp.folder() + "Results"));
  EXPECT_EQ(path.substr(path.size() - 6), "R1.xml");
  tinyxml2::XMLDocument document;
  ASSERT_EQ(document.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS);
  const XMLElement* session = document.FirstChildElement("sKarlinXML")->FirstChildElement("RaceResults")
                                  ->FirstChildElement("Race");
  ASSERT_NE(session, nullptr);
  EXPECT_STREQ(session->FirstChildElement("Laps")->GetText(), "5");
  // The rules' score lines are the session's event log.
  int checkered = 0;
  // Searching with rfind from position 0 matches only at the start of the text, so a line counts
  // whatever follows the lap figures.
  for (const XMLElement* line = session->FirstChildElement("Stream")->FirstChildElement("Score"); line != nullptr;
       line = line->NextSiblingElement("Score"))
    checkered += std::string(line->GetText()).rfind("Checkered for Driver 9, laps=5/5", 0) == 0 ? 1 : 0;
  EXPECT_EQ(checkered, 1);
  int blocks = 0;
  double previousBest = 0.0;
  // Driver blocks come in ascending best lap, not in finishing order, so the place is compared
  // with the car's own. Equal best laps are accepted.
  for (const XMLElement* driver = session->FirstChildElement("Driver"); driver != nullptr;
       driver = driver->NextSiblingElement("Driver"), ++blocks) {
    const std::string name = driver->FirstChildElement("Name")->GetText();
    SCOPED_TRACE(name);
    // The number after the space in the name leads back to the car: "Driver 7" gives 7.
    const int id = std::stoi(name.substr(name.find(' ') + 1));
    const VehicleRules& car = Car(id);
    const double best = driver->FirstChildElement("BestLapTime")->DoubleText();
    EXPECT_GE(best, previousBest);
    previousBest = best;
    EXPECT_EQ(driver->FirstChildElement("Position")->IntText(), car.place);
    EXPECT_EQ(driver->FirstChildElement("Laps")->IntText(), 5);
    // The rank follows the order of the blocks and does not skip the retired car.
    EXPECT_EQ(driver->FirstChildElement("LapRankIncludingDiscos")->IntText(), blocks + 1);
    EXPECT_STREQ(driver->FirstChildElement("FinishStatus")->GetText(), id == 7 ? "DNF" : "Finished Normally");
    EXPECT_EQ(driver->FirstChildElement("FinishTime") != nullptr, id != 7);
    int laps = 0;
    for (const XMLElement* lap = driver->FirstChildElement("Lap"); lap != nullptr;
         lap = lap->NextSiblingElement("Lap"), ++laps) {
      // Rounding can move each value by 0.00005 s, so the three sectors and the lap can differ by
      // up to 0.0002 s.
      const double sum = lap->DoubleAttribute("s1") + lap->DoubleAttribute("s2") + lap->DoubleAttribute("s3");
      // Each of the four values is written to 1e-4 s.
      EXPECT_NEAR(sum, lap->DoubleText(), 2e-4);
      EXPECT_NEAR(lap->DoubleText(), car.Lap(laps)->lapTime, 1e-4);
    }
    EXPECT_EQ(laps, 5);
  }
  EXPECT_EQ(blocks, kCars);
  EXPECT_TRUE(std::filesystem::exists(temp.folder() + "Results/BatchTemplateR1.ini"));
}

}  // namespace

namespace {

// Practice 1 then qualifying 1 through the Steward, with or without one file
// for both sessions; answers the results files written.
class ResultsOfTwoSessions : public ResultsOfARace {
 protected:
  std::vector<std::string> Run(bool multiSession) {
    settings.multiSessionResults.value = multiSession ? 1 : 0;
    Field(2, 1);
    steward.WriteResultsHeader();
    for (const std::int32_t session : {1, 5}) {
      game.sessionType = session;
      // The clock restarts for each session, so each one runs from 0 to 60 seconds between its
      // header and its driver results.
      clock.clock = 0.0;
      steward.WriteSessionHeader();
      clock.clock = 60.0;
      steward.WriteDriverResults();
    }
    steward.CloseResults();
    std::vector<std::string> files;
    // The ini templates lie in the same folder, so only .xml files are collected. Directory order
    // is unspecified, hence the sort afterwards.
    for (const auto& entry : std::filesystem::directory_iterator(temp.folder() + "Results"))
      if (entry.path().extension() == ".xml") files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
  }
};

TEST_F(ResultsOfTwoSessions, OneFileHoldsBothSessionsWhenAsked) {
  const std::vector<std::string> files = Run(true);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].find("P1"), std::string::npos);
  tinyxml2::XMLDocument document;
  ASSERT_EQ(document.LoadFile(steward.LastResultsFile().c_str()), tinyxml2::XML_SUCCESS);
  const XMLElement* results = document.FirstChildElement("sKarlinXML")->FirstChildElement("RaceResults");
  EXPECT_NE(results->FirstChildElement("Practice1"), nullptr);
  EXPECT_NE(results->FirstChildElement("Qualify"), nullptr);
}

TEST_F(ResultsOfTwoSessions, EachSessionHasItsOwnFileOtherwise) {
  const std::vector<std::string> files = Run(false);
  ASSERT_EQ(files.size(), 2u);
  // Takes the last six characters, such as "P1.xml". The names are sorted as a whole, so either
  // session may come first and the checks accept both orders.
  const auto code = [](const std::string& name) { return name.substr(name.size() - 6); };
  EXPECT_NE(code(files[0]), code(files[1]));
  for (const std::string& name : files) EXPECT_TRUE(code(name) == "P1.xml" || code(name) == "Q1.xml") << name;
  EXPECT_EQ(code(steward.LastResultsFile()), "Q1.xml");
  EXPECT_TRUE(std::filesystem::exists(temp.folder() + "Results/BatchTemplateQ1.ini"));
}

}  // namespace
