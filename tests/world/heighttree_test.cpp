// The terrain height tree: queries agree with a search over every polygon,
// surfaces fit, hints, maxAbove, the grid's edges and non-finite input.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <span>

#include "foundation/base/link.h"
#include "foundation/math/vector3.h"
#include "hatmeshes.h"
#include "world/heighttree/hatmaterials.h"
#include "world/heighttree/heighttree.h"
#include "world/heighttree/heighttreecarstateworld.h"
#include "world/terrain/terrainmaterial.h"

namespace {

std::unique_ptr<HeightTree> MakeTree(const HatGround& ground) {
  auto tree = std::make_unique<HeightTree>();
  InitSplitDirections();
  tree->ComputeBounds(ground);
  EXPECT_TRUE(tree->Build(ground));
  tree->BuildGrid();
  return tree;
}

// The answer of a search over all polygons in array order.
const HatPolygon* BruteForce(const HeightTree& tree, HeightQuery& query) {
  query.lastPolygon = nullptr;
  for (const HatPolygon& polygon : tree.Polygons()) polygon.Test(query);
  return query.lastPolygon;
}

HeightQuery Query(double x, double y, double z, double maxAbove, const HatPolygon* hint = nullptr) {
  HeightQuery query;
  query.Init(x, y, z, maxAbove, hint);
  return query;
}

TEST(HeightTreeTest, RandomQueriesMatchASearchOverAllPolygons) {
  struct Case {
    const char* name;
    HatGround ground;
    double x0, z0, x1, z1;  // where the queries fall (a little beyond the ground)
    double y0, y1;
    bool plane;
  };
  const Case cases[] = {
      {"plane", PlaneGround(), -5, -5, 205, 125, -10, 30, true},
      {"banked curve", BankedCurveGround(), -5, -5, 95, 95, -2, 5, false},
      {"bridge", BridgeGround(), -65, -65, 65, 65, -1, 7, false},
  };
  std::mt19937 random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto tree = MakeTree(c.ground);
    std::uniform_real_distribution<double> ux(c.x0, c.x1), uz(c.z0, c.z1), uy(c.y0, c.y1);
    const double maxAboves[] = {0.0, 0.35, 10.0, 100.0};
    int found = 0;
    for (int i = 0; i < 10000; ++i) {
      const double x = ux(random), y = uy(random), z = uz(random);
      HeightQuery query = Query(x, y, z, maxAboves[i % 4]);
      HeightQuery expected = query;
      const HatPolygon* polygon = tree->FindPolygon(query);
      ASSERT_EQ(polygon, BruteForce(*tree, expected)) << x << " " << y << " " << z;
      if (polygon == nullptr) continue;
      ++found;
      EXPECT_EQ(query.resultHeight, expected.resultHeight);
      if (c.plane) {
        EXPECT_NEAR(query.resultHeight, PlaneHeight(x, z), 0.001);
      }
    }
    EXPECT_GT(found, 1000);
  }
}

TEST(HeightTreeTest, SurfaceFitsAQuadraticExactlyAndFallsBackToThePlane) {
  const auto h = [](double x, double z) { return 0.01 * x * x - 0.02 * z * z + 0.03 * x * z + 0.5 * x - 0.2 * z + 1.0; };
  const std::array<HatCorner, 3> corners{{{0, h(0, 0), 0}, {10, h(10, 0), 0}, {0, h(0, 8), 8}}};
  std::array<double, 3> mids{h(5, 0), h(5, 4), h(0, 4)};
  HatPolygon quadratic;
  ASSERT_EQ(quadratic.Fit(corners, mids, 0, true, 0), 0);
  EXPECT_NEAR(quadratic.cxx, 0.01, 1e-12);
  EXPECT_NEAR(quadratic.czz, -0.02, 1e-12);
  EXPECT_NEAR(quadratic.cxz, 0.03, 1e-12);
  EXPECT_NEAR(quadratic.HeightAt(2, 3), h(2, 3), 1e-9);

  // A small triangle far out with bumpy midpoints: the solved quadratic
  // misses its samples by more than 1 mm, so the triangle gets the plane.
  const std::array<HatCorner, 3> far{{{1000, 1.0, 1000}, {1000.1, 1.2, 1000}, {1000, 0.9, 1000.1}}};
  HatPolygon plane;
  ASSERT_EQ(plane.Fit(far, {1.4, 0.8, 1.0}, 0, true, 0), 0);
  EXPECT_EQ(plane.cxx, 0.0);
  EXPECT_EQ(plane.czz, 0.0);
  EXPECT_EQ(plane.cxz, 0.0);
  for (const HatCorner& c : far) EXPECT_NEAR(plane.HeightAt(c.x, c.z), c.height, 1e-6);

  // Edge lines, longest first, hold the inside on their non-negative side.
  const auto lengthSquared = [](const HatPolygon::EdgeLine& l) { return l.a * l.a + l.b * l.b; };
  EXPECT_GE(lengthSquared(quadratic.lines[0]), lengthSquared(quadratic.lines[1]));
  EXPECT_GE(lengthSquared(quadratic.lines[1]), lengthSquared(quadratic.lines[2]));
  EXPECT_TRUE(quadratic.Contains(1, 1));
  EXPECT_TRUE(quadratic.Contains(5, 4));  // on the long edge
  EXPECT_FALSE(quadratic.Contains(9, 7));
  Vector3 normal;
  quadratic.GetNormal(1.0f, 2.0f, normal);
  const double dx = 2 * 0.01 * 1 + 0.03 * 2 + 0.5, dz = 2 * -0.02 * 2 + 0.03 * 1 - 0.2;
  EXPECT_NEAR(normal.Length(), 1.0f, 1e-6f);
  EXPECT_NEAR(normal.x, -dx * normal.y, 1e-6);
  EXPECT_NEAR(normal.z, -dz * normal.y, 1e-6);
}

// Road triangles of a generated straight: two corners share their z but for
// a rounding hair, the midpoints bent by a few millimetres so that the
// quadratic is refused. The plane that replaces it still runs through the
// corners, whatever the hair (an exact zero, one to either side).
TEST(HeightTreeTest, ThePlaneFallbackHoldsItsCornersWhenTwoShareAlmostTheSameZ) {
  struct Case {
    const char* name;
    std::array<HatCorner, 3> corners;
    std::array<double, 3> mids;
  };
  const Case cases[] = {
      {"flat, exact", {{{341.801, 0.0, 0.0}, {342.801, 0.0, 0.0}, {342.801, -0.0054, 4.5}}}, {0.0, -0.003, -0.0024}},
      {"flat, a hair apart", {{{341.801, 2e-6, 2.7e-19}, {342.801, -1e-6, -6.9e-17}, {342.801, -0.0054, 4.5}}},
       {0.0, -0.003, -0.0024}},
      {"banked, a hair apart", {{{458.801, 0.0003, 1.1e-18}, {459.801, 0.001, -6.9e-17}, {459.801, -2.0023, 4.5}}},
       {0.0008, -1.0007, -1.001}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HatPolygon polygon;
    ASSERT_EQ(polygon.Fit(c.corners, c.mids, 0, true, 0), 0);
    for (const HatCorner& corner : c.corners) EXPECT_NEAR(polygon.HeightAt(corner.x, corner.z), corner.height, 1e-6);
    // Inside, the surface lies between the corner heights.
    const double inside = polygon.HeightAt(342.55 + (c.corners[0].x - 341.801), 1.0);
    EXPECT_GE(inside, c.corners[2].height - 1e-6);
    EXPECT_LE(inside, std::max(c.corners[0].height, c.corners[1].height) + 1e-6);
  }
}

TEST(HeightTreeTest, FailedFitsAndNonFiniteCornersAreNoGround) {
  HatPolygon collinear;
  EXPECT_EQ(collinear.Fit({{{0, 1, 0}, {1, 1, 1}, {2, 1, 2}}}, {1, 1, 1}, 0, true, 0), -1);
  HatGround ground = PlaneGround();
  ground.vertices[0].x = std::numeric_limits<float>::quiet_NaN();
  ground.vertices[1].height = std::numeric_limits<double>::infinity();
  const auto tree = MakeTree(ground);
  int empty = 0;
  for (const HatPolygon& polygon : tree->Polygons()) {
    if (!polygon.Contains(0, 0) && !polygon.Contains(1e6, -1e6) && !polygon.Contains(-1e6, 1e6)) ++empty;
  }
  EXPECT_GE(empty, 2);  // the triangles at the broken corners hold no point
  HeightQuery query = Query(100, 50, 60, 100);
  EXPECT_NE(tree->FindPolygon(query), nullptr);
}

TEST(HeightTreeTest, PointOnASharedEdgeFindsOneOfItsPolygons) {
  HatGround ground;
  AddPatch(ground, RectangleMap(0, 0, 10, 10), 1, 1, [](double x, double) { return 0.1 * x; });
  const auto tree = MakeTree(ground);
  // The diagonal from (0, 0) to (10, 10) is shared by both triangles.
  HeightQuery query = Query(5, 3, 5, 10);
  const HatPolygon* polygon = tree->FindPolygon(query);
  ASSERT_NE(polygon, nullptr);
  EXPECT_EQ(polygon, &tree->Polygons()[0]);  // the first found stays on a tie
  EXPECT_NEAR(query.resultHeight, 0.5, 1e-9);
}

TEST(HeightTreeTest, BridgeHintsAndMaxAbove) {
  const auto tree = MakeTree(BridgeGround());
  struct Case {
    const char* name;
    double y, maxAbove;
    double expectedHeight;  // NaN: nothing found
  };
  const Case cases[] = {
      {"on the road, deck out of reach", 0.1, 0.35, 0.0},
      {"halfway up, only the road in reach", 3.0, 0.35, 0.0},
      {"halfway up, the deck is nearer", 3.0, 10.0, kBridgeDeck},
      {"just under the deck", 4.9, 10.0, kBridgeDeck},
      {"under the road", -1.0, 0.35, std::nan("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeightQuery query = Query(0.3, c.y, 0.7, c.maxAbove);
    const HatPolygon* polygon = tree->FindPolygon(query);
    if (std::isnan(c.expectedHeight)) {
      EXPECT_EQ(polygon, nullptr);
    } else {
      ASSERT_NE(polygon, nullptr);
      EXPECT_NEAR(query.resultHeight, c.expectedHeight, 1e-9);
    }
  }
  // A road polygon as hint (it overlaps the deck): FindPolygon searches and
  // finds the deck, FindPolygonSticky keeps the road.
  HeightQuery onRoad = Query(0.3, 0.1, 0.7, 0.35);
  const HatPolygon* road = tree->FindPolygon(onRoad);
  ASSERT_NE(road, nullptr);
  ASSERT_EQ(road->overlap, 1);
  HeightQuery plain = Query(0.3, 4.9, 0.7, 10, road);
  EXPECT_NE(tree->FindPolygon(plain), road);
  EXPECT_NEAR(plain.resultHeight, kBridgeDeck, 1e-9);
  HeightQuery sticky = Query(0.3, 4.9, 0.7, 10, road);
  EXPECT_EQ(tree->FindPolygonSticky(sticky), road);
  EXPECT_NEAR(sticky.resultHeight, 0.0, 1e-9);
}

TEST(HeightTreeTest, HintWithoutOverlapAnswersAtOnceAndForeignHintsAreIgnored) {
  const auto tree = MakeTree(PlaneGround());
  HeightQuery query = Query(51, 10, 52, 10);
  const HatPolygon* first = tree->FindPolygon(query);
  ASSERT_NE(first, nullptr);
  query.Init(51.2, 10, 52.1, 10, first);  // on the same polygon
  EXPECT_EQ(tree->FindPolygon(query), first);
  // A polygon of another tree is never taken as a hint.
  const auto other = MakeTree(PlaneGround());
  HeightQuery foreign = Query(150, 10, 100, 10, &other->Polygons()[0]);
  const HatPolygon* found = tree->FindPolygon(foreign);
  ASSERT_NE(found, nullptr);
  EXPECT_GE(found, tree->Polygons().data());
  EXPECT_LT(found, tree->Polygons().data() + tree->Polygons().size());
}

// Points that roll on from the polygon found last get the answer they got
// before polygons learnt their neighbours: the hint when it holds the point
// (and is accepted), else the search's. Unflagged overlaps and a duplicated
// triangle are where a step to a neighbour would answer differently.
TEST(HeightTreeTest, RollingPointsGetTheAnswersOfTheHintAndTheSearch) {
  HatGround unflaggedBridge;
  AddPatch(unflaggedBridge, RectangleMap(-60, -6, 60, 6), 24, 3, [](double, double) { return 0.0; });
  AddPatch(unflaggedBridge, RectangleMap(-5, -60, 5, 60), 2, 24, [](double, double) { return kBridgeDeck; });
  HatGround duplicated = PlaneGround();
  for (int k = 0; k < 40; ++k) duplicated.triangles.push_back(duplicated.triangles[static_cast<std::size_t>(7 * k)]);
  struct Case {
    const char* name;
    HatGround ground;
    double x0, z0, x1, z1;  // where the points roll (a little beyond the ground)
    double y0, y1;
    double stride = 0.3;  // metres rolled between queries
  };
  const Case cases[] = {
      {"plane", PlaneGround(), -5, -5, 205, 125, -10, 30},
      // Strides longer than the 5 m cells cross several polygons at once.
      {"plane, long strides", PlaneGround(), -5, -5, 205, 125, -10, 30, 7.0},
      {"banked curve", BankedCurveGround(), -5, -5, 95, 95, -2, 5},
      {"flagged bridge", BridgeGround(), -65, -65, 65, 65, -1, 7},
      {"unflagged bridge", unflaggedBridge, -65, -65, 65, 65, -1, 7},
      {"duplicated triangles", duplicated, -5, -5, 205, 125, -10, 30},
  };
  std::mt19937 random(11);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto tree = MakeTree(c.ground);
    std::uniform_real_distribution<double> ux(c.x0, c.x1), uz(c.z0, c.z1), uy(c.y0, c.y1), turn(-0.4, 0.4);
    const double maxAboves[] = {0.35, 10.0, 100.0};
    for (int point = 0; point < 40; ++point) {
      double x = ux(random), z = uz(random), heading = 6.3 * ux(random) / c.x1;
      const HatPolygon* last = nullptr;
      const HatPolygon* lastSticky = nullptr;
      for (int step = 0; step < 300; ++step) {
        // Rolls a stride, now and then exactly onto a shared corner or edge.
        heading += turn(random);
        x += c.stride * std::cos(heading);
        z += c.stride * std::sin(heading);
        if (step % 50 == 0) {
          x = std::round(x);
          z = std::round(z);
        }
        const double y = uy(random), maxAbove = maxAboves[step % 3];
        const auto check = [&](const HatPolygon*& hint, bool sticky) {
          HeightQuery query = Query(x, y, z, maxAbove, hint);
          HeightQuery expected = query;
          const bool hintAnswers = hint != nullptr && (sticky || hint->overlap == 0) && hint->Test(expected);
          if (!hintAnswers) {
            expected.lastPolygon = nullptr;
            tree->FindPolygon(expected);
          }
          const HatPolygon* found = sticky ? tree->FindPolygonSticky(query) : tree->FindPolygon(query);
          ASSERT_EQ(found, expected.lastPolygon) << x << " " << y << " " << z << (sticky ? " sticky" : "");
          EXPECT_EQ(query.best, expected.best);
          if (found != nullptr) {
            EXPECT_EQ(query.resultHeight, expected.resultHeight);
            hint = found;
          }
        };
        check(last, false);
        check(lastSticky, true);
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST(HeightTreeTest, GridCellsOfRealPointsHugeAndNonFiniteCoordinates) {
  HeightTree tree;
  tree.inverseCellX = 1.0;  // origin 0: the column is x rounded, ties to even
  tree.inverseCellZ = 1.0;
  struct Case {
    double x, z;
    int expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0.5, 0, 0},                      // rounds to 0
      {1.5, 0, 2 * 64},                 // ties go to even
      {2.5, 0, 2 * 64},
      {-1.5, 0, (-2 * 64) & 4095},      // wraps: two's complement mask
      {63.6, 64.4, 64},                 // column 64 wraps to 0, row 64 to column 1
      {0, 4097.0, 1},
      {8589934593.0, 0, 64},            // 2^33 + 1: column 1 after wrapping
      {-8589934591.0, 3, ((-8589934591LL * 64) + 3) & 4095},
      {1e300, 0, static_cast<int>((static_cast<long long>(std::fmod(1e300, 4096.0)) * 64) & 4095)},
      {nan, 0, -1},
      {0, inf, -1},
      {-inf, nan, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(tree.CellIndex(c.x, c.z), c.expected) << c.x << " " << c.z;

  // Queries with huge or non-finite points find nothing.
  const auto plane = MakeTree(PlaneGround());
  for (const Case& c : std::span(cases).last(5)) {
    HeightQuery query = Query(c.x, 0, c.z, 1e9);
    EXPECT_EQ(plane->FindPolygon(query), nullptr);
  }
}

TEST(HeightTreeTest, PointsOutsideTheGroundAndZeroCellWidth) {
  const auto tree = MakeTree(PlaneGround());
  // Beyond the far side the cell index wraps to a cell whose polygons do not
  // hold the point.
  for (const double x : {-30.0, 230.0, 200.0 + 200.0 / 64.0 * 3}) {
    HeightQuery query = Query(x, 0, 60, 1e9);
    EXPECT_EQ(tree->FindPolygon(query), nullptr) << x;
  }
  // All corners share one x: the inverse cell width along x is 0 and every
  // point falls in column 0.
  HatGround line;
  line.vertices = {{5.0f, 0.0, 0.0f}, {5.0f, 0.0, 10.0f}, {5.0f, 0.0, 20.0f}};
  line.triangles.push_back({{0, 1, 2}, {0, 0, 0}, 0, 0});
  HeightTree flat;
  flat.ComputeBounds(line);
  EXPECT_EQ(flat.inverseCellX, 0.0);
  EXPECT_NE(flat.inverseCellZ, 0.0);
  EXPECT_EQ(flat.CellIndex(-1e6, 0.0) / 64, 0);
  EXPECT_EQ(flat.CellIndex(1e6, 0.0) / 64, 0);
}

TEST(HeightTreeTest, TwoPolygonLeafTestsBothAndKeepsTheFirstOnATie) {
  HatGround ground;
  ground.vertices = {{0, 0.0, 0}, {10, 0.0, 0}, {0, 0.0, 10}, {0, 2.0, 0}, {10, 2.0, 0}, {0, 2.0, 10}};
  ground.triangles = {{{0, 1, 2}, {0, 0, 0}, 0, 0}, {{3, 4, 5}, {2, 2, 2}, 0, 0}};
  const auto tree = MakeTree(ground);
  ASSERT_EQ(tree->Nodes().size(), 1u);
  EXPECT_EQ(tree->Nodes()[0].kind, SplitNode::kLeafTwo);
  HeightQuery upper = Query(2, 1.5, 2, 10);
  ASSERT_NE(tree->FindPolygon(upper), nullptr);
  EXPECT_EQ(upper.resultHeight, 2.0);
  HeightQuery middle = Query(2, 1.0, 2, 10);  // equally near both
  EXPECT_EQ(tree->FindPolygon(middle), &tree->Polygons()[0]);
}

TEST(HeightTreeTest, BuildMakesExactlyTheCountedNodes) {
  struct Case {
    std::int64_t n, nodes;
  };
  const Case counts[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 5}, {7, 7}, {8, 7}, {9, 9}};
  for (const Case& c : counts) EXPECT_EQ(SplitNode::CountNodes(c.n), c.nodes) << c.n;
  const auto reference = [](auto& self, std::int64_t n) -> std::int64_t {
    return n <= 0 ? 0 : n <= 2 ? 1 : 1 + self(self, n - n / 2) + self(self, n / 2);
  };
  for (const std::int64_t n : {100, 101, 777, 4097, 123457}) EXPECT_EQ(SplitNode::CountNodes(n), reference(reference, n));

  for (const HatGround& ground : {BankedCurveGround(), BridgeGround(), BankedCurveGround(1, 1)}) {
    const auto tree = MakeTree(ground);
    ASSERT_EQ(static_cast<std::int64_t>(tree->Nodes().size()),
              SplitNode::CountNodes(static_cast<std::int64_t>(ground.triangles.size())));
    for (const SplitNode& node : tree->Nodes()) EXPECT_NE(node.kind, SplitNode::kEmpty);
  }
}

// Two materials, the second sinking by 5 cm.
class SinkMaterials : public HatMaterials {
 public:
  SinkMaterials() { materials[1].sink = 0.05; }
  TerrainMaterial* GetTerrainMaterial(int index) override {
    if (index < 0 || index >= static_cast<int>(materials.size())) return nullptr;
    return &materials[static_cast<std::size_t>(index)];
  }
  double GetSink(const TerrainMaterial& material) override { return material.sink; }

  std::array<TerrainMaterial, 2> materials;
};

TEST(HeightTreeTest, SinkLowersEveryPolygonOfItsMaterial) {
  SinkMaterials materials;
  LinkRegistration<HatMaterials> link{materials};
  HatGround ground;
  AddPatch(ground, RectangleMap(0, 0, 10, 10), 2, 2, PlaneHeight, 0);
  AddPatch(ground, RectangleMap(20, 0, 30, 10), 2, 2, PlaneHeight, 1);
  ground.triangles[0].material = 7;  // out of range: no material, no sink
  const auto tree = MakeTree(ground);
  for (const double x : {1.0, 4.0, 21.0, 28.0}) {
    HeightQuery query = Query(x, 10, 6, 10);
    const HatPolygon* polygon = tree->FindPolygon(query);
    ASSERT_NE(polygon, nullptr);
    EXPECT_NEAR(query.resultHeight, PlaneHeight(x, 6) - (x > 20 ? 0.05 : 0.0), 1e-9) << x;
  }
  HeightQuery corner = Query(3, 10, 0.5, 10);
  const HatPolygon* unknown = tree->FindPolygon(corner);
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->material, nullptr);
}

TEST(HeightTreeTest, CarStateWorldAnswersFromTheTree) {
  const auto tree = MakeTree(PlaneGround());
  HeightTreeCarStateWorld world(*tree);
  HeightQuery query = Query(40, 20, 30, 4.0);
  Vector3 normal;
  ASSERT_TRUE(world.GetHeight(query, normal));
  EXPECT_NEAR(query.resultHeight, PlaneHeight(40, 30), 1e-9);
  EXPECT_GT(normal.y, 0.99f);
  HeightQuery above = Query(40, -20, 30, 4.0);  // ground 24 m above: out of reach
  EXPECT_FALSE(world.FindPolygon(above));
}

}  // namespace
