// The player's own pit plan in a quick race the player is in: the computer
// drives the player's car ("AI Controls Driver"), and the plan made from the
// car's setup brings it into the pits at the end of the planned lap. The
// setup carries fuel for about 4.8 laps of a 4-lap race, so fuel alone never
// calls the car in; "Race Stint Offset" 1 plans the stop a lap early (at the
// end of lap 3), 0 plans it at the end of the race, where it is not made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quickraceinstallation.h"
#include "raceresults.h"

namespace {

struct Case {
  const char* stintOffset;
  int plannedLap;
  std::vector<int> pitLaps;
};

TEST(PlayerPlannedStopTest, ThePlayersCarStopsAtTheEndOfItsPlannedLap) {
  const Case cases[] = {
      {"1", 3, {3}},
      {"0", 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("stint offset ") + c.stintOffset);
    QuickRaceInstallation installation("KestrelRidge", 2, 4, std::string("Race Stint Offset=\"") + c.stintOffset + "\"\n");
    std::string profile = ReadWholeFile(installation.ProfilePath());
    profile += "[ DRIVER ]\nVehicle File=\"GAMEDATA\\VEHICLES\\MERIDIAN\\ARVANE\\A9GT.VEH\"\nAI Controls Driver=\"1\"\n";
    WriteWholeFile(installation.ProfilePath(), profile);
    // 16 litres: the car's 80-litre default lasts about 24 laps.
    const std::string definition = installation.folder / "GameData/Vehicles/Meridian/Arvane/A9GT.hdv";
    std::string text = ReadWholeFile(definition);
    const std::size_t fuel = text.find("FuelRange=(5,1,116) FuelSetting=75");
    ASSERT_NE(fuel, std::string::npos);
    text.replace(fuel, 34, "FuelRange=(5,1,116) FuelSetting=11");
    WriteWholeFile(definition, text);
    // The circuit's baseline setup, which the player's garage starts from,
    // carries the same 16 litres.
    const std::string baseline = installation.folder / "UserData/Setups/KestrelBaseline.svm";
    std::string setup = ReadWholeFile(baseline);
    const std::size_t setting = setup.find("FuelSetting=60");
    ASSERT_NE(setting, std::string::npos);
    setup.replace(setting, 14, "FuelSetting=11");
    WriteWholeFile(baseline, setup);

    ASSERT_EQ(installation.Run("frametime 0.5\nquickrace player\nrace\nquit\n"), 0) << installation.errors;
    ASSERT_NE(installation.trace.find("the player drives"), std::string::npos);
    EXPECT_NE(installation.trace.find("Pit plan of slot 0: 1 stop(s), the first at the end of lap " +
                                      std::to_string(c.plannedLap)),
              std::string::npos)
        << installation.trace;
    const std::vector<std::string> files = installation.ResultsFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string xml = ReadWholeFile(files[0]);
    ExpectEveryCarFinished(ParseRace(xml));
    // The profile's driver, "Racer", is the player.
    EXPECT_EQ(PitLaps(xml, "Racer"), c.pitLaps);
  }
}

}  // namespace
