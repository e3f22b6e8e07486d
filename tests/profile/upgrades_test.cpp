// Vehicle upgrades: the upgrade file with its classes and track configs,
// scoring and class names, the selection's operations and the packing.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "contentfixture.h"
#include "foundation/files/filestream.h"
#include "profile/content/upgradefilereader.h"
#include "profile/content/upgradelist.h"

namespace {

// Mixes valid entries with ones the reader must merge or drop: an instance repeated in another
// case, a GEN line without its parts, a type without levels and a second Club class whose maximum
// of 99 must not replace the first.
const char* const kUpgradeFile =
    "// upgrades of a test car\n"
    "BaseVehiclePrice=40000\nUnlockExperience=12\nDisplayClassOverride=\"Cup\"\n"
    "UpgradeType=\"Engine\"\nIncremental=1\nResaleValue=0.25\nInstance=\"ENGINE_A\"\nInstance=\"engine_a\"\n"
    "UpgradeLevel=\"Stock\"\nPrice=0\n"
    "UpgradeLevel=\"Stage 1\"\nPrice=5000\nClassScore=10\nDescription=\"More \"\nDescription=\"power\"\n"
    "HDV=[ENGINE]\nHDV=EngineBoostSetting=1\nSFX=InsideRPMSound=\"engine1.wav\"\nCPIT=Tach=9000\n"
    "GEN=<Body>=\"a9_stage1.gmt\"\nGEN=broken line\n"
    "UpgradeLevel=\"Stage 2\"\nPrice=8000\nMinimumClass=\"Pro\"\n"
    "UpgradeType=\"Aero\"\nUpgradeLevel=\"Base\"\nUpgradeLevel=\"Wing\"\nPrice=3000\nIconLevel=7\nUpgradeLevel=\"Big wing\"\n"
    "UpgradeType=\"Empty\"\n"
    "\n"
    "UpgradeClass=\"Pro\"\nMaxScoreForClass=20000\nAILIST\n{\nEngine=2\nAero=1\n}\n\n"
    "UpgradeClass=\"Club\"\nAILIST\n{\nEngine=0\n}\n\n"
    "UpgradeClass=\"Club\"\nMaxScoreForClass=99\n";

class UpgradesTest : public ContentFixture {
 protected:
  // Reads the upgrade file written below the vehicles folder.
  bool ReadFile(const std::string& text, const std::string& name = "Car/Upgrades.ini") {
    Write(Vehicles(name), text);
    // Starts from an empty list, so nothing from an earlier read can satisfy a check.
    list = UpgradeList();
    return ReadUpgradeFile((config.VehiclesDir + name).c_str(), list);
  }
  // Looks for a piece of the trace, so messages holding a path need not be spelled out in full.
  bool TracedPart(const std::string& text) const { return TraceText().find(text) != std::string::npos; }
  UpgradeList list;
};

TEST_F(UpgradesTest, TheFileGivesTypesLevelsClassesAndTrackConfigs) {
  // The track configs lie beside the upgrade file and are picked up while it is read, so they must
  // be written first.
  Write(Vehicles("Car/trackconfigB.ini"), "\"Port Halloran\":\n{\nEngine=1\n}\n");
  Write(Vehicles("Car/TrackConfigA.ini"),
        "// per track\n\"*\"=\"Club\"\nno quotes here\n\"Kestrel\"=\"Pro\" // a comment\n\"Bad\" \"line\"\n");
  ASSERT_TRUE(ReadFile(kUpgradeFile));
  EXPECT_EQ(list.baseVehiclePrice, 40000);
  EXPECT_EQ(list.unlockExperience, 12);
  EXPECT_EQ(list.displayClassOverride, "Cup");
  ASSERT_EQ(list.types.size(), 2u);  // the type without levels goes
  const UpgradeType& engine = list.types[0];
  EXPECT_TRUE(engine.incremental);
  EXPECT_FLOAT_EQ(engine.resaleValue, 0.25f);
  // Instance names are compared without regard to case, so ENGINE_A and engine_a are one.
  EXPECT_EQ(engine.instances.size(), 1u);
  ASSERT_EQ(engine.levels.size(), 3u);
  const UpgradeLevel& stage1 = engine.levels[1];
  EXPECT_EQ(stage1.price, 5000);
  EXPECT_EQ(stage1.classScore, 10);
  EXPECT_EQ(stage1.description, "More power");
  // Keys are put in upper case, while quoted values such as the sound file below keep their case.
  EXPECT_EQ(stage1.hdv, (std::vector<std::string>{"[ENGINE]", "ENGINEBOOSTSETTING=1"}));
  EXPECT_EQ(stage1.sfx, (std::vector<std::string>{"INSIDERPMSOUND=\"engine1.wav\""}));
  EXPECT_EQ(stage1.cpit, (std::vector<std::string>{"TACH=9000"}));
  // The broken GEN line is dropped without spoiling the valid one; the angle brackets are not part
  // of the stored name.
  ASSERT_EQ(stage1.gen.size(), 1u);
  EXPECT_EQ(stage1.gen[0].first, "BODY");
  EXPECT_EQ(stage1.gen[0].second, "a9_stage1.gmt");
  // A level without a ClassScore line holds -1, which keeps it apart from a real score of 0.
  EXPECT_EQ(engine.levels[2].classScore, -1);
  const UpgradeType* aero = list.FindType("AERO");
  ASSERT_NE(aero, nullptr);
  EXPECT_EQ(aero->levels[1].iconLevel, 7);
  EXPECT_EQ(aero->levels[2].iconLevel, 8);  // one above the highest so far

  // Classes sorted by their maximum; Club's is its own score, 0.
  ASSERT_EQ(list.classes.size(), 2u);
  EXPECT_EQ(list.classes[0].name, "Club");
  EXPECT_EQ(list.classes[0].MaxScoreForClass, 0);
  EXPECT_EQ(list.classes[1].name, "Pro");
  // Engine is incremental, so Pro's level 2 costs both stages, 5000 + 8000. Aero is not and adds
  // the 3000 of its level 1 alone.
  EXPECT_EQ(list.classes[1].score, 5000 + 8000 + 3000);
  EXPECT_EQ(list.classes[1].aiSelection.GetLevel("engine"), 2);
  EXPECT_FALSE(list.usesClasses);  // two types only

  // Track configs: files in name order, entries in file order, "*" last resort.
  ASSERT_EQ(list.trackConfigs.size(), 3u);
  EXPECT_EQ(list.FindTrackConfig("kestrel")->value, "Pro");
  EXPECT_EQ(list.FindTrackConfig("Port Halloran")->upgrades.GetLevel("Engine"), 1);
  EXPECT_EQ(list.FindTrackConfig("Elsewhere")->value, "Club");
  EXPECT_TRUE(Traced("Erroneous line->\"Bad\" \"line\""));
}

TEST_F(UpgradesTest, MissingOrDamagedFilesGiveAnEmptyList) {
  struct Case {
    const char* name;
    std::string text;
  };
  // In the first case a valid type line comes before the damage, so an empty list also means that
  // nothing read up to that point is kept.
  const Case cases[] = {
      {"a control character", std::string("UpgradeType=\"Engine\"\nUpgradeLevel=\"A\x01\"\n")},
      {"an overlong line", "UpgradeType=\"" + std::string(900, 'E') + "\"\nUpgradeLevel=\"A\"\n"},
  };
  // Read works through a reader registered for the whole class, so the test sets one and takes it
  // away again at the end.
  UpgradeList::SetReader(&ReadUpgradeFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(Vehicles("Car/Damaged.ini"), c.text);
    list.Read((config.VehiclesDir + "Car/Damaged.ini").c_str());
    EXPECT_TRUE(list.types.empty());
    EXPECT_TRUE(TracedPart("is damaged"));
  }
  // The list last held a damaged file's result; a missing file must leave it empty too.
  list.Read((config.VehiclesDir + "Car/None.ini").c_str());
  EXPECT_TRUE(list.types.empty() && list.classes.empty());
  UpgradeList::SetReader(nullptr);
}

// A list of types with the given level counts, named T0, T1, ...
UpgradeList TypesWithLevels(std::initializer_list<std::size_t> counts, bool incremental = false) {
  UpgradeList list;
  for (const std::size_t count : counts) {
    UpgradeType& type = list.types.emplace_back();
    type.name = "T" + std::to_string(list.types.size() - 1);
    type.incremental = incremental;
    type.levels.resize(count);
    // Level i costs i * 100, so the base level is free and five levels cost 0 to 400.
    for (std::size_t i = 0; i < count; ++i) type.levels[i].price = static_cast<std::int32_t>(i) * 100;
  }
  return list;
}

TEST_F(UpgradesTest, PackingTakesTheBitsItsLevelsNeed) {
  struct Case {
    std::size_t levels;
    int bits;
  };
  // The width is the smallest number of bits that can count the levels, but at least 1 and at most
  // 6: 4 levels fit in 2 bits and 5 need 3. The 90 levels are held to 6 bits and reported.
  const Case cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {8, 3}, {9, 4}, {17, 5}, {32, 5}, {33, 6}, {64, 6}, {90, 6}};
  for (const Case& c : cases) EXPECT_EQ(UpgradeList::BitsForLevels(c.levels), c.bits) << c.levels;
  EXPECT_TRUE(TracedPart("Only 64 levels allowed"));

  const UpgradeList list = TypesWithLevels({3, 9, 2});
  UpgradeSelection selection;
  selection.SetLevel("T0", 2);
  selection.SetLevel("T1", 5);
  selection.SetLevel("t2", 1);
  std::uint8_t bytes[8] = {};
  list.PackSelection(bytes, sizeof bytes, selection);
  // Types are packed from the lowest bit up: T0 = 2 in 2 bits, T1 = 5 in 4 bits, T2 = 1 in 1 bit,
  // which gives 2 + 5 * 4 + 1 * 64 = 86, or 0x56.
  EXPECT_EQ(bytes[0], 0x56);
  UpgradeSelection back;
  list.UnpackSelection(bytes, sizeof bytes, back);
  for (const char* type : {"T0", "T1", "T2"}) EXPECT_EQ(back.GetLevel(type), selection.GetLevel(type)) << type;

  // One byte holds the first two types only; unpacking holds each level to
  // its type's levels.
  const UpgradeList wide = TypesWithLevels({16, 16, 3});
  std::uint8_t one = 0xFF;
  wide.PackSelection(&one, 1, selection);
  EXPECT_TRUE(TracedPart("Too much data in vehicle upgrade list to pack into 1 hardcoded bytes"));
  const std::uint8_t full = 0xFF;
  UpgradeSelection held;
  // T0 reads 3 from its two set bits but has levels 0 to 2 only, so it is held to 2. T1 reads 1,
  // which is valid.
  TypesWithLevels({3, 2}).UnpackSelection(&full, 1, held);
  EXPECT_EQ(held.GetLevel("T0"), 2);
  EXPECT_EQ(held.GetLevel("T1"), 1);
}

TEST_F(UpgradesTest, SelectionLevels) {
  UpgradeSelection selection;
  // The base level counts as owned even for a type the selection has never seen; levels outside 0
  // to 63 do not.
  EXPECT_TRUE(selection.HasLevel("Unknown", 0));
  EXPECT_FALSE(selection.HasLevel("Unknown", 64));
  EXPECT_FALSE(selection.HasLevel("Unknown", -1));
  selection.SetLevel("Engine", 1);
  selection.SetLevel("Engine", 4);
  // Setting a level chooses it and adds it to the owned ones, so levels 0, 1, 3 and 4 are now
  // owned and 3 is chosen, although 4 is higher.
  selection.SetLevel("Engine", 3);
  selection.ClearLevel("Engine", 0);  // nothing
  EXPECT_TRUE(selection.HasLevel("ENGINE", 0));
  selection.ClearLevel("Engine", 3);  // the chosen one: the highest still owned
  EXPECT_FALSE(selection.HasLevel("Engine", 3));
  EXPECT_EQ(selection.GetLevel("Engine"), 4);
  // Giving up a level that is not the chosen one leaves the choice alone.
  selection.ClearLevel("Engine", 1);
  EXPECT_EQ(selection.GetLevel("Engine"), 4);

  // Parsed lines: "type=2" owns 0 and 2; levels outside 0..63 are skipped.
  const std::string path = root.folder() + "selection.txt";
  WriteWholeFile(path, "{\nAero=2\nBrakes=1,6,1\nBad=64\nWorse=-1\n// note\n}\nAfter=1\n");
  FileStream stream;
  ASSERT_TRUE(stream.OpenRead(path, 0));
  UpgradeSelection parsed;
  parsed.Parse(stream);
  // The two lines with bad levels add no choice, and reading stops at the closing brace, so After
  // is not taken.
  ASSERT_EQ(parsed.choices.size(), 2u);
  EXPECT_EQ(parsed.choices[0].owned, 0b101u);
  // After the level come two masks of owned levels, first the lower and then the upper 32. Here 6
  // adds levels 1 and 2, the last 1 adds level 32, and level 0 is owned anyway.
  EXPECT_EQ(parsed.choices[1].owned, 0b111u | (std::uint64_t{1} << 32));
  EXPECT_TRUE(TracedPart("Upgrade level 64 of type Bad"));
  EXPECT_TRUE(TracedPart("Upgrade level -1 of type Worse"));
}

TEST_F(UpgradesTest, ScoresAndClassNames) {
  struct Case {
    const char* name;
    bool incremental;
    std::int32_t level;
    std::int32_t score;
  };
  const Case cases[] = {
      {"incremental: levels 1 to 3", true, 3, 100 + 200 + 300},
      {"plain: level 3 only", false, 3, 300},
      {"past the last level: the last", false, 9, 400},
      {"a negative level counts as the base", false, -2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UpgradeList list = TypesWithLevels({5}, c.incremental);
    UpgradeSelection selection;
    // The choice is added directly, so levels such as 9 and -2 reach the scoring just as they are.
    selection.choices.push_back(UpgradeChoice{"T0", c.level, 1});
    EXPECT_EQ(list.ScoreSelection(selection), c.score);
  }
  EXPECT_TRUE(TracedPart("Upgrade level exceeded (type=T0, index=9, max=4)"));

  // Classes at 0, 250 and 1000; a level may name the lowest class it allows.
  UpgradeList list = TypesWithLevels({4});
  const char* const names[] = {"Base", "Mid", "Top"};
  const std::int32_t maxima[] = {0, 250, 1000};
  for (int i = 0; i < 3; ++i) {
    UpgradeClass& upgradeClass = list.classes.emplace_back();
    upgradeClass.name = names[i];
    upgradeClass.MaxScoreForClass = maxima[i];
  }
  // An empty selection scores 0, which is Base's own maximum.
  UpgradeSelection selection;
  EXPECT_EQ(selection.GetClassName(&list), "Base");
  selection.SetLevel("T0", 3);  // 300: nearest Mid
  // 300 lies 50 from Mid, 300 from Base and 700 from Top.
  EXPECT_EQ(selection.GetClassName(&list), "Mid");
  list.types[0].levels[3].classScore = 900;
  // A class score takes the place of the price: 900 lies 100 from Top and 650 from Mid.
  EXPECT_EQ(selection.GetClassName(&list), "Top");
  list.types[0].levels[3].classScore = 0;
  list.types[0].levels[3].minimumClass = "Top";
  // The score of 0 alone would give Base; the minimum class lifts the result to Top.
  EXPECT_EQ(selection.GetClassName(&list), "Top");
  list.types[0].levels[3].minimumClass = "Nowhere";  // not found after Base: Base
  EXPECT_EQ(selection.GetClassName(&list), "Base");
  // Without a list there are no classes to name, so the result is empty.
  EXPECT_EQ(selection.GetClassName(nullptr), "");
}

}  // namespace
