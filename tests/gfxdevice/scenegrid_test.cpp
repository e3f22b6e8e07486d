// The scene culling grid: which cells list which instances, what a view
// collects, and the quadtree form with its batches.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/engine/scenerecords.h"
#include "gfxdevice/scenegrid.h"

namespace {

struct Box {
  Vector3 low;
  Vector3 high;
};

std::array<Vector3, 8> CornersOf(const Box& box) {
  std::array<Vector3, 8> corners{};
  for (int i = 0; i < 8; ++i) {
    corners[static_cast<std::size_t>(i)] = {(i & 1) ? box.high.x : box.low.x, (i & 2) ? box.high.y : box.low.y,
                                            (i & 4) ? box.high.z : box.low.z};
  }
  return corners;
}

// An instance whose mesh bounds `bounds` but has its vertices at the corners of
// `vertices`.
GridInstance MakeInstance(const Box& bounds, const Box& vertices, std::uint32_t meshFlags = 0) {
  GridInstance instance;
  GridMesh mesh;
  mesh.flags = meshFlags;
  mesh.corners = CornersOf(bounds);
  const auto corners = CornersOf(vertices);
  mesh.vertices.assign(corners.begin(), corners.end());
  mesh.sections = {GridSection{7, 1, 4, 6, 2}};
  instance.meshes.push_back(mesh);
  const Vector3 centre = (bounds.low + bounds.high) * 0.5f;
  instance.parts.push_back({centre, (bounds.high - bounds.low).Length() * 0.5f});
  return instance;
}

GridInstance MakeInstance(const Box& box) { return MakeInstance(box, box); }

// Ground covering x and z 0..40 (cells of 10) whose vertices place it nowhere.
GridInstance Ground() { return MakeInstance({{0, 0, 0}, {40, 1, 40}}, {{0, 0, 0}, {40, 1, 40}}, GridMesh::kNoCellVertices); }

// A view at position looking along +z (or -z when turned), 90 degrees wide.
View MakeView(Vector3 position, bool lookBack, float farDistance = 8.0f) {
  View view;
  view.fovHorizontal = view.fovVertical = 1.5707963f;
  view.nearDistance = 1.0f;
  view.farDistance = farDistance;
  view.cameraMatrix = Matrix4::Identity();
  if (lookBack) view.cameraMatrix.m[0][0] = view.cameraMatrix.m[2][2] = -1.0f;
  view.cameraMatrix.m[3][0] = position.x;
  view.cameraMatrix.m[3][1] = position.y;
  view.cameraMatrix.m[3][2] = position.z;
  return view;
}

struct Scenery {
  std::vector<GridInstance> instances;
  std::vector<GridInstance*> pointers;
  std::unique_ptr<SceneGrid> grid;

  Scenery(std::vector<GridInstance> list, std::uint32_t mode) : instances(std::move(list)) {
    for (GridInstance& instance : instances) pointers.push_back(&instance);
    SceneGrid::BuildCullGrid(grid, pointers, mode);
  }
  // Indices of the instances listed in a cell.
  std::vector<int> CellContents(int ix, int iz) const {
    std::vector<int> found;
    for (const GridInstance* listed : grid->Cell(ix, iz).instances) found.push_back(static_cast<int>(listed - instances.data()));
    return found;
  }
  std::vector<int> Collect(const View& view, int frame) const {
    std::vector<GridInstance*> visible;
    grid->CollectForView(view, frame, visible);
    std::vector<int> found;
    for (const GridInstance* seen : visible) found.push_back(static_cast<int>(seen - instances.data()));
    std::sort(found.begin(), found.end());
    return found;
  }
};

TEST(SceneGridTest, CellsListInstancesByTheirVertices) {
  struct Case {
    const char* name;
    std::vector<GridInstance> instances;  // the ground comes first
    int cellX, cellZ;
    std::vector<int> listed;
    std::vector<int> listedElsewhere;  // in the neighbouring cell (cellX + 1, cellZ)
  };
  const std::vector<Case> cases = {
      {"all in one cell",
       {Ground(), MakeInstance({{11, 0, 21}, {12, 1, 22}}), MakeInstance({{15, 0, 25}, {19, 2, 29}})},
       1, 2, {1, 2}, {}},
      {"spans two cells, vertices in one",
       {Ground(), MakeInstance({{5, 0, 5}, {15, 1, 6}}, {{5, 0, 5}, {8, 1, 6}})},
       0, 0, {1}, {}},
      {"vertices in both spanned cells",
       {Ground(), MakeInstance({{5, 0, 5}, {15, 1, 6}})},
       0, 0, {1}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenery scenery(c.instances, SceneGrid::kGridMode);
    ASSERT_TRUE(scenery.grid);
    EXPECT_FLOAT_EQ(scenery.grid->CellSizeX(), 10.0f);
    for (int ix = 0; ix < SceneGrid::kDimension; ++ix) {
      for (int iz = 0; iz < SceneGrid::kDimension; ++iz) {
        const auto contents = scenery.CellContents(ix, iz);
        if (ix == c.cellX && iz == c.cellZ) {
          EXPECT_EQ(contents, c.listed);
        } else if (ix == c.cellX + 1 && iz == c.cellZ) {
          EXPECT_EQ(contents, c.listedElsewhere);
        } else {
          EXPECT_TRUE(contents.empty()) << ix << "," << iz;
        }
      }
    }
    EXPECT_EQ(scenery.instances[0].visibilityStamp, -1);  // the ground is listed nowhere
    EXPECT_EQ(scenery.instances[1].visibilityStamp, 0);
  }
}

TEST(SceneGridTest, ViewsCollectTheCellsOfTheirFrustumBox) {
  // One instance in the middle of each cell.
  std::vector<GridInstance> list{Ground()};
  for (int ix = 0; ix < 4; ++ix) {
    for (int iz = 0; iz < 4; ++iz) {
      const float x = ix * 10.0f + 4.0f, z = iz * 10.0f + 4.0f;
      list.push_back(MakeInstance({{x, 0, z}, {x + 2, 1, z + 2}}));
    }
  }
  const auto InstanceOf = [](int ix, int iz) { return 1 + ix * 4 + iz; };
  struct Case {
    const char* name;
    View view;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      // From (15, 0, 12) along +z to 8 m: x 7..23, z 13..20.
      {"inside", MakeView({15, 0, 12}, false), {InstanceOf(0, 1), InstanceOf(0, 2), InstanceOf(1, 1), InstanceOf(1, 2), InstanceOf(2, 1), InstanceOf(2, 2)}},
      // Looking out of the scene from its edge: still the last row it overlaps.
      {"looking away", MakeView({5, 0, 39}, false), {InstanceOf(0, 3), InstanceOf(1, 3)}},
      {"box clamped at the edge", MakeView({-3, 0, -10}, false, 20.0f), {InstanceOf(0, 0), InstanceOf(0, 1), InstanceOf(1, 0), InstanceOf(1, 1)}},
      {"box outside the grid", MakeView({20, 0, 60}, false), {}},
      {"box behind the grid", MakeView({20, 0, -5}, true), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenery scenery(list, SceneGrid::kGridMode);
    EXPECT_EQ(scenery.Collect(c.view, 4), c.expected);
    EXPECT_TRUE(scenery.Collect(c.view, 4).empty());  // stamped: handed over once per frame
    EXPECT_EQ(scenery.Collect(c.view, 5), c.expected);
  }
}

TEST(SceneGridTest, DegenerateScenesBuildValidGrids) {
  // A wall with no depth in x, and a scene of one point-sized instance.
  Scenery wall({MakeInstance({{7, 0, 0}, {7, 3, 40}})}, SceneGrid::kGridMode);
  EXPECT_EQ(wall.grid->CellSizeX(), 0.0f);
  EXPECT_EQ(wall.CellContents(0, 0), std::vector<int>{0});
  EXPECT_EQ(wall.CellContents(0, 3), std::vector<int>{0});
  EXPECT_EQ(wall.Collect(MakeView({7, 0, 20}, false, 25.0f), 0), std::vector<int>{0});

  Scenery point({MakeInstance({{3, 3, 3}, {3, 3, 3}})}, SceneGrid::kGridMode);
  EXPECT_EQ(point.CellContents(0, 0), std::vector<int>{0});
  EXPECT_EQ(point.Collect(MakeView({3, 0, 0}, false), 0), std::vector<int>{0});

  Scenery empty({}, SceneGrid::kGridMode);
  EXPECT_FALSE(empty.grid);
}

TEST(SceneGridTest, QuadtreePushesInstancesDownAndBatchesTheirSections) {
  std::vector<GridInstance> list{Ground(), MakeInstance({{1, 0, 1}, {2, 1, 2}}), MakeInstance({{3, 0, 3}, {4, 1, 4}}),
                                 MakeInstance({{18, 0, 18}, {22, 1, 22}})};
  list.push_back(MakeInstance({{30, 0, 30}, {31, 1, 31}}));
  list.back().flags = GridInstance::kNotInQuadtree;
  Scenery scenery(list, 0);
  const SceneGridNode* root = scenery.grid->Root();
  ASSERT_NE(root, nullptr);
  // The ground and the instance over the centre stay at the root.
  ASSERT_EQ(root->instances.size(), 2u);
  EXPECT_EQ(root->instances[1], &scenery.instances[3]);
  // The two small ones sink to the low-x low-z grandchild: child 3, then 3.
  const SceneGridNode& leaf = (*(*root->children)[3].children)[3];
  EXPECT_EQ(leaf.depth, 2);
  EXPECT_EQ(leaf.instances.size(), 2u);
  ASSERT_EQ(leaf.batches.size(), 1u);
  EXPECT_EQ(leaf.batches[0].vertexTotal, 8);
  EXPECT_EQ(leaf.batches[0].indexTotal, 12);
  EXPECT_EQ(leaf.batches[0].primitiveTotal, 4);

  SceneGrid::FreeCullGrid(scenery.grid);
  EXPECT_FALSE(scenery.grid);
}

}  // namespace
