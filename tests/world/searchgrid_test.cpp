// The collision search grid: cell ranges at and beyond the grid's edges,
// objects listed in several cells, and the scene extents it is fitted to.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/base/link.h"
#include "world/objects/collisionobject.h"
#include "world/searchgrid.h"
#include "worldscenefixture.h"

namespace {

// Fits a search grid to a loaded scene, then checks which cells a sphere falls into, which lists
// hold an object and which objects a query visits. BuildGrid has to run first in a test, since the
// cell size and origin come from the scene's collision target. Objects go into separate static,
// moving and sphere lists, with an overflow list for what lies beyond the edges. Queries hand back
// the test's own objects, so these must live as long as the grid is used.
class SearchGridTest : public WorldSceneTest {
 protected:
  // A collision target spanning x and z from 0 to 80 m: 10 m cells.
  void BuildGrid() {
    WriteMesh("wall.kvm", {Facing({0, 0, 0}, {80, 0, 0}, {80, 10, 80})});
    Scene* scene = Load(InstanceBlock("WALLS", "wall.kvm COLLTARGET=TRUE"));
    ASSERT_NE(scene, nullptr);
    grid_.Build(scene);
  }

  static CollisionObject At(Vector3 centre, float radius) {
    CollisionObject object;
    object.centre = centre;
    object.radius = radius;
    return object;
  }

  SearchGrid grid_;
};

TEST_F(SearchGridTest, CellRangesAtAndBeyondTheEdges) {
  BuildGrid();
  // The scale is cells per metre: 80 m times 0.1 gives eight cells, with indices 0 to 7.
  EXPECT_FLOAT_EQ(grid_.ScaleX(), 0.1f);
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    Vector3 centre;
    SearchGrid::IndexRange expected;
  };
  // With radius 0 the first and last index are equal. x = 80 gives 80 * 0.1 = 8, one past the last
  // cell, so it is held at 7 and marked out. The huge and not-a-number centres must also end on
  // valid indices, as these select cells.
  const Case cases[] = {
      {"centre at maxX: last cell and the overflow", {80, 0, 40}, {7, 7, 4, 4, true}},
      {"half a metre before minX counts as inside", {-0.5f, 0, 40}, {0, 0, 4, 4, false}},
      {"a metre before minX is outside", {-10.5f, 0, 40}, {0, 0, 4, 4, true}},
      {"huge centre", {1e30f, 0, -1e30f}, {7, 7, 0, 0, true}},
      {"not a number", {kNaN, 0, kNaN}, {0, 0, 0, 0, true}},
  };
  for (const Case& c : cases) {
    const SearchGrid::IndexRange range = grid_.Range(c.centre, 0.0f);
    EXPECT_EQ(range.ix0, c.expected.ix0) << c.what;
    EXPECT_EQ(range.ix1, c.expected.ix1) << c.what;
    EXPECT_EQ(range.iz0, c.expected.iz0) << c.what;
    EXPECT_EQ(range.iz1, c.expected.iz1) << c.what;
    EXPECT_EQ(range.out, c.expected.out) << c.what;
  }
}

TEST_F(SearchGridTest, ObjectAtMaxXIsListedInTheLastCellAndTheOverflow) {
  BuildGrid();
  CollisionObject edge = At({80, 0, 45}, 0.0f);
  grid_.InsertStatic(edge);
  EXPECT_EQ(grid_.CellCount(7, 4, SearchGrid::kStaticList), 1);
  EXPECT_EQ(grid_.OverflowCount(SearchGrid::kStaticList), 1);
  // Removing it, and then removing it again, leaves the lists empty.
  grid_.RemoveStatic(edge);
  grid_.RemoveStatic(edge);
  EXPECT_EQ(grid_.CellCount(7, 4, SearchGrid::kStaticList), 0);
  EXPECT_EQ(grid_.OverflowCount(SearchGrid::kStaticList), 0);
}

TEST_F(SearchGridTest, AnObjectInFourCellsIsVisitedOncePerQuery) {
  BuildGrid();
  // The sphere spans 9 to 11 m on both axes, which is 0.9 to 1.1 in cells, so it touches cells 0
  // and 1 each way.
  CollisionObject corner = At({10, 0, 10}, 1.0f);
  CollisionObject far = At({70, 0, 70}, 1.0f);
  grid_.InsertMoving(corner);
  grid_.InsertMoving(far);
  for (const auto& [ix, iz] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}})
    EXPECT_EQ(grid_.CellCount(ix, iz, SearchGrid::kMovingList), 1) << ix << "," << iz;
  // The query covers the same four cells and would meet the object four times. The second round
  // shows that whatever holds back repeats does not hide the object from the next query.
  for (int query = 0; query < 2; ++query) {
    std::vector<CollisionObject*> visited;
    grid_.ForEachNear(SearchGrid::kMovingList, {10, 0, 10}, 2.0f,
                      [&](CollisionObject& object) { visited.push_back(&object); });
    ASSERT_EQ(visited.size(), 1u) << "query " << query;
    EXPECT_EQ(visited[0], &corner);
  }
  grid_.ClearMoving();
  EXPECT_EQ(grid_.CellCount(0, 0, SearchGrid::kMovingList), 0);
}

TEST_F(SearchGridTest, FixedSceneryIsFoundByTheSphereItWasListedWith) {
  BuildGrid();
  // Listed in the order given; the wide one reaches into four cells.
  CollisionObject wide = At({10, 0, 10}, 3.0f);
  // Spans 11.5 to 12.5 m in x and 7.5 to 8.5 m in z, so it lies in cell (1, 0) alone and shares it
  // with the wide one.
  CollisionObject near = At({12, 0, 8}, 0.5f);
  CollisionObject far = At({40, 0, 40}, 1.0f);
  for (CollisionObject* object : {&wide, &near, &far}) grid_.InsertSphere(*object);
  EXPECT_EQ(grid_.CellCount(1, 0, SearchGrid::kSphereList), 2);
  EXPECT_EQ(grid_.CellCount(0, 1, SearchGrid::kSphereList), 1);
  struct Case {
    const char* what;
    Vector3 centre;
    float radius;
    std::vector<CollisionObject*> expected;
  };
  // An object is visited when the centres are no further apart than the two radii together. At x =
  // 13.3 the small one is about 1.64 m away with a reach of 1.5, the wide one about 3.45 m with a
  // reach of 4. The far one at exactly 2 m still counts.
  const Case cases[] = {
      {"both near ones, in list order, each once", {11, 0, 9}, 1.0f, {&wide, &near}},
      {"just out of the small one's reach", {13.3f, 0, 9}, 1.0f, {&wide}},
      {"touching the far one's sphere", {42, 0, 40}, 1.0f, {&far}},
      {"nothing in reach", {70, 0, 10}, 1.0f, {}},
  };
  for (const Case& c : cases) {
    std::vector<CollisionObject*> visited;
    grid_.ForEachNear(SearchGrid::kSphereList, c.centre, c.radius,
                      [&](CollisionObject& object) { visited.push_back(&object); });
    EXPECT_EQ(visited, c.expected) << c.what;
  }
}

TEST_F(SearchGridTest, SceneWithoutExtentsKeepsTheOldOnesAndTraces) {
  BuildGrid();
  // The earlier build matters: it leaves a scale for the failed one to keep.
  grid_.Build(nullptr);
  EXPECT_FLOAT_EQ(grid_.ScaleX(), 0.1f);
  bool traced = false;
  for (const std::string& line : TraceMessages())
    traced = traced || line.find("Could not get extents of scene ... numInstances=0") != std::string::npos;
  EXPECT_TRUE(traced);
}

}  // namespace
