#include "profile/session/opponentgenerator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "foundation/base/link.h"
#include "profile/content/vehicleentry.h"
#include "profile/playerfile/driverfile.h"
#include "profile/session/opponentlist.h"
#include "sessionfixture.h"

namespace {

class OpponentGeneratorTest : public SessionFixture {
 protected:
  // 20 vehicles: A1-A6 in class GTA, B1-B7 in GTB, C1-C7 in GTC (C7 also in
  // GTX), each with its driver "Driver <name>".
  void InstallField(const std::string& raceLines) {
    WriteSharedCompanions();
    for (int i = 1; i <= 7; ++i) {
      if (i <= 6) InstallVehicle("A" + std::to_string(i), "Driver A" + std::to_string(i), "GTA");
      InstallVehicle("B" + std::to_string(i), "Driver B" + std::to_string(i), "GTB");
      InstallVehicle("C" + std::to_string(i), "Driver C" + std::to_string(i), i == 7 ? "GTC GTX" : "GTC");
    }
    ASSERT_EQ(vehicleList.Scan(), 20);
    InstallTrack(raceLines);
  }

  // Opponents per class word of their vehicles (one word per vehicle).
  static std::map<std::string, int> ClassCounts() {
    std::map<std::string, int> counts;
    for (std::int32_t n = 0; n < opponentList.Count(); ++n) {
      const VehicleEntry* vehicle = opponentList.GetVehicle(n);
      EXPECT_NE(vehicle, nullptr);
      if (vehicle != nullptr) ++counts[vehicle->classes.substr(0, 3)];
    }
    return counts;
  }
};

TEST_F(OpponentGeneratorTest, ClassLimitsHoldOverManyRunsAndRatingsAscend) {
  InstallField("  Max Vehicles Per Class\n  {\n    GTA = 2\n    GTB = 3\n  }\n");
  for (int i = 1; i <= 7; ++i) {
    const std::string ability = std::to_string(0.5 + 0.05 * i);
    InstallDriver("Driver B" + std::to_string(i), "  QualifyingAbility = " + ability + "\n");
    InstallDriver("Driver C" + std::to_string(i), "  QualifyingAbility = " + ability + "\n");
  }
  const std::string player = Listed("C1")->fileName;
  Linked<PlayerFileItems>().vehicleFile.Set(player);

  int fullA = 0, fullB = 0, rated = 0;
  for (std::uint32_t seed = 1; seed <= 1000; ++seed) {
    randGenerator.Seed(seed);
    randomSource.Fill(seed, seed + 1);
    ASSERT_EQ(GenerateOpponentsFor(12, player.c_str(), "GTA|GTB|GTC"), 12);
    ASSERT_EQ(opponentList.Count(), 12);
    // A class is passed over once it holds more than its maximum: with the
    // player in GTC, GTA ends with at most 2 + 1 and GTB with 3 + 1.
    std::map<std::string, int> counts = ClassCounts();
    ASSERT_LE(counts["GTA"], 3) << seed;
    ASSERT_LE(counts["GTB"], 4) << seed;
    fullA += counts["GTA"] == 3;
    fullB += counts["GTB"] == 4;
    rated += opponentList.GetRating(0) < 1.0f;
    // The player's own vehicle is left to the last.
    for (std::int32_t n = 0; n < opponentList.Count(); ++n) ASSERT_NE(opponentList.GetVehicle(n)->fileName, player);
    for (std::int32_t n = 1; n < opponentList.Count(); ++n) {
      ASSERT_LE(opponentList.GetRating(n - 1), opponentList.GetRating(n)) << seed;
    }
  }
  // The limited classes do fill up to where the limit bites.
  EXPECT_GT(fullA, 500);
  EXPECT_GT(fullB, 500);
  // The driver files give the GTB and GTC drivers abilities below 1.
  EXPECT_EQ(rated, 1000);
}

TEST_F(OpponentGeneratorTest, ChoicesSpreadEvenlyAndRepeatOnlyWhenNeeded) {
  InstallField("");
  // One vehicle passes: it is every opponent.
  ASSERT_EQ(GenerateOpponentsFor(5, "", "GTX"), 5);
  for (std::int32_t n = 0; n < 5; ++n) EXPECT_EQ(opponentList.GetVehicle(n), Listed("C7"));

  // Six vehicles for eight places: each is chosen once before any twice.
  ASSERT_EQ(GenerateOpponentsFor(8, "", "GTA"), 8);
  std::map<std::string, int> picks;
  for (std::int32_t n = 0; n < 8; ++n) ++picks[opponentList.GetVehicle(n)->fileName];
  EXPECT_EQ(picks.size(), 6u);

  // Two vehicles tied for the lowest score are chosen alike.
  int firstChosen = 0;
  for (std::uint32_t seed = 1; seed <= 2000; ++seed) {
    randGenerator.Seed(seed);
    ASSERT_EQ(GenerateOpponentsFor(1, Listed("C7")->fileName.c_str(), "GTX|GTA"), 1);
    firstChosen += opponentList.GetVehicle(0) == Listed("A1");
  }
  EXPECT_NEAR(firstChosen, 2000 / 6, 60);
}

TEST_F(OpponentGeneratorTest, NothingPassesTheFilter) {
  InstallField("");
  opponentList.Add(3, 1.0f);
  EXPECT_EQ(GenerateOpponentsFor(4, "", "LMP"), 0);
  EXPECT_EQ(opponentList.Count(), 0);
  EXPECT_TRUE(Traced("No vehicles exist that satisfy filter passed to GenerateOpponents"));

  // A given vehicle that is not installed is named in the trace and counts for no class.
  EXPECT_EQ(GenerateOpponentsFor(2, "Missing.veh", "GTA"), 2);
  EXPECT_TRUE(Traced("Could not find vehicle data for player"));
}

TEST_F(OpponentGeneratorTest, OpponentListLookUps) {
  InstallField("");
  opponentList.Add(4, 0.5f);
  opponentList.Add(99, 0.7f);
  EXPECT_EQ(opponentList.GetVehicle(0), vehicleList.Entry(4));
  EXPECT_EQ(opponentList.GetVehicle(1), nullptr);  // not a listed vehicle
  EXPECT_EQ(opponentList.GetVehicle(2), nullptr);
  EXPECT_EQ(opponentList.GetVehicleIndex(1), 99);
  EXPECT_EQ(opponentList.GetVehicleIndex(-1), 0);
  EXPECT_EQ(opponentList.GetVehicleIndex(2), 0);
}

TEST_F(OpponentGeneratorTest, DriverFilesGiveRatingsAndAbilities) {
  InstallDriver("Mara Quell", "  QualifyingAbility = 0.85\n  Speed = 92\n");
  InstallDriver("Tom Ashby", "  Speed = 80\n");
  struct Case {
    const char* name;
    float low, high;
  };
  const Case cases[] = {
      {"", 1.0f, 1.0f},
      {"Nobody", 1.0f, 1.0f},
      {"Tom Ashby", 1.0f, 1.0f},  // no "QualifyingAbility"
      {"mara quell", 0.65f, 1.05f},
  };
  for (const Case& c : cases) {
    for (int draw = 0; draw < 50; ++draw) {
      const float rating = DriverRating(c.name);
      EXPECT_GE(rating, c.low) << c.name;
      EXPECT_LE(rating, c.high) << c.name;
    }
  }
  EXPECT_EQ(DriverRating(nullptr), 1.0f);

  const DriverAbilities mara = ReadDriverAbilities("Mara Quell");
  EXPECT_FLOAT_EQ(mara.speed, 0.92f);
  EXPECT_EQ(mara.crash, 0.0f);
  EXPECT_EQ(mara.completedLaps, 90.0f);
  InstallDriver("Ivo Renn", "  Speed = 75\n  Crash = 4.5\n  CompletedLaps = 97\n");
  const DriverAbilities ivo = ReadDriverAbilities("Ivo Renn");
  EXPECT_FLOAT_EQ(ivo.speed, 0.75f);
  EXPECT_FLOAT_EQ(ivo.crash, 4.5f);
  EXPECT_FLOAT_EQ(ivo.completedLaps, 97.0f);
  EXPECT_EQ(ReadDriverAbilities("Nobody").speed, 1.0f);
}

TEST(HasClassWordTest, WholeWordsOnly) {
  struct Case {
    const char* text;
    const char* word;
    bool found;
  };
  const Case cases[] = {
      {"GT1 GT1X", "GT1X", true}, {"AGT1 GT1", "GT1", true}, {"AGT1 GT1X", "GT1", false},
      {"gtc", "GTC", true},       {"GTC", "", false},        {"", "GTC", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasClassWord(c.text, c.word), c.found) << c.text << " / " << c.word;
}

}  // namespace
