// Fields of every size on both sample circuits. A full field of cars
// starts from its grid places, races two laps and ends with every car
// finished or retired for a reason, none ever off the ground, watched by
// the circuit's trackside cameras in turn. And races of
// 6, 20, 40 and 103 cars give exactly the results stored from earlier runs
// (dates aside), so a change meant to make the race faster cannot change a
// single result unnoticed.
//
// What is stored is each results file's length and FNV-1a digest, one small
// file per race under tests/e2e/data/results/. A deliberate change of how the
// cars drive changes the results: run
//   bash scripts/store-race-results.sh
// to race every stored field again and store what it gives (with
// VELORA_STORE_RESULTS=1 these tests write the digests instead of comparing).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fieldentries.h"
#include "quickraceinstallation.h"
#include "raceresults.h"

namespace {

// The largest field a quick race can have: its opponents option goes up to
// 103, and the player sits a quick race out.
constexpr int kFullField = 103;
constexpr int kLaps = 2;

bool StoringResults() {
  const char* flag = std::getenv("VELORA_STORE_RESULTS");
  return flag != nullptr && std::string(flag) == "1";
}

std::string StoredResultsPath(const std::string& track, int cars) {
  return std::string(VELORA_TEST_DATA) + "/results/" + track + "-" + std::to_string(cars) + ".digest";
}

// "<length> <FNV-1a 64 in hex>\n" of the results.
std::string Digest(const std::string& results) {
  std::uint64_t hash = 1469598103934665603ull;
  for (const char c : results) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%zu %016llx\n", results.size(), static_cast<unsigned long long>(hash));
  return text;
}

struct FieldRace {
  std::string trace;
  std::string results;  // without its dates; empty when the race failed
};

// Races `cars` cars over two laps of the track.
FieldRace RaceField(const std::string& track, int cars) {
  QuickRaceInstallation installation(track, cars, kLaps);
  AddFieldEntries(installation.folder.path(), cars);
  FieldRace race;
  const int status = installation.Run();
  race.trace = installation.trace;
  EXPECT_EQ(status, 0) << installation.errors << installation.trace;
  EXPECT_NE(race.trace.find(" with " + std::to_string(cars) + " cars"), std::string::npos) << race.trace;
  const std::vector<std::string> files = installation.ResultsFiles();
  EXPECT_EQ(files.size(), 1u);
  if (status == 0 && files.size() == 1u) race.results = WithoutDates(ReadWholeFile(files[0]));
  return race;
}

// The results as stored; with the storing flag, stores them instead.
void ExpectStoredResults(const std::string& track, int cars, const std::string& results) {
  ASSERT_FALSE(results.empty());
  const std::string path = StoredResultsPath(track, cars);
  if (StoringResults()) {
    WriteWholeFile(path, Digest(results));
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing; see the note at the top of this test";
  if (ReadWholeFile(path) == Digest(results)) return;
  const std::filesystem::path kept =
      std::filesystem::temp_directory_path() / ("velora-results-" + track + "-" + std::to_string(cars) + ".xml");
  WriteWholeFile(kept.string(), results);
  ADD_FAILURE() << track << ", " << cars << " cars: the results differ from those stored; this race's are in " << kept;
}

// The names of the trackside cameras that watched a car, as traced.
std::set<std::string> TracedTracksideCameras(const std::string& trace) {
  const std::string prefix = "Camera: trackside camera ";
  std::set<std::string> names;
  for (std::size_t at = trace.find(prefix); at != std::string::npos; at = trace.find(prefix, at + 1)) {
    const std::size_t start = at + prefix.size();
    names.insert(trace.substr(start, trace.find(' ', start) - start));
  }
  return names;
}

class FullFieldTest : public ::testing::TestWithParam<const char*> {};

TEST_P(FullFieldTest, EveryCarRacesFromItsGridPlaceAndStaysOnTheGround) {
  const FieldRace race = RaceField(GetParam(), kFullField);
  ASSERT_FALSE(race.results.empty());
  const std::vector<DriverResult> drivers = ParseRace(race.results);
  ASSERT_EQ(drivers.size(), static_cast<std::size_t>(kFullField));
  for (const DriverResult& driver : drivers) {
    SCOPED_TRACE(driver.name);
    if (driver.finishStatus == "Finished Normally") continue;
    EXPECT_EQ(driver.finishStatus, "DNF");
    EXPECT_FALSE(driver.dnfReason.empty() || driver.dnfReason == "None") << driver.dnfReason;
  }
  EXPECT_EQ(TracedIncidents(race.trace), 0.0);
  EXPECT_EQ(race.trace.find("off the circuit's ground at"), std::string::npos) << race.trace;
  EXPECT_EQ(race.trace.find("invalid garage location"), std::string::npos) << race.trace;
  // The circuit's own trackside cameras take turns along the laps.
  EXPECT_GE(TracedTracksideCameras(race.trace).size(), 3u);
  ExpectStoredResults(GetParam(), kFullField, race.results);
}

INSTANTIATE_TEST_SUITE_P(SampleCircuits, FullFieldTest, ::testing::Values("KestrelRidge", "PortHalloran"));

struct StoredField {
  const char* track;
  int cars;
};

class StoredResultsTest : public ::testing::TestWithParam<StoredField> {};

TEST_P(StoredResultsTest, TheRaceGivesTheStoredResults) {
  const FieldRace race = RaceField(GetParam().track, GetParam().cars);
  ExpectStoredResults(GetParam().track, GetParam().cars, race.results);
}

INSTANTIATE_TEST_SUITE_P(SampleCircuits, StoredResultsTest,
                         ::testing::Values(StoredField{"KestrelRidge", 6}, StoredField{"KestrelRidge", 20},
                                           StoredField{"KestrelRidge", 40}, StoredField{"PortHalloran", 6},
                                           StoredField{"PortHalloran", 20}, StoredField{"PortHalloran", 40}),
                         [](const ::testing::TestParamInfo<StoredField>& info) {
                           return std::string(info.param.track) + std::to_string(info.param.cars);
                         });

}  // namespace
