/*
 * Checks how two line distances cut a lap into three sectors. A distance off either end of the lap
 * is first wrapped onto it; then sector 1 reaches to the first line, sector 2 to the second and
 * sector 0 to the end of the lap. Every lookup works on what the last Build set up.
 */
#include "racecontrol/sectors/lapsectors.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LapSectorsTest, DistancesFallIntoTheSectorTheirLineCloses) {
  const std::vector<float> segments;
  LapSectors sectors(segments);
  sectors.Build(5000.0f, 1500.0f, 3200.0f, 4700.0f);
  struct Case {
    float distance;
    std::int32_t sector;
  };
  // A line belongs to the sector it closes, so 1500 is still sector 1. 6400 and -3600 both wrap to
  // 1400. Whole laps differ by sign: 10000 counts as the end of the lap, -5000 as its start.
  const Case cases[] = {{0.0f, 1},    {1500.0f, 1}, {6400.0f, 1}, {1501.0f, 2}, {3200.0f, 2},  {3201.0f, 0},
                        {5000.0f, 0}, {10000.0f, 0}, {-1.0f, 0},  {-3600.0f, 1}, {-5000.0f, 1}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.distance);
    EXPECT_EQ(sectors.SectorOf(test.distance), test.sector);
  }
  std::int32_t sector = -1;
  // Wrap gives the share of the sector covered: (4100 - 3200) / (5000 - 3200) = 0.5.
  EXPECT_FLOAT_EQ(sectors.Wrap(4100.0f, &sector), 0.5f);
  EXPECT_EQ(sector, 0);
  EXPECT_FLOAT_EQ(sectors.Wrap(750.0f + 5000.0f, &sector), 0.5f);
  EXPECT_EQ(sector, 1);
  EXPECT_FLOAT_EQ(sectors.PitEntryDistance(), 4700.0f);
}

TEST(LapSectorsTest, NoUsableLapAnswersAtOnce) {
  const std::vector<float> segments;
  LapSectors sectors(segments);
  // The product overflows float to infinity.
  for (const float length : {0.0f, -1e9f, 1e30f * 1e30f}) {
    SCOPED_TRACE(length);
    sectors.Build(length, 1500.0f, 3200.0f, 0.0f);
    std::int32_t sector = 7;
    EXPECT_EQ(sectors.Wrap(4100.0f, &sector), 0.0f);
    EXPECT_EQ(sector, 7);
    EXPECT_EQ(sectors.SectorOf(1e30f), 0);
  }
  // A far distance on a real lap wraps in one step.
  sectors.Build(5000.0f, 1500.0f, 3200.0f, 0.0f);
  const std::int32_t far = sectors.SectorOf(1e30f);
  EXPECT_GE(far, 0);
  EXPECT_LE(far, 2);
}

// A segment belongs to the sector its value falls in; -1 marks a sector without one.
TEST(LapSectorsTest, EachSectorKnowsItsFirstAndLastSegment) {
  // Segments of 1000 m; none lies between 1500 and 1900.
  std::vector<float> segments{1000.0f, 2000.0f, 3000.0f, 4000.0f, 5000.0f};
  LapSectors sectors(segments);
  sectors.Build(5000.0f, 1500.0f, 3200.0f, 0.0f);
  EXPECT_EQ(sectors.FirstSegment(1), 0);
  EXPECT_EQ(sectors.LastSegment(1), 0);
  EXPECT_EQ(sectors.FirstSegment(2), 1);
  EXPECT_EQ(sectors.LastSegment(2), 2);
  EXPECT_EQ(sectors.FirstSegment(0), 3);
  EXPECT_EQ(sectors.LastSegment(0), 4);
  sectors.Build(5000.0f, 1500.0f, 1900.0f, 0.0f);
  EXPECT_EQ(sectors.FirstSegment(2), -1);
  EXPECT_EQ(sectors.LastSegment(2), -1);
}

}  // namespace
