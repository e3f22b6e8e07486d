// The ground mesh: splitting long triangles, sharing vertices, smoothing,
// removing degenerate triangles and flagging overlapping footprints.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>

#include "groundmeshshapes.h"
#include "world/ground/groundmesh.h"

namespace {

// Builds small meshes of known shape, runs one preparation step on them and compares the result
// with values worked out by hand. Triangles added to a mesh share vertices by exact position, one
// set for corners and one for edge midpoints, and both sets can be walked as quadtrees. Splitting
// happens as triangles are added; smoothing, removing degenerate triangles and flagging overlaps
// work on the finished mesh. Smoothing writes a vertex's `adjusted` height and leaves `height` as
// it was, so the difference between the two is the correction. The area helper here ignores height
// and works in double, as x and z are floats.
double FootprintArea(const GroundPoint& a, const GroundPoint& b, const GroundPoint& c) {
  return std::fabs((static_cast<double>(b.x) - a.x) * (static_cast<double>(c.z) - a.z) -
                   (static_cast<double>(b.z) - a.z) * (static_cast<double>(c.x) - a.x)) /
         2.0;
}

TEST(GroundMeshSplit, LongTrianglesAreHalvedUntilNoEdgeExceeds150m) {
  struct Case {
    const char* name;
    GroundPoint p0, p1, p2;
    // The climbing case, traced: the sides from p1 measure 156.2 m to p0 and 156.3 m to p2.
    // Halving the longer leaves one piece with the 156.2 m side, which is halved again, and one
    // with sides of about 78 m, which stays: 2 + 1 = 3 triangles.
    int triangles;
  };
  const Case cases[] = {
      // The 400.1 m side first, then each 200 m side of the halves: 6 + 3.
      {"straight 400 m sliver", {0, 0, 0}, {400, 0, 0}, {0, 0, 10}, 9},
      // Hypotenuse 566, then legs 400, 283, 200 in turn, ending at 141 m.
      {"right triangle, 400 m legs", {0, 0, 0}, {400, 0, 0}, {0, 0, 400}, 16},
      // Only 100 m apart in x, but 156 m in three dimensions (both long sides).
      {"climbing 3-D length counts", {0, 0, 0}, {100, 120, 0}, {0, 0, 5}, 3},
      {"exactly 150 m stays whole", {0, 0, 0}, {150, 0, 0}, {75, 0, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GroundMesh mesh;
    mesh.AddSplitTriangle(c.p0, c.p1, c.p2, {7, 3});
    ASSERT_EQ(mesh.TriangleCount(), c.triangles);
    double area = 0.0;
    for (const MeshTriangle& t : mesh.Triangles()) {
      // Squared lengths are compared, which spares the root, and (k + 1) % 3 closes the ring from
      // corner 2 back to corner 0. The limit itself is allowed, as in the case of exactly 150 m.
      for (int k = 0; k < 3; ++k)
        EXPECT_LE(GroundPoint::DistanceSquared(t.Corner(k)->Position(), t.Corner((k + 1) % 3)->Position()),
                  GroundMesh::kMaxEdgeSquared);
      EXPECT_EQ(t.smoothingKey, 7);
      EXPECT_EQ(t.material, 3);
      area += FootprintArea(t.Corner(0)->Position(), t.Corner(1)->Position(), t.Corner(2)->Position());
    }
    // The pieces together must cover the footprint they came from; a lost or doubled piece would
    // change the sum. The tolerance is relative, since the areas run from 75 to 80000 square
    // metres.
    const double whole = FootprintArea(c.p0, c.p1, c.p2);
    EXPECT_NEAR(area, whole, 1e-6 * whole);
  }
}

TEST(GroundMeshVertices, TrianglesShareCornersAndEdgeMidpoints) {
  GroundMesh mesh;
  mesh.AddTriangle({0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {});
  mesh.AddTriangle({10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {}, nullptr);
  // Same x and z as a corner but another height: a vertex of its own.
  mesh.AddTriangle({0, 2, 0}, {-10, 0, 0}, {0, 0, -10}, {});
  // References into the triangle array. They are last used before the fourth triangle goes in,
  // because adding may move the array.
  const MeshTriangle& first = mesh.Triangles()[0];
  const MeshTriangle& second = mesh.Triangles()[1];
  EXPECT_EQ(second.Corner(0), first.Corner(1));
  EXPECT_EQ(second.Corner(2), first.Corner(2));
  // Midpoint e lies between corner e and corner e + 1, wrapping at 2. The diagonal from (10, 0) to
  // (0, 10) is therefore edge 1 of the first triangle and edge 2 of the second.
  EXPECT_EQ(second.Midpoint(2), first.Midpoint(1));  // the shared diagonal
  EXPECT_EQ(first.Midpoint(1)->useCount, 2);
  EXPECT_EQ(first.Corner(1)->useCount, 2);
  EXPECT_NE(mesh.Triangles()[2].Corner(0), first.Corner(0));

  std::set<const MeshVertex*> corners, midpoints;
  VisitVertices(mesh.CornerRoot(), [&](MeshVertex& v) { corners.insert(&v); });
  VisitVertices(mesh.MidpointRoot(), [&](MeshVertex& v) { midpoints.insert(&v); });
  // The first triangle brings 3 corners, the second 1 more, and the third 3 of its own, as its
  // corner at height 2 is not shared: 7. Midpoints are 3 + 2 + 3 = 8, with the diagonal's counted
  // once.
  EXPECT_EQ(corners.size(), 7u);
  EXPECT_EQ(midpoints.size(), 8u);

  // Given midpoint heights become the midpoints' adjusted heights.
  const double heights[3] = {0.5, 0.25, 0.125};
  mesh.AddTriangle({20, 0, 0}, {30, 0, 0}, {20, 0, 10}, {}, heights);
  const MeshTriangle& given = mesh.Triangles()[3];
  for (int e = 0; e < 3; ++e) {
    // `height` stays the mean of the two corner heights, 0 here, while the given value goes to
    // `adjusted`. Three different values show that each went to its own edge.
    EXPECT_EQ(given.Midpoint(e)->adjusted, heights[e]);
    EXPECT_EQ(given.Midpoint(e)->height, 0.0);
  }
}

TEST(GroundMeshVertices, PositionsMatchOnlyWhenExactlyEqual) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    GroundPoint a, b;
    bool same;
  };
  const Case cases[] = {
      {"equal", {1.5f, 2.25, -3}, {1.5f, 2.25, -3}, true},
      {"minus zero is zero", {0, 0, 0}, {-0.0f, -0.0, -0.0f}, true},
      {"next float in x", {1, 0, 0}, {std::nextafter(1.0f, 2.0f), 0, 0}, false},
      {"height differs by 1e-12", {1, 2, 3}, {1, 2 + 1e-12, 3}, false},
      {"not a number equals nothing", {nan, 0, 0}, {nan, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VertexPool pool;
    VertexSet set;
    MeshVertex* first = set.FindOrInsert(c.a, pool);
    // Getting the first pointer back means the vertex was found. A height step of 1e-12 is enough
    // to part two vertices because heights are doubles, and a not-a-number x does not equal even
    // itself, so it is inserted a second time.
    EXPECT_EQ(set.FindOrInsert(c.b, pool) == first, c.same);
    EXPECT_EQ(set.Vertices().size(), c.same ? 1u : 2u);
  }
}

TEST(GroundMeshVertices, CornerTreeIsAQuadtreeWalkedInPreorder) {
  // Corners in the order first met: (0,0) becomes the root; from a vertex at
  // (x0, z0) a point goes to child (x0 >= x ? 1 : 0) + (z0 >= z ? 2 : 0),
  // one of the same x and z but another height down the chain.
  // A tree walked while the mesh grows links the later vertices where a
  // tree linked all at once would.
  const std::vector<std::array<double, 3>> expected = {{0, 0, 0},  {1, 0, 1},  {2, 0, 2}, {-1, 0, 1},
                                                       {1, 0, -1}, {-1, 0, -1}, {0, 5, 0}};
  // Traced: (1, 1) becomes child 0 of the root and (2, 2) child 0 of that; (-1, 1) is child 1, (1,
  // -1) child 2 and (-1, -1) child 3. The walk visits a vertex, its children from 0 to 3 and then
  // the chain, which puts (0, 5, 0) last.
  for (const bool walkedWhileGrowing : {false, true}) {
    SCOPED_TRACE(walkedWhileGrowing ? "walked while growing" : "walked once");
    GroundMesh mesh;
    std::vector<std::array<double, 3>> order;
    const auto walk = [&] {
      // The walk runs up to four times, and only the last order is compared.
      order.clear();
      VisitVertices(mesh.CornerRoot(), [&](MeshVertex& v) { order.push_back({v.x, v.height, v.z}); });
    };
    // The mesh is still empty here, so a walk from a root without a vertex has to work too.
    if (walkedWhileGrowing) walk();
    mesh.AddTriangle({0, 0, 0}, {1, 0, 1}, {-1, 0, 1}, {});
    if (walkedWhileGrowing) walk();
    mesh.AddTriangle({-1, 0, -1}, {1, 0, -1}, {0, 5, 0}, {});
    if (walkedWhileGrowing) walk();
    // Adds just (2, 2) as a new vertex; the other two corners are found again.
    mesh.AddTriangle({2, 0, 2}, {1, 0, 1}, {0, 0, 0}, {});
    walk();
    EXPECT_EQ(order, expected);
  }
}

TEST(GroundMeshVertices, ArrayGrowsInSteps) {
  GroundMesh mesh;
  mesh.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {});
  // The first triangle takes a whole step of room. The loop then adds kGrowth more, and the last
  // of them is the one that no longer fits.
  EXPECT_EQ(mesh.Capacity(), GroundMesh::kGrowth);
  for (int k = 1; k <= GroundMesh::kGrowth; ++k)
    mesh.AddTriangle({static_cast<float>(k), 0, 0}, {static_cast<float>(k) + 1, 0, 0}, {static_cast<float>(k), 0, 1}, {});
  EXPECT_EQ(mesh.Capacity(), 2 * GroundMesh::kGrowth);
  // Vertex lists refer to triangles by index: still right after the move.
  const MeshVertex* far = CornerAt(mesh, static_cast<float>(GroundMesh::kGrowth), 0.0f);
  ASSERT_NE(far, nullptr);
  // Triangle k has index k and spans x = k to k + 1. The corner at x = kGrowth is thus corner 1 of
  // the last triangle before the growth and corner 0 of the one that caused it, so the second
  // index in its list points into the enlarged array.
  EXPECT_EQ(far->useCount, 2);
  EXPECT_EQ(mesh.Triangles()[static_cast<std::size_t>(far->triangles[1])].Corner(0), far);
}

TEST(GroundMeshVertices, FreeGivesTheTriangleArrayBack) {
  GroundMesh mesh(4 * GroundMesh::kGrowth);
  mesh.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {});
  // Drops the position index alone; triangles and vertices can still be read afterwards, which is
  // what the next two checks need.
  mesh.ForgetPositions();
  EXPECT_EQ(mesh.TriangleCount(), 1) << "the triangles stay when the position index goes";
  EXPECT_EQ(mesh.CornerVertices().size(), 3u);
  mesh.Free();
  EXPECT_EQ(mesh.TriangleCount(), 0);
  EXPECT_EQ(mesh.Capacity(), 0) << "an emptied mesh holds no room";
}

// Valleys along z (x = 0): slope on both sides, by material left and right.
struct CreaseCase {
  const char* name;
  // Rise per metre away from x = 0 on both sides. A negative value picks a tilted plane without a
  // crease, and its size is not used.
  double slope;
  TriangleSpec left, right;
  bool bent;
};

// The cases fix how the key works: at 255 the material decides, so materials 1 and 2 stay apart,
// while a shared key of 1 joins them. Different keys keep the crease. A slope of 0.02 on each side
// makes a joint of about 0.04 rad, which is smoothed; 0.1 makes about 0.2 rad, which is not.
TEST(GroundMeshSmooth, CreasesBendOnlyWithinOneSmoothingKey) {
  const CreaseCase cases[] = {
      {"flat joint: nothing to take out", 0.0, {255, 1}, {255, 1}, false},
      {"tilted plane: nothing to take out", -1.0, {255, 1}, {255, 1}, false},
      {"valley within one material", 0.02, {255, 1}, {255, 1}, true},
      {"valley between two materials", 0.02, {255, 1}, {255, 2}, false},
      {"valley between equal keys of two materials", 0.02, {1, 1}, {1, 2}, true},
      {"valley between two keys", 0.02, {0, 1}, {1, 1}, false},
      {"slopes 0.2 rad apart: too sharp to smooth", 0.1, {255, 1}, {255, 1}, false},
  };
  for (const CreaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    GroundMesh mesh;
    const HeightField height = [&](double x, double z) {
      return c.slope < 0.0 ? 0.05 * x + 0.02 * z : c.slope * std::fabs(x);
    };
    // Cell centres lie at -1.5, -0.5, 0.5 and 1.5, so none falls on the crease and the sign of x
    // settles the side. The checked vertex at (0, 0) is inside the grid and has triangles on both
    // sides.
    AddGrid(mesh, 2, 1.0f, height, [&](double x) { return x < 0.0 ? c.left : c.right; });
    mesh.Smooth();
    const MeshVertex* centre = CornerAt(mesh, 0.0f, 0.0f);
    ASSERT_NE(centre, nullptr);
    if (c.bent) {
      EXPECT_GT(centre->adjusted, centre->height + 1e-4);  // a valley is lifted
    } else {
      EXPECT_NEAR(centre->adjusted, centre->height, 1e-12);
    }
  }
}

TEST(GroundMeshSmooth, RidgesAreLoweredAndEveryCorrectionStopsAt25mm) {
  GroundMesh valley, ridge;
  AddGrid(valley, 2, 20.0f, [](double x, double) { return 0.05 * std::fabs(x); }, [](double) { return TriangleSpec{}; });
  AddGrid(ridge, 2, 20.0f, [](double x, double) { return -0.05 * std::fabs(x); }, [](double) { return TriangleSpec{}; });
  valley.Smooth();
  ridge.Smooth();
  // With 20 m cells the crease would take more than the limit, so valley and ridge both stop at
  // it, with opposite signs.
  EXPECT_DOUBLE_EQ(CornerAt(valley, 0, 0)->adjusted, 0.025);
  EXPECT_DOUBLE_EQ(CornerAt(ridge, 0, 0)->adjusted, -0.025);
  VisitVertices(valley.CornerRoot(), [](MeshVertex& v) { EXPECT_LE(std::fabs(v.adjusted - v.height), 0.025); });
}

TEST(GroundMeshSmooth, MidpointsEndHalfwayToTheLineBetweenBentCorners) {
  GroundMesh mesh;
  AddGrid(mesh, 2, 20.0f, [](double x, double) { return 0.05 * std::fabs(x); }, [](double) { return TriangleSpec{}; });
  mesh.Smooth();
  // The edge from the lifted crease corner (0, 0) to (20, 0) on the plain
  // slope: its midpoint lies in one plane (not bent itself).
  const MeshVertex* mid = VertexAt(mesh.MidpointRoot(), 10.0f, 0.0f);
  ASSERT_NE(mid, nullptr);
  EXPECT_DOUBLE_EQ(mid->height, 0.5);  // its position stays on the unbent edge
  // The corners are at 0.025 and 1.0, so the line between them passes 0.5125 at the middle.
  // Halfway from the midpoint's own 0.5 to that is 0.50625.
  EXPECT_DOUBLE_EQ(mid->adjusted, (0.5 + (0.025 + 1.0) / 2) / 2);
  EXPECT_DOUBLE_EQ(CornerAt(mesh, 20, 0)->adjusted, 1.0);
}

TEST(GroundMeshSmooth, VerticesOfMoreThanElevenTrianglesAreNotBent) {
  struct Case {
    int triangles;
    bool bent;
  };
  for (const Case c : {Case{6, true}, Case{11, true}, Case{12, false}, Case{16, false}}) {
    SCOPED_TRACE(c.triangles);
    GroundMesh mesh;
    AddFan(mesh, c.triangles, 10.0, [](double x, double) { return 0.02 * std::fabs(x); });
    mesh.Smooth();
    const MeshVertex* centre = CornerAt(mesh, 0, 0);
    // Makes sure that the centre really is shared by the whole fan before its bending is judged;
    // 11 is the highest count still bent.
    ASSERT_EQ(centre->useCount, c.triangles);
    EXPECT_EQ(centre->adjusted != centre->height, c.bent);
  }
}

TEST(GroundMeshSmooth, SteepFacesTakeNoPart) {
  // A wall-like slope (60 degrees) on both sides of the crease.
  GroundMesh mesh;
  // The square term makes the slope differ from cell to cell: 1.71 from x = 0 to 1 and 1.73 from 1
  // to 2, so the joints away from the crease are not flat either.
  AddGrid(mesh, 2, 1.0f, [](double x, double) { return 1.7 * std::fabs(x) + 0.01 * x * x; },
          [](double) { return TriangleSpec{}; });
  mesh.Smooth();
  EXPECT_EQ(CornerAt(mesh, 0, 0)->adjusted, CornerAt(mesh, 0, 0)->height);
}

TEST(GroundMeshClean, DegenerateTrianglesAreRemovedWhereverTheyStand) {
  struct Case {
    const char* name;
    std::vector<bool> degenerate;
  };
  const Case cases[] = {
      {"none", {false, false}},
      {"first", {true, false, false}},
      {"consecutive at the end", {false, true, false, true, true}},
      {"all", {true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GroundMesh mesh;
    std::size_t whole = 0;
    for (std::size_t k = 0; k < c.degenerate.size(); ++k) {
      // Triangles stand 10 m apart and share no vertices. The material holds the position in the
      // list, which tells afterwards which ones survived.
      const auto x = static_cast<float>(10 * k);
      // A degenerate one has two corners at one x and z (a vertical sliver).
      if (c.degenerate[k]) {
        mesh.AddTriangle({x, 0, 0}, {x, 1, 0}, {x + 1, 0, 1}, {255, static_cast<std::int16_t>(k)});
      } else {
        mesh.AddTriangle({x, 0, 0}, {x + 1, 0, 0}, {x, 0, 1}, {255, static_cast<std::int16_t>(k)});
        ++whole;
      }
    }
    mesh.RemoveDegenerate();
    // Two degenerate triangles in a row at the end catch a removal that steps past the one moved
    // into a gap. In that case triangles 0 and 2 must be left.
    ASSERT_EQ(mesh.TriangleCount(), static_cast<std::int32_t>(whole));
    for (const MeshTriangle& t : mesh.Triangles()) EXPECT_FALSE(c.degenerate[static_cast<std::size_t>(t.material)]);
  }
}

// Height plays no part: a deck 6 m up counts as an overlap, while touching along an edge or at a
// point does not. In the last case the corner at (4.99, 4.99) has x + z = 9.98 against A's edge at
// 10, about 14 mm inside.
TEST(GroundMeshClean, OverlapFlagsMarkFootprintsThatOverlap) {
  struct Case {
    const char* name;
    GroundPoint b0, b1, b2;
    bool overlap;
  };
  // Triangle A is (0,0) (10,0) (0,10) at height 0; B as given.
  const Case cases[] = {
      {"shares an edge", {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, false},
      {"shares a corner only", {10, 0, 0}, {20, 0, 0}, {20, 0, 10}, false},
      {"bridge deck crossing above", {-5, 6, 2}, {15, 6, 2}, {5, 6, 4}, true},
      {"small patch inside", {1, 3, 1}, {2, 3, 1}, {1, 3, 2}, true},
      {"A inside a large B", {-50, 5, -50}, {80, 5, -50}, {-50, 5, 80}, true},
      {"boxes overlap, footprints apart", {9, 0, 9}, {10, 0, 9}, {9, 0, 10}, false},
      {"T-junction on A's edge", {5, 0, 5}, {15, 0, 5}, {10, 0, 10}, false},
      {"laps over A's edge by 0.5 mm", {5.0005f, 0, 5.0005f}, {15, 0, 5}, {10, 0, 10}, false},
      {"laps over A's edge by 1 cm", {4.99f, 0, 4.99f}, {15, 0, 5}, {10, 0, 10}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GroundMesh mesh;
    mesh.AddTriangle({30, 0, 30}, {31, 0, 30}, {30, 0, 31}, {});  // far away
    mesh.AddTriangle({0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {});
    mesh.AddTriangle(c.b0, c.b1, c.b2, {});
    mesh.Triangles()[0].overlap = 1;  // stale flags are cleared
    mesh.FlagOverlaps();
    // For the large B this is more than a formality: its box reaches 80 and covers triangle 0, but
    // its slanted side runs along x + z = 30 and the triangle starts at 60.
    EXPECT_EQ(mesh.Triangles()[0].overlap, 0);
    EXPECT_EQ(mesh.Triangles()[1].overlap, c.overlap ? 1 : 0);
    EXPECT_EQ(mesh.Triangles()[2].overlap, c.overlap ? 1 : 0);
  }
}

TEST(GroundMeshClean, BridgeOverRoadFlagsBothAndNothingElse) {
  GroundMesh mesh;
  const auto flat = [](double y) { return [y](double, double) { return y; }; };
  const auto plain = [](double) { return TriangleSpec{}; };
  AddGrid(mesh, 3, 10.0f, flat(0.0), plain);  // the road and its verges, x and z in -30..30
  const std::int32_t road = mesh.TriangleCount();
  // The deck: a strip along x at z 1..9, 6 m up, from x = -47 to 53.
  for (int k = -5; k < 5; ++k) {
    // The shift by 3 m keeps the deck's joints off the grid lines, so deck and road share no edges
    // even in plan.
    const auto x0 = static_cast<float>(10 * k + 3), x1 = static_cast<float>(10 * (k + 1) + 3);
    AddUp(mesh, {x0, 6, 1}, {x1, 6, 1}, {x1, 6, 9});
    AddUp(mesh, {x0, 6, 1}, {x1, 6, 9}, {x0, 6, 9});
  }
  mesh.FlagOverlaps();
  for (std::int32_t t = 0; t < mesh.TriangleCount(); ++t) {
    const MeshTriangle& tri = mesh.Triangles()[static_cast<std::size_t>(t)];
    float minZ = 1e9f, maxZ = -1e9f, minX = 1e9f, maxX = -1e9f;
    for (int k = 0; k < 3; ++k) {
      minZ = std::min(minZ, tri.Corner(k)->z);
      maxZ = std::max(maxZ, tri.Corner(k)->z);
      minX = std::min(minX, tri.Corner(k)->x);
      maxX = std::max(maxX, tri.Corner(k)->x);
    }
    // The strict comparisons leave out neighbours that merely touch. The deck lies within the row
    // of cells from z = 0 to 10, so of the road just that row's 12 triangles are marked. Deck
    // pieces starting at x = -47, 33 and 43 hang beyond the grid and stay unmarked.
    const bool under = t < road && minZ < 9.0f && maxZ > 1.0f;
    const bool over = t >= road && minX < 30.0f && maxX > -30.0f;
    EXPECT_EQ(tri.overlap, (under || over) ? 1 : 0) << "triangle " << t;
  }
}

}  // namespace
