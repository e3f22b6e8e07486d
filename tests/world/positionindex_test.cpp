#include "world/ground/positionindex.h"

#include <gtest/gtest.h>

#include <vector>

#include "world/ground/meshvertex.h"

namespace {

ExactPosition Key(double x, double y, double z) {
  ExactPosition key;
  EXPECT_TRUE(ExactPosition::Of(x, y, z, key));
  return key;
}

// Every stored key finds its own vertex through the growths from empty
// (and after a reservation), positions that differ in one coordinate only
// find nothing, and a cleared index is empty and usable again.
TEST(PositionIndexTest, FindsEveryStoredVertexThroughGrowthAndClear) {
  constexpr int kCount = 5000;
  std::vector<MeshVertex> vertices(kCount);
  for (const bool reserved : {false, true}) {
    SCOPED_TRACE(reserved);
    PositionIndex index;
    if (reserved) index.Reserve(kCount);
    EXPECT_EQ(index.Find(Key(0, 0, 0)), nullptr);
    for (int i = 0; i < kCount; ++i) index.Insert(Key(i % 70, 0.5 * (i / 70), -i), &vertices[static_cast<std::size_t>(i)]);
    int misplaced = 0;
    for (int i = 0; i < kCount; ++i) {
      if (index.Find(Key(i % 70, 0.5 * (i / 70), -i)) != &vertices[static_cast<std::size_t>(i)]) ++misplaced;
      if (index.Find(Key(i % 70, 0.5 * (i / 70), -i - 0.25)) != nullptr) ++misplaced;
    }
    EXPECT_EQ(misplaced, 0);
    // -0 and 0 are one position.
    EXPECT_EQ(index.Find(Key(-0.0, 0.0, -0.0)), &vertices[0]);
    index.Clear();
    EXPECT_EQ(index.Find(Key(1, 0, -1)), nullptr);
    index.Insert(Key(1, 0, -1), &vertices[1]);
    EXPECT_EQ(index.Find(Key(1, 0, -1)), &vertices[1]);
  }
}

}  // namespace
