// The gear file: pairs sorted from the largest ratio, the last occurrence of
// a section deciding, refused pairs, and the ratio queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companionfilesfixture.h"
#include "vehicle/gears/gearratios.h"

namespace {

// Writes small gear files, loads them and compares the resulting lists and ratios. Read always
// writes to the same path, so a later call replaces the earlier file, but the loaded objects keep
// their own numbers. Gears flattens the list into first and second numbers in stored order, so
// that one comparison checks both content and sorting. A pair's ratio is its second number divided
// by its first.
class GearRatiosTest : public CompanionFilesFixture {
 protected:
  GearRatios Read(const std::string& text) {
    GearRatios ratios;
    EXPECT_TRUE(ratios.Load(Write("Car/GTM_Gears.ini", text)));
    return ratios;
  }
  static std::vector<int> Gears(const GearRatios& ratios) {
    std::vector<int> pairs;
    for (int i = 0; i < ratios.GearCount(); ++i) {
      pairs.push_back(ratios.GearFirst(i));
      pairs.push_back(ratios.GearSecond(i));
    }
    return pairs;
  }
};

TEST_F(GearRatiosTest, OverallAndFinalRatiosUseTheBevel) {
  const GearRatios ratios = Read("[GEAR_RATIOS]\nratio=(12,35)\n\n[FINAL_DRIVE]\nRatio=(10,40)\n");
  // The file has no bevel line, so the default pair of 30 and 42 applies: 35/12 x 40/10 x 42/30 =
  // 16.333.
  EXPECT_NEAR(ratios.OverallRatio(0, 0), 35.0 * 40 * 42 / (12.0 * 10 * 30), 1e-12);
  EXPECT_NEAR(ratios.OverallRatio(0, 0), 16.333, 1e-3);
  EXPECT_DOUBLE_EQ(ratios.FinalRatio(0), 40.0 * 42 / (30 * 10));
  const GearRatios bevelled = Read("[FINAL_DRIVE]\nratio=(10,40) // final\nbevel=(20,20)\n");
  EXPECT_DOUBLE_EQ(bevelled.FinalRatio(0), 4.0);
}

TEST_F(GearRatiosTest, PairsAreSortedFromTheLargestRatio) {
  const GearRatios ratios =
      Read("// top gear first\n[GEAR_RATIOS]\nratio=(30,25)\nratio=(20,30)\nratio=(12,35)\nratio=(15,30)\n");
  // The ratios are 2.92, 2, 1.5 and 0.83, so the pair written first ends up last.
  EXPECT_EQ(Gears(ratios), (std::vector<int>{12, 35, 15, 30, 20, 30, 30, 25}));
}

TEST_F(GearRatiosTest, TheLastOccurrenceOfASectionDecides) {
  struct Case {
    const char* text;
    std::vector<int> gears;
  };
  // A repeated section replaces the earlier list and does not add to it, whether that list was
  // longer or shorter. The new pairs are sorted again: 44/11 = 4 comes before 12/11 = 1.09.
  const Case cases[] = {
      {"[GEAR_RATIOS]\nratio=(10,30)\nratio=(10,20)\nratio=(10,10)\n\n[GEAR_RATIOS]\nratio=(11,12)\nratio=(11,44)\n",
       {11, 44, 11, 12}},
      {"[GEAR_RATIOS]\nratio=(10,30)\n\n[GEAR_RATIOS]\nratio=(11,12)\nratio=(11,44)\n", {11, 44, 11, 12}},
      // A bevel line belongs to the final drive only; bad lines add nothing.
      {"[GEAR_RATIOS]\nbevel=(1,1)\nratio=(10,20)\nratio=(10)\nratio=(a,b)\n", {10, 20}},
      // Lines after a blank line wait for the next header.
      {"[GEAR_RATIOS]\nratio=(10,20)\n\nratio=(10,30)\n", {10, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const GearRatios ratios = Read(c.text);
    EXPECT_EQ(Gears(ratios), c.gears);
    EXPECT_EQ(ratios.bevel.first, 30);
  }
}

TEST_F(GearRatiosTest, PairsWithoutAPositiveFirstNumberAreRefused) {
  const GearRatios ratios =
      Read("[GEAR_RATIOS]\r\nratio=(0,35)\r\nratio=(-3,20)\r\nratio=(10,20)\r\n\r\n[FINAL_DRIVE]\r\nratio=(0,1)\r\n");
  EXPECT_EQ(Gears(ratios), (std::vector<int>{10, 20}));
  EXPECT_EQ(ratios.FinalCount(), 0);
  // Two gear pairs and one final pair. The first number is the divisor of the ratio, so it has to
  // be above zero.
  EXPECT_EQ(CountTraced("refused"), 3);
}

TEST_F(GearRatiosTest, QueriesOutsideTheListsGiveZero) {
  GearRatios missing;
  EXPECT_FALSE(missing.Load(root / "Vehicles/none.ini"));
  const GearRatios ratios = Read("[GEAR_RATIOS]\nratio=(10,20)\n\n[FINAL_DRIVE]\nratio=(10,40)\n");
  // The cast gives both pointers one type, which a braced list in a range-for needs.
  for (const GearRatios* r : {static_cast<const GearRatios*>(&missing), &ratios}) {
    EXPECT_EQ(r->GearFirst(5), 0);
    EXPECT_EQ(r->FinalSecond(-1), 0);
    EXPECT_EQ(r->OverallRatio(0, 1), 0.0);
    EXPECT_EQ(r->OverallRatio(-1, 0), 0.0);
    EXPECT_EQ(r->FinalRatio(1), 0.0);
  }
  EXPECT_EQ(missing.OverallRatio(0, 0), 0.0);
  GearRatios noBevel;
  noBevel.CopyFrom(ratios);
  // The bevel's first number is a divisor too; at 0 the queries return 0 instead of dividing.
  noBevel.bevel = {0, 42};
  EXPECT_EQ(noBevel.OverallRatio(0, 0), 0.0);
  EXPECT_EQ(noBevel.FinalRatio(0), 0.0);
}

TEST_F(GearRatiosTest, CopyFromKeepsItsOwnLists) {
  GearRatios copy;
  {
    const GearRatios source = Read("[GEAR_RATIOS]\nratio=(10,20)\n\n[FINAL_DRIVE]\nratio=(10,40)\nbevel=(1,2)\n");
    copy.CopyFrom(source);
  }
  EXPECT_EQ(Gears(copy), (std::vector<int>{10, 20}));
  // The source is gone by now, so this reads the copy's own lists and bevel: 20/10 x 40/10 x 2/1 =
  // 16.
  EXPECT_DOUBLE_EQ(copy.OverallRatio(0, 0), 16.0);
}

}  // namespace
