// The career file: what is written, what comes back, and files that are
// damaged or come from older versions.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <sstream>

#include "careerfixture.h"
#include "foundation/files/filestream.h"
#include "profile/career/career.h"
#include "profile/content/contenttext.h"

namespace {

// The tests go through the disk in one of two ways: BuildCareer fills the fixture's career and
// Save writes it, or a hand-written text is put at the career path and Load reads it.
// LoadModSettings comes before Load throughout. Lines and HasLine then check the written text,
// while the loaded objects are checked field by field.
class CareerFileTest : public CareerFixture {
 protected:
  // A career with two owned vehicles (one upgraded and adjusted), one that
  // is no longer installed, a season with opponents 0, 1 and 5 and two
  // weekends of results, and lap records on two tracks.
  void BuildCareer() {
    // The vehicle list must be scanned before anything is bought or looked up, since ListedFile
    // returns an empty string for a vehicle it cannot find.
    InstallVehicles();
    InstallTracks();
    career.LoadModSettings();
    // Set before the purchases, which take their price from it: 250000 - 40000 - 30000 leaves the
    // 180000 expected in the file.
    career.Money = 250000;
    career.Experience = 1200;
    OwnedVehicle* a9 = career.BuyVehicle("A9.veh");
    // An ASSERT in this helper leaves the helper alone, not the test that called it.
    ASSERT_NE(a9, nullptr);
    a9->Skin = "a9_blue.dds";
    a9->MetersDriven = 123456;
    a9->Seat = {0.25f, -0.5f};
    // Levels are set in two steps so that the owned levels differ from the chosen one. Engine goes
    // up from 1 to 3, and Aero goes down from 40 to 2 while 40 stays owned. Level 40 also needs a
    // bit beyond the first 32.
    a9->upgrades.SetLevel("Engine", 1);
    a9->upgrades.SetLevel("Engine", 3);
    a9->upgrades.SetLevel("Aero", 40);
    a9->upgrades.SetLevel("Aero", 2);
    ASSERT_NE(career.BuyVehicle("T5.veh"), nullptr);
    auto gone = std::make_unique<OwnedVehicle>();
    gone->ID = 7;
    gone->File = "GAMEDATA\\VEHICLES\\OLD\\OLD.VEH";
    gone->MoneySpent = 999;
    // Placed straight in the unavailable list because no installed vehicle has this file. Its ID
    // of 7 leaves a gap after the bought vehicles, so a renumbering on load would show.
    career.unavailableVehicles.push_back(std::move(gone));

    career.SinglePlayerVehicle = ListedFile("A9.veh");
    career.SinglePlayerFilter = "|GTM";
    career.MultiPlayerFilter = "GTM !NO_AI";
    career.AIRealism = 0.875f;
    career.SinglePlayerAIStrength = 95;
    career.MultiPlayerAIStrength = 100;
    career.AbortedSeasons = 2;
    career.TotalLaps = 321;
    career.TotalRaces = 12;
    career.TotalRacesWithAI = 11;
    career.TotalPointsScored = 47.5f;
    career.TotalChampionships = 1;
    career.TotalWins = 3;
    career.TotalPoles = 4;
    career.TotalLapRecords = 5;
    career.AvgStartPosition = 4.5f;
    career.AvgFinishPosition = 3.25f;
    career.AvgRaceDistance = 50.0f;
    career.AvgOpponentStrength = 97.5f;
    // Refers to the season that is added further down, the first in the list.
    career.CurSeasIndex = 0;

    auto season = std::make_unique<Season>(career);
    season->Name = "Velora Cup";
    season->SeasonStatus = Season::kRunning;
    season->CurrentRace = 2;
    season->RaceSession = 5;
    season->PlayerVehicleID = 0;
    season->RACECOND_unsportsmanlike = 2.5f;
    season->RACECOND_safetycarcollision = true;
    season->GAMEOPT_race_length = 0.25f;
    season->GAMEOPT_opponents = 6;
    // A reference into the season, so the results below land in the season itself. The whole
    // driver is assigned first, as a later assignment would wipe the finish results.
    SeasonDriver& player = season->Player();
    player = Driver("Rhea", "A9.veh", 6, true);
    player.FinishPosition[0] = 1;
    player.FinishPoints[0] = 10.0f;
    player.FinishPosition[1] = 3;
    player.FinishPoints[1] = 7.5f;
    player.SeasonPoints = 17.5f;
    player.PolesTaken = 1;
    // The gap between 1 and 5 shows whether the opponents keep their numbers or are packed
    // together on loading.
    for (std::int32_t n : {0, 1, 5}) season->participants[static_cast<std::size_t>(n)] = Driver("Opponent", "V2.veh", n, true);
    season->participants[1].RCDFile = "opponent1.rcd";
    season->participants[1].PointsPosition = 2;
    // Hands the season over to the career; the local pointer is empty afterwards.
    career.AddSeason(std::move(season));

    for (const char* track : {"Alder", "Brisk"}) {
      PlayerTrackStat* stat = career.GetOrAddTrackStat((config.TracksDir + track + "\\" + track + ".scn").c_str());
      ASSERT_NE(stat, nullptr);
      // A time of -1 stands for no lap set. The two records lack different times, so swapped
      // columns would be noticed.
      stat->classRecords.push_back({"*", 14, 91.25f, 92.5f, -1.0f});
      stat->classRecords.push_back({"GT1 Pro", 6, 91.25f, -1.0f, 93.0f});
    }
  }

  static SeasonDriver Driver(const std::string& name, const char* vehicle, std::int32_t grid, bool active) {
    SeasonDriver driver;
    driver.Name = name;
    driver.VehFile = ListedFile(vehicle);
    driver.OriginalGridPosition = driver.CurrentGridPosition = grid;
    // Rhea, the player of the built season, gets control type 0 and the opponents get 1.
    driver.ControlType = name == "Rhea" ? 0 : 1;
    driver.Active = active;
    return driver;
  }

  // The file's lines, without the engine header line.
  static std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream text(ReadWholeFile(path));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    // Calling rfind with position 0 tests for a prefix. The check for an empty list comes first
    // because front() needs an element.
    if (!lines.empty() && lines.front().rfind("//[[", 0) == 0) lines.erase(lines.begin());
    return lines;
  }
  static bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    // Compares whole lines, so "Money=18" would not match "Money=180000".
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(CareerFileTest, SaveReloadAndSaveAgainGivesTheSameCareer) {
  BuildCareer();
  ASSERT_TRUE(career.Save(CareerPath()));

  // A second career with nothing in it, so whatever is found below must have come from the file.
  Career loaded{playerFile};
  loaded.LoadModSettings();
  ASSERT_TRUE(loaded.Load(CareerPath()));

  EXPECT_EQ(loaded.Money, 250000 - 40000 - 30000);
  EXPECT_EQ(loaded.Experience, 1200);
  ASSERT_EQ(loaded.ownedVehicles.size(), 2u);
  const OwnedVehicle& a9 = *loaded.ownedVehicles[0];
  EXPECT_EQ(a9.File, ListedFile("A9.veh"));
  EXPECT_EQ(a9.Skin, "a9_blue.dds");
  EXPECT_EQ(a9.MetersDriven, 123456);
  EXPECT_EQ(a9.MoneySpent, 40000);
  EXPECT_EQ(a9.Seat, (std::array<float, 2>{0.25f, -0.5f}));
  // BuildCareer leaves the mirror alone, so this is the value a bought vehicle starts with.
  EXPECT_EQ(a9.Mirror, (std::array<float, 2>{10.0f, 10.0f}));
  EXPECT_EQ(a9.upgrades.GetLevel("Engine"), 3);
  EXPECT_EQ(a9.upgrades.GetLevel("Aero"), 2);
  ASSERT_EQ(a9.upgrades.choices.size(), 2u);
  // Aero was set to 40 and then 2, which gives bits 40 and 2. Bit 0 is owned as well, though level
  // 0 was never set.
  EXPECT_EQ(a9.upgrades.choices[1].owned, (std::uint64_t{1} << 40) | 0b101);
  EXPECT_EQ(loaded.ownedVehicles[1]->ID, 1);
  ASSERT_EQ(loaded.unavailableVehicles.size(), 1u);
  EXPECT_EQ(loaded.unavailableVehicles[0]->ID, 7);

  EXPECT_EQ(loaded.MultiPlayerFilter, "GTM !NO_AI");
  EXPECT_FLOAT_EQ(loaded.AIRealism, 0.875f);
  EXPECT_FLOAT_EQ(loaded.TotalPointsScored, 47.5f);
  EXPECT_FLOAT_EQ(loaded.AvgFinishPosition, 3.25f);

  ASSERT_EQ(loaded.seasons.size(), 1u);
  const Season& season = *loaded.seasons[0];
  EXPECT_EQ(season.Name, "Velora Cup");
  EXPECT_EQ(season.CurrentRace, 2);
  EXPECT_EQ(season.RaceSession, 5);
  EXPECT_TRUE(season.RACECOND_safetycarcollision);
  EXPECT_FLOAT_EQ(season.GAMEOPT_race_length, 0.25f);
  // Compared with the season still held in memory, which covers the championship settings not
  // checked one by one.
  EXPECT_EQ(season.GetChampValues(), career.seasons[0]->GetChampValues());
  EXPECT_EQ(season.Player().FinishPosition[1], 3);
  EXPECT_FLOAT_EQ(season.Player().FinishPoints[1], 7.5f);
  // Race 2 has no result. No line is written for it, and the missing key reads back as -1.
  EXPECT_EQ(season.Player().FinishPosition[2], -1);
  EXPECT_EQ(season.CountOpponents(), 3);
  EXPECT_TRUE(season.participants[5].Active);
  EXPECT_EQ(season.participants[5].OriginalGridPosition, 5);
  EXPECT_EQ(season.participants[1].RCDFile, "opponent1.rcd");

  ASSERT_EQ(loaded.trackStats.size(), 2u);
  EXPECT_EQ(loaded.trackStats[0]->TrackName, "Alder");  // quoted, as it would come back in upper case bare
  // The lookup takes the full scene path and must return the loaded entry itself, hence the
  // comparison of pointers.
  EXPECT_EQ(loaded.FindTrackStat((config.TracksDir + "Alder\\Alder.scn").c_str()), loaded.trackStats[0].get());
  ASSERT_EQ(loaded.trackStats[1]->classRecords.size(), 2u);
  EXPECT_EQ(loaded.trackStats[1]->classRecords[1].vehicleClass, "GT1 Pro");
  EXPECT_FLOAT_EQ(loaded.trackStats[1]->classRecords[1].bestRaceLap, 93.0f);

  // Written again, the file is the same; the track texts are bare where that
  // reads back unchanged.
  const std::string again = root / "UserData/again.cch";
  ASSERT_TRUE(loaded.Save(again));
  // Comparing the full text also catches fields that have no check of their own above.
  EXPECT_EQ(Lines(again), Lines(CareerPath()));
  EXPECT_TRUE(HasLine(Lines(again), "TrackName=\"Alder\""));
}

TEST_F(CareerFileTest, WrittenLinesFollowTheFileLayout) {
  BuildCareer();
  ASSERT_TRUE(career.Save(CareerPath()));
  EXPECT_EQ(ReadWholeFile(CareerPath()).rfind("//[[", 0), 0u);  // the engine header line
  const std::vector<std::string> lines = Lines(CareerPath());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "[CAREER]");
  // getline yields no extra entry for a final newline, so an empty last entry means the file ends
  // with a blank line.
  EXPECT_EQ(lines.back(), "");
  // The upgrade lines hold the chosen level, then the owned bits as a low and a high 32-bit half.
  // Engine owns levels 0, 1 and 3: 1 + 2 + 8 = 11, with 0 in the high half. Aero owns 0, 2 and 40:
  // 1 + 4 = 5 in the low half, and bit 40 - 32 = 8 gives 256 in the high half. The number of
  // decimals differs from key to key and is part of the layout.
  for (const char* line :
       {"Experience=1200", "Money=180000", "AIRealism=0.8750", "TotalPointsScored=47.5", "AvgFinishPosition=3.250000",
        "Seat=(0.250,-0.500)", "Mirror=(10.000,10.000)", "UpgradeList:", "Engine=3,11,0", "Aero=2,5,256",
        "FreeVehicle=0", "RACECOND_unsportsmanlike=2.500000", "RACECOND_safetycarcollision=1",
        "GAMEOPT_race_length=0.250000", "[PLAYER]", "[OPPONENT00]", "[OPPONENT01]", "[OPPONENT05]",
        "FinishPosition00=1", "FinishPoints00=10", "FinishPosition01=3", "FinishPoints01=7.5", "SeasonPoints=17.5",
        "ClassRecord=\"GT1 Pro\",6,91.2500,-1.0000,93.0000",
        "// Season championship settings (these override the plr file values)"}) {
    EXPECT_TRUE(HasLine(lines, line)) << line;
  }
  // Numbers without an opponent get no block; the header carries the number, so 05 may follow 01
  // directly.
  EXPECT_FALSE(HasLine(lines, "[OPPONENT02]"));
  EXPECT_FALSE(HasLine(lines, "FinishPosition02=-1"));
  // Opponents without results write no finish lines: four in all, the player's.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("Finish", 0) == 0; }),
            4);
  // Track blocks follow each other without an empty line.
  const auto track = std::find(lines.begin(), lines.end(), "[PLAYERTRACKSTAT]");
  // Stops here when no track block exists, since the count below needs a real starting point.
  ASSERT_NE(track, lines.end());
  // The one empty line is the last line of the file, so none is left to stand between the two
  // track blocks.
  EXPECT_EQ(std::count(track, lines.end(), std::string()), 1);
}

TEST_F(CareerFileTest, VehiclesThatAreNoLongerInstalledAreKeptAndNothingIsGranted) {
  InstallVehicles();
  // Four cases in one text: an installed vehicle, one whose file is not in the vehicle list, a
  // vehicle block without any keys and a season block without any keys.
  WriteWholeFile(CareerPath(),
                 "[CAREER]\nMoney=500\nExperience=10\n"
                 "[VEHICLE]\nID=0\nFile=\"" + ListedFile("K17.veh") + "\"\nMoneySpent=55000\nUpgradeList:\n\n"
                 "[VEHICLE]\nID=1\nFile=\"GameData\\Vehicles\\Old\\Old.veh\"\nUpgradeList:\n\n"
                 "[VEHICLE]\n\n"
                 "[CAREERSEASON]\n\n");
  career.LoadModSettings();
  ASSERT_TRUE(career.Load(CareerPath()));
  // The amounts are exactly those in the file: loading an existing career adds no starting money.
  EXPECT_EQ(career.Money, 500);
  EXPECT_EQ(career.Experience, 10);
  // The empty vehicle block shows up in neither list, which is why both sizes are 1.
  ASSERT_EQ(career.ownedVehicles.size(), 1u);
  EXPECT_EQ(career.ownedVehicles[0]->File, ListedFile("K17.veh"));
  ASSERT_EQ(career.unavailableVehicles.size(), 1u);
  EXPECT_EQ(career.unavailableVehicles[0]->File, "GameData\\Vehicles\\Old\\Old.veh");
  EXPECT_TRUE(career.seasons.empty());  // a season block without a line is dropped

  ASSERT_TRUE(career.Save(CareerPath()));
  const std::vector<std::string> lines = Lines(CareerPath());
  // One block comes from the owned list and one from the unavailable list, so saving does not lose
  // the missing vehicle.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[VEHICLE]"), 2);
  EXPECT_TRUE(HasLine(lines, "File=\"GameData\\Vehicles\\Old\\Old.veh\""));
}

TEST_F(CareerFileTest, OlderTrackKeysBecomeTheAllClassesRecord) {
  // The first block spells its key "Trackname" and must still be understood. The values without
  // quotes come back in upper case, so the third block names the same track file as the first.
  WriteWholeFile(CareerPath(),
                 "[CAREER]\nMoney=5\n"
                 "[PLAYERTRACKSTAT]\nTrackname=Alder\nTrackFile=Tracks\\Alder\\Alder\n"
                 "TotalNumLaps=25\nBestLapTime=88.5\nClassRecord=\"GT1\",3,90.5,91.0,-1.0\n"
                 "[PLAYERTRACKSTAT]\nTrackName=Brisk\nTrackFile=Tracks\\Brisk\\Brisk\nTotalNumLaps=-4\nBestLapTime=0\n"
                 "ClassRecord=\"Broken,3,1,2,3\nClassRecord=\"GT2\",3,90.5\nClassRecord=GT3,1,2,3,4\n"
                 "[PLAYERTRACKSTAT]\nTrackName=Again\nTrackFile=TRACKS\\ALDER\\ALDER\nTotalNumLaps=99\n"
                 "\n");
  career.LoadModSettings();
  ASSERT_TRUE(career.Load(CareerPath()));
  ASSERT_EQ(career.trackStats.size(), 2u);  // the second Alder block is a duplicate
  const PlayerTrackStat& alder = *career.trackStats[0];
  EXPECT_EQ(alder.TrackName, "ALDER");
  EXPECT_EQ(alder.TrackFile, "TRACKS\\ALDER\\ALDER");
  // The older lap total and best lap form a "*" record, placed ahead of the GT1 record that the
  // block lists itself.
  ASSERT_EQ(alder.classRecords.size(), 2u);
  EXPECT_EQ(alder.classRecords[0].vehicleClass, "*");
  EXPECT_EQ(alder.classRecords[0].laps, 25);
  EXPECT_FLOAT_EQ(alder.classRecords[0].bestLap, 88.5f);
  EXPECT_FLOAT_EQ(alder.classRecords[0].bestQualifyingLap, -1.0f);
  EXPECT_EQ(alder.classRecords[1].vehicleClass, "GT1");
  EXPECT_FLOAT_EQ(alder.classRecords[1].bestQualifyingLap, 91.0f);
  const PlayerTrackStat& brisk = *career.trackStats[1];
  // What remains is the "*" record from the older keys. The three class lines fail for an unclosed
  // quote, for missing times and for a class without quotes.
  ASSERT_EQ(brisk.classRecords.size(), 1u);  // the malformed class records are skipped
  // A negative lap count becomes 0, and a best lap of 0 becomes -1, meaning no time.
  EXPECT_EQ(brisk.classRecords[0].laps, 0);
  EXPECT_FLOAT_EQ(brisk.classRecords[0].bestLap, -1.0f);
}

TEST_F(CareerFileTest, OpponentBlocksOutsideTheTableAreDroppedAtLoad) {
  std::string text = "[CAREER]\nMoney=5\n[CAREERSEASON]\nName=\"Cup\"\n";
  // The headers cover one past the highest number, a negative one, one too large for 32 bits, a
  // missing one, a letter before the digit, and 4000000000, which fits 32 bits unsigned but would
  // turn negative when signed.
  for (const char* header : {"[OPPONENT103]", "[OPPONENT-1]", "[OPPONENT99999999999]", "[OPPONENT]", "[OPPONENTX7]",
                             "[OPPONENT4000000000]"})
    text += std::string(header) + "\nName=\"Intruder\"\nActive=1\nFinishPosition47=3\nFinishPosition48=4\n\n";
  text += "[OPPONENT102]\nName=\"Last\"\nActive=1\nFinishPosition47=3\nFinishPoints47=2.5\n\n\n";
  WriteWholeFile(CareerPath(), text);
  career.LoadModSettings();
  ASSERT_TRUE(career.Load(CareerPath()));
  ASSERT_EQ(career.seasons.size(), 1u);
  const Season& season = *career.seasons[0];
  EXPECT_EQ(season.Name, "Cup");
  EXPECT_EQ(season.CountOpponents(), 1);
  // 102 is the highest number accepted, next to the refused 103.
  EXPECT_EQ(season.participants[102].Name, "Last");
  EXPECT_EQ(season.participants[102].FinishPosition[47], 3);
  EXPECT_FLOAT_EQ(season.participants[102].FinishPoints[47], 2.5f);
  // The keys of a dropped block must go with it; an "Intruder" name in a lower slot would mean
  // they had been applied to another opponent.
  for (std::size_t n = 0; n < 102; ++n) EXPECT_TRUE(season.participants[n].Name.empty()) << n;
  // The player must not receive those keys either.
  EXPECT_TRUE(season.Player().Name.empty());
  EXPECT_TRUE(Traced("Ignored the season opponent block [OPPONENT103]: no opponent has that number"));
}

// Each block ends where the next header begins, with no blank line between them. The lap count
// equals the block number, so the last entry shows both order and content.
TEST_F(CareerFileTest, TenThousandConsecutiveTrackBlocksAreReadInOrder) {
  std::string text = "[CAREER]\nMoney=5\n";
  for (int n = 0; n < 10000; ++n) {
    text += "[PLAYERTRACKSTAT]\nTrackName=T" + std::to_string(n) + "\nTrackFile=Tracks\\T" + std::to_string(n) +
            "\nClassRecord=\"*\"," + std::to_string(n) + ",1.0,2.0,3.0\n";
  }
  text += "\n";
  WriteWholeFile(CareerPath(), text);
  career.LoadModSettings();
  ASSERT_TRUE(career.Load(CareerPath()));
  ASSERT_EQ(career.trackStats.size(), 10000u);
  EXPECT_EQ(career.trackStats[0]->TrackName, "T0");
  EXPECT_EQ(career.trackStats[9999]->TrackName, "T9999");
  EXPECT_EQ(career.trackStats[9999]->classRecords[0].laps, 9999);
}

TEST_F(CareerFileTest, EveryTruncationOfAFullCareerFileLoadsCleanly) {
  BuildCareer();
  ASSERT_TRUE(career.Save(CareerPath()));
  const std::string full = ReadWholeFile(CareerPath());
  const std::string cut = root / "UserData/cut.cch";
  // Starts with an empty file and cuts 11 bytes further on each time, so the cuts fall inside
  // headers, keys, numbers and quoted texts.
  for (std::size_t size = 0; size <= full.size(); size += 11) {
    WriteWholeFile(cut, full.substr(0, size));
    // A new career for each cut, so nothing carries over from the one before.
    Career loaded{playerFile};
    loaded.LoadModSettings();
    EXPECT_TRUE(loaded.Load(cut)) << size;
    // A cut may lose blocks but must not produce more than the full file holds.
    EXPECT_LE(loaded.ownedVehicles.size(), 2u);
    EXPECT_LE(loaded.seasons.size(), 1u);
  }
  // Overlong lines come in pieces, none of which is taken for a key.
  WriteWholeFile(cut, "[CAREER]\nSinglePlayerFilter=\"" + std::string(3000, 'x') + "Money=7\"\nMoney=9\n");
  Career loaded{playerFile};
  loaded.LoadModSettings();
  ASSERT_TRUE(loaded.Load(cut));
  // Shows that reading picks up again at the line after the overlong one.
  EXPECT_EQ(loaded.Money, 9);
}

TEST_F(CareerFileTest, AFileThatCannotBeWrittenIsReportedAndAMissingOneIsCreated) {
  // Save does not create the missing folder; it returns false and leaves no file behind.
  EXPECT_FALSE(career.Save(root / "NoSuchFolder/career.cch"));
  EXPECT_FALSE(std::filesystem::exists(root / "NoSuchFolder/career.cch"));

  InstallVehicles();
  // The mod data must be in the global data tree before LoadModSettings runs.
  InstallMod("StartingVehicle = V2\nStartingMoney = 300\n");
  career.LoadModSettings();
  // With no career file at the path, Load still succeeds: it starts a new career with the mod's
  // vehicle and money and writes the file.
  ASSERT_TRUE(career.Load(CareerPath()));
  EXPECT_TRUE(std::filesystem::exists(CareerPath()));
  ASSERT_EQ(career.ownedVehicles.size(), 1u);
  EXPECT_EQ(career.ownedVehicles[0]->File, ListedFile("V2.veh"));
  // The starting vehicle is a gift: its price of 25000 is not taken from the 300.
  EXPECT_EQ(career.Money, 300);
  // An existing file means an existing career: no further gift.
  ASSERT_TRUE(career.Save(CareerPath()));
  EXPECT_EQ(career.ownedVehicles.size(), 1u);
}

}  // namespace
