// Refining the ground: merge classes of a group of four and the prepared
// mesh that comes out.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "groundmeshshapes.h"
#include "world/ground/meshrefine.h"

namespace {

// The fifteen lattice vertices of a big triangle P2 = (0, 0), P0 = (40, 0),
// P1 = (0, 40) (quarter coordinates (i, j) at x = 10 i, z = 10 j), with
// heights from the field.
class Lattice {
 public:
  explicit Lattice(const HeightField& height, bool collinear = false) {
    int n = 0;
    for (int i = 0; i <= 4; ++i) {
      for (int j = 0; i + j <= 4; ++j) {
        MeshVertex& v = storage_[static_cast<std::size_t>(n++)];
        v.x = static_cast<float>(collinear ? 10 * i + 20 * j : 10 * i);
        v.z = static_cast<float>(collinear ? 0 : 10 * j);
        v.height = v.adjusted = height(v.x, v.z);
        lattice_.at[i][j] = &v;
      }
    }
  }
  const FineLattice& Get() const { return lattice_; }
  MeshVertex& At(int i, int j) { return *lattice_.at[i][j]; }

 private:
  std::array<MeshVertex, 15> storage_;
  FineLattice lattice_;
};

TEST(MergeClass, GroupsOfFourGoBackAsFarAsOneSurfaceServes) {
  struct Case {
    const char* name;
    HeightField height;
    std::int32_t merge;
  };
  const Case cases[] = {
      {"plane", [](double x, double z) { return 0.1 * x + 0.2 * z + 1.0; }, 4},
      {"quadratic", [](double x, double z) { return 0.001 * x * x - 0.002 * x * z + 0.0005 * z * z + 0.1 * x; }, 4},
      // Flat on one side of a median, curving up on the other: the halves
      // fit exactly, one whole surface does not.
      {"kink along the median from edge 0", [](double x, double z) { return x >= z ? 0.0 : 0.01 * (z - x) * (z - x); },
       1},
      {"kink along the median from edge 1",
       [](double x, double z) {
         const double s = 40.0 - x - 2.0 * z;
         return s <= 0.0 ? 0.0 : 0.01 * s * s;
       },
       2},
      {"kink along the median from edge 2",
       [](double x, double z) {
         const double s = 40.0 - 2.0 * x - z;
         return s <= 0.0 ? 0.0 : 0.01 * s * s;
       },
       3},
      {"bump inside", [](double x, double z) { return x == 20.0 && z == 10.0 ? 0.01 : 0.0; }, 0},
      {"bump on an edge", [](double x, double z) { return x == 30.0 && z == 10.0 ? 0.01 : 0.0; }, 0},
      {"bump under tolerance", [](double x, double z) { return x == 20.0 && z == 10.0 ? 0.0003 : 0.0; }, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lattice lattice(c.height);
    EXPECT_EQ(MergeClass(lattice.Get(), {}), c.merge);
  }
}

TEST(MergeClass, SubTrianglesThatCannotBeFittedMergeIntoOne) {
  Lattice lattice([](double x, double) { return 0.01 * x; }, true);
  EXPECT_EQ(MergeClass(lattice.Get(), {}), 4);
}

TEST(PrepareMesh, FlatGroundComesBackTriangleForTriangle) {
  for (const std::int32_t mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    GroundMesh mesh;
    AddGrid(mesh, 2, 30.0f, [](double x, double z) { return 5.0 + 0.03 * x - 0.01 * z; },
            [](double) { return TriangleSpec{}; });
    const std::vector<MeshTriangle> before = mesh.Triangles();
    std::vector<std::array<float, 6>> corners;
    for (const MeshTriangle& t : before)
      corners.push_back({t.Corner(0)->x, t.Corner(0)->z, t.Corner(1)->x, t.Corner(1)->z, t.Corner(2)->x, t.Corner(2)->z});
    PrepareMesh(mode, mesh);
    ASSERT_EQ(mesh.TriangleCount(), 32);
    for (std::size_t t = 0; t < 32; ++t) {
      const MeshTriangle& after = mesh.Triangles()[t];
      EXPECT_EQ(after.overlap, 0);
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(after.Corner(k)->x, corners[t][2 * k]);
        EXPECT_EQ(after.Corner(k)->z, corners[t][2 * k + 1]);
        EXPECT_NEAR(after.Corner(k)->adjusted, 5.0 + 0.03 * after.Corner(k)->x - 0.01 * after.Corner(k)->z, 1e-9);
        const MeshVertex& mid = *after.Midpoint(k);
        EXPECT_NEAR(mid.adjusted, 5.0 + 0.03 * mid.x - 0.01 * mid.z, 1e-9);
      }
    }
  }
}

TEST(PrepareMesh, RoughGroundStaysCutAndMeetsMergedNeighboursWithoutAStep) {
  // A gently tilted plane beside a triangle that bulges 1 cm up at two edge
  // midpoints, across the edge (0,0)-(40,40). The creases bend the plane by
  // less than half a millimetre: it merges, the bulging one stays cut in
  // four, and the quarter points between them move onto the merged surface.
  GroundMesh mesh;
  mesh.AddTriangle({0, 0, 0}, {40, 0.02, 0}, {40, 0, 40}, {});
  const double bulge[3] = {0.0, 0.01, 0.01};
  mesh.AddTriangle({0, 0, 0}, {40, 0, 40}, {0, 0, 40}, {}, bulge);
  PrepareMesh(2, mesh);
  ASSERT_EQ(mesh.TriangleCount(), 5);
  const MeshTriangle& merged = mesh.Triangles()[0];
  ASSERT_EQ(merged.Corner(1)->x, 40.0f);
  // The merged surface along the shared edge, from its corners and midpoint
  // (t = 0 at (0,0)).
  const double b = merged.Corner(0)->adjusted, m = merged.Midpoint(2)->adjusted, a = merged.Corner(2)->adjusted;
  const auto along = [&](double t) { return b * (1 - t) * (1 - 2 * t) + m * 4 * t * (1 - t) + a * t * (2 * t - 1); };
  // The cut triangles' corners and edge midpoints on that edge lie on it.
  int points = 0;
  for (std::size_t k = 1; k < 5; ++k) {
    const MeshTriangle& cut = mesh.Triangles()[k];
    for (int e = 0; e < 3; ++e) {
      const MeshVertex& from = *cut.Corner(e);
      const MeshVertex& to = *cut.Corner((e + 1) % 3);
      if (from.x == from.z) {
        EXPECT_NEAR(from.adjusted, along(from.x / 40.0), 1e-12) << from.x;
        ++points;
      }
      if (from.x == from.z && to.x == to.z) {
        const MeshVertex& mid = *cut.Midpoint(e);
        EXPECT_NEAR(mid.adjusted, along(mid.x / 40.0), 1e-12) << mid.x;
        ++points;
      }
    }
  }
  EXPECT_EQ(points, 7);  // (0,0), (20,20) three times, (40,40), quarter points (10,10) and (30,30)
  EXPECT_GT(std::fabs(m - (a + b) / 2), 1e-5);  // the merged edge is curved: the check means something
}

TEST(PrepareMesh, OverlapsAndDegenerateTrianglesAreSeenToInEveryMode) {
  for (const std::int32_t mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    GroundMesh mesh;
    mesh.AddTriangle({0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {});
    mesh.AddTriangle({1, 5, 1}, {3, 5, 1}, {1, 5, 3}, {});
    mesh.AddTriangle({20, 0, 0}, {20, 1, 0}, {21, 0, 1}, {});  // vertical sliver
    PrepareMesh(mode, mesh);
    ASSERT_GE(mesh.TriangleCount(), 2);
    for (const MeshTriangle& t : mesh.Triangles()) {
      EXPECT_LT(t.Corner(0)->x, 20.0f);
      EXPECT_EQ(t.overlap, 1);
    }
  }
}

}  // namespace
