// The catalogue of the player file: every item in file order, the per-mode
// copies and which of them are stored, and the lines a new file holds.
#include "profile/playerfile/playerfileitems.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/files/filestream.h"
#include "foundation/files/memoryfilestore.h"
#include "profile/playerfile/playerfile.h"

namespace {

// Holds the declared items against three references: a catalogue file for names and order, fixed
// positions for the values of a mode, and literal lines for the written file. The two helpers
// below build the expected and the registered key lists, which the first test compares. The other
// tests cover how the copies of one setting relate, how a mode's values move as one array, and
// what text a new player file produces. Order matters throughout, because items are written in the
// order they are registered.
constexpr std::array<const char*, kGameModeCount> kPrefixes = {"CURNT ", "PRACT ", "QUICK ", "GPRIX ",
                                                               "CHAMP ", "MULTI ", "RPLAY "};

// The keys the file holds, in order, as the catalogue file lists the items.
std::vector<std::string> StoredKeysOfCatalogue() {
  std::ifstream in(std::string(VELORA_TEST_DATA) + "/playerfile_catalogue.txt");
  std::vector<std::string> keys;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (!line.starts_with("* ")) {
      keys.push_back(line);
      continue;
    }
    const std::string name = line.substr(2);
    for (int mode = 0; mode < kGameModeCount; ++mode) {
      // Numeric settings are stored for the quick race and multiplayer only; the copies of the
      // other modes exist in memory without a key in the file.
      const bool stored = name == "Allowed Vehicles" || mode == kModeQuickRace || mode == kModeMultiplayer;
      if (stored) keys.push_back(kPrefixes[static_cast<std::size_t>(mode)] + name);
    }
  }
  return keys;
}

std::vector<std::string> RegisteredKeys(PlayerFileItems& items) {
  std::vector<std::string> keys;
  // First and Next move a position kept by the list itself, so the list must not be walked a
  // second time inside this loop.
  for (OptionItem* item = items.items.First(); item != nullptr; item = items.items.Next())
    keys.emplace_back(item->name.Text());
  return keys;
}

TEST(PlayerFileItemsTest, EveryItemIsDeclaredInFileOrder) {
  auto items = std::make_unique<PlayerFileItems>();
  const std::vector<std::string> expected = StoredKeysOfCatalogue();
  // Stops the test when the catalogue is missing or misread, before the full lists are compared:
  // 11 + 301 + 58 + 7 = 377.
  ASSERT_EQ(expected.size(), 377u);  // 11 sections, 301 single items, 29 x 2 numeric copies, 7 vehicle filters
  EXPECT_EQ(RegisteredKeys(*items), expected);
}

TEST(PlayerFileItemsTest, ModeCopiesShareTheirRangeAndOnlyQuickCarriesTheComment) {
  auto items = std::make_unique<PlayerFileItems>();
  int families = 0;
  // The callback is generic because the families differ in type: race laps are whole numbers, race
  // length is a fraction.
  items->ForEachNumericFamily([&families](auto& family) {
    ++families;
    const auto& quick = family[kModeQuickRace];
    EXPECT_GT(quick.name.Length(), 6);
    for (int mode = 0; mode < kGameModeCount; ++mode) {
      const auto& copy = family[static_cast<std::size_t>(mode)];
      // Every mode prefix is six characters long with its space, so cutting six leaves the name
      // that all copies must share.
      EXPECT_EQ(std::string(copy.name.Text()).substr(6), std::string(quick.name.Text()).substr(6));
      EXPECT_EQ(copy.minValue, quick.minValue) << copy.name.Text();
      EXPECT_EQ(copy.maxValue, quick.maxValue) << copy.name.Text();
      if (mode != kModeQuickRace) {
        EXPECT_EQ(copy.comment.Length(), 0) << copy.name.Text();
      }
    }
  });
  // Without this count the checks above would pass even if the visit skipped families or made no
  // call at all.
  EXPECT_EQ(families, kNumericFamilyCount);
  // Defaults given per mode.
  EXPECT_EQ(items->gridWalkthrough[kModeMultiplayer].value, 0);
  EXPECT_EQ(items->gridWalkthrough[kModeChampionship].value, 1);
  EXPECT_EQ(items->opponents[kModeQuickRace].value, 9);
  EXPECT_EQ(items->opponents[kModeMultiplayer].value, 0);
}

TEST(PlayerFileItemsTest, ModeValuesTravelInCopyOrder) {
  auto items = std::make_unique<PlayerFileItems>();
  items->raceLaps[kModeQuickRace].Set(12);
  items->raceLength[kModeQuickRace].Set(0.75f);
  items->safetyCarCollidable[kModeQuickRace].Set(0);
  // A copy of the values, so the edits below reach an item only through SetModeValues.
  ModeValues values = items->GetModeValues(kModeQuickRace);
  EXPECT_EQ(values[0], 1.0);    // "Failure Rate"
  EXPECT_EQ(values[7], 0.0);    // "Safety Car Collidable"
  EXPECT_EQ(values[21], 12.0);  // "Race Laps"
  EXPECT_EQ(values[23], 0.75);  // "Race Length"
  EXPECT_EQ(values[28], 3.0);   // "CrashRecovery"
  values[22] = -50.0;           // "Race Time" below its range
  // A NaN compares false with both ends of a range, so limiting alone would not stop it; it needs
  // handling of its own.
  values[4] = std::numeric_limits<double>::quiet_NaN();
  items->SetModeValues(kModeReplay, values);
  EXPECT_EQ(items->raceLaps[kModeReplay].value, 12);
  // The -50 is raised to the lower end of the range, 0, and not dropped as the NaN is.
  EXPECT_EQ(items->raceTime[kModeReplay].value, 0);
  EXPECT_EQ(items->gridWalkthrough[kModeReplay].value, 1);  // a NaN changes nothing
  EXPECT_EQ(items->FreshSeasonValues()[14], 1.0);           // "RaceTimeScale" of a new season
  EXPECT_EQ(items->FreshSeasonValues()[21], 5.0);           // the QUICK default, not its value
}

TEST(PlayerFileItemsTest, ANewFileHoldsTheDeclaredLines) {
  PlayerFile playerFile;
  FileStream stream;
  // The "?|" name keeps the file in the memory store, so nothing is written to disk. That store is
  // global, hence the Delete once the text has been read.
  ASSERT_TRUE(stream.OpenWrite("?|new.plr", FileStream::kBackEndStandard, 1, false, false));
  ASSERT_TRUE(playerFile.items.Write(stream, PlayerFileHeader(), true));
  ASSERT_TRUE(stream.Close());
  ASSERT_TRUE(stream.OpenRead("?|new.plr", 1));
  std::string text;
  char buffer[4096];
  while (stream.ReadLine(buffer, sizeof buffer) != nullptr) text += buffer;
  stream.Close();
  memoryFileStore.Delete("?|new.plr");

  // Some entries span two or more keys on purpose: they match only if those lines follow each
  // other directly, which checks order as well as content.
  const char* lines[] = {
      "\n[ SCENE ]\nScene File=\"\"\n",
      "Game Description=\"\" // The current mod file (*.SKM) to load\n",
      "AI Controls Driver=\"2\" // Bitfield defining which drivers the AI controls (0=none, 1=driver1, "
      "2=driver2, 3=driver1+driver2, etc.)\n",
      "GridBeam Password=\"\" // Your password on www.gridbeam.example\n",
      "Steering Help=\"1\" // Now 3 levels, although full level now comes with a weight penalty by default\n",
      "Shift Mode=\"0\"\n",
      "QUICK Failure Rate=\"1\" // Mechanical failure rate (0-none, 1-normal, 2-timescaled, disabled: 3-season)\n"
      "MULTI Failure Rate=\"1\"\n",
      "QUICK Grid Walkthrough=\"1\" // Cinematic walkthrough of vehicles before race\nMULTI Grid Walkthrough=\"0\"\n",
      "QUICK Unsportsmanlike Sensitivitity=\"1.50000\" // 0.1 - 10.0: Higher number = less sensitive checking "
      "for unsportsmanlike driving\n",
      "7=use SKM value \"BlueFlags=<0-6>\" (default is 3)\n",
      "Music Volume=\"0.60000\" // 0.0-1.0\n",
      "Garage Detail=\"0.50000\" // LOD multiplier when vehicle is in garage (0.01-1.00)\n",
      "Settings Type=\"3\"\n",
      "QUICK Opponents=\"9\"\nMULTI Opponents=\"0\"\n",
      "CURNT Allowed Vehicles=\"\"\nPRACT Allowed Vehicles=\"\"\nQUICK Allowed Vehicles=\"\"\n",
      "Active Sleep Time=\"-1\" // ms to sleep each loop",
      "\n[ Controls ]\nCurrent Control File=\"Controller\"\n",
  };
  for (const char* line : lines) EXPECT_NE(text.find(line), std::string::npos) << line;
  // The comment box: ten lines of 67 characters after the engine header.
  const std::string box = PlayerFileHeader();
  // 68 is the 67 characters of a line plus its line break, so the loop below can step from one
  // line start to the next.
  ASSERT_EQ(box.size(), 10u * 68u);
  for (std::size_t at = 0; at < box.size(); at += 68) {
    EXPECT_EQ(box[at + 67], '\n');
    EXPECT_TRUE(box.compare(at, 2, "//") == 0);
  }
  std::string warning = "//*  Edit at your own risk!";
  // Padding to 66 and adding the closing star gives the full width of 67.
  warning.resize(66, ' ');
  EXPECT_NE(box.find(warning + "*\n"), std::string::npos);
  EXPECT_NE(text.find(box), std::string::npos);
  // Copies that are not stored must not appear in the file at all, not even with their default
  // values.
  EXPECT_EQ(text.find("CURNT Race Laps"), std::string::npos);
  EXPECT_EQ(text.find("GPRIX Failure Rate"), std::string::npos);
}

}  // namespace
