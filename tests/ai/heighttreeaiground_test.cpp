// The AI's ground from the terrain height tree: the writer's circle laid on
// ground that the waypoints do not describe (tilted across the circle, with
// a slower surface on one half) gives the lines that ground's tilt and grip.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "ai/heighttreeaiground.h"
#include "circledatabase.h"
#include "hatmeshes.h"
#include "world/heighttree/hatmaterials.h"
#include "world/heighttree/heighttree.h"
#include "world/heighttree/splitdirections.h"
#include "world/terrain/terrainmaterial.h"

namespace {

// The ground rises 1.5 cm a metre towards +x, 3 m above the circle's
// line at its far side and 3 m below it at its near side.
constexpr double kSlope = 0.015;
constexpr double kCircleCentreX = 200.0;  // the writer's circle of radius 200
double Tilted(double x, double /*z*/) { return kSlope * (x - kCircleCentreX); }

// Material 0 is dry asphalt, material 1 a slower surface.
class TwoSurfaces : public HatMaterials {
 public:
  TwoSurfaces() {
    surfaces[0].dryGrip = 1.0f;
    surfaces[1].dryGrip = 0.9f;
  }
  TerrainMaterial* GetTerrainMaterial(int index) override {
    return index >= 0 && index < 2 ? &surfaces[static_cast<std::size_t>(index)] : nullptr;
  }
  std::array<TerrainMaterial, 2> surfaces;
};

class HeightTreeAIGroundTest : public CircleDatabase {
 protected:
  // The circle (x 0..400, z -200..200) with its pit lane and run-off,
  // on the tilted ground: z < 0 asphalt, z > 0 the slower surface.
  void SetUp() override {
    HatGround ground;
    AddPatch(ground, RectangleMap(-50, -250, 450, 0), 50, 25, Tilted, 0);
    AddPatch(ground, RectangleMap(-50, 0, 450, 250), 50, 25, Tilted, 1);
    InitSplitDirections();
    tree.ComputeBounds(ground);
    ASSERT_TRUE(tree.Build(ground));
    tree.BuildGrid();
    CircleDatabase::SetUp();
  }

  TwoSurfaces surfaces;
  LinkRegistration<HatMaterials> surfacesLink{surfaces};
  HeightTree tree;
  HeightTreeAIGround treeGround{tree};
  // Registered after the fixture's waypoint ground, so it answers.
  LinkRegistration<AIGround> treeGroundLink{treeGround};
};

TEST_F(HeightTreeAIGroundTest, TheLinesTakeTheTreesTiltAndGrip) {
  float steepest = 0.0f;
  int slow = 0;
  int fast = 0;
  for (const Waypoint& w : db.waypoints) {
    if (w.branchId != 0) continue;
    steepest = std::max(steepest, std::fabs(w.lineGravity.x));
    // Well away from the seam between the two surfaces.
    if (w.linePoint.z > 20.0f) {
      EXPECT_FLOAT_EQ(w.grip, 0.9f) << w.index;
      ++slow;
    } else if (w.linePoint.z < -20.0f) {
      EXPECT_FLOAT_EQ(w.grip, 1.0f) << w.index;
      ++fast;
    }
    // Each waypoint keeps the polygon it found.
    ASSERT_GE(w.groundCache, 0) << w.index;
    ASSERT_LT(static_cast<std::size_t>(w.groundCache), tree.Polygons().size()) << w.index;
  }
  EXPECT_GT(slow, 100);
  EXPECT_GT(fast, 100);
  // Where the line runs along z the tilt is across it: gravity pulls sideways.
  const float across = 9.81f * static_cast<float>(kSlope / std::sqrt(1.0 + kSlope * kSlope));
  EXPECT_NEAR(steepest, across, 0.01f);
}

TEST_F(HeightTreeAIGroundTest, AQueryFindsTheGroundWithinItsReach) {
  struct Case {
    const char* name;
    Vector3 point;
    float searchOffset;
    bool found;
  };
  const Case cases[] = {
      {"above the ground", {303.7f, 10, -96.7f}, 4.0f, true},
      {"ground 2 m above the point", {333.7f, 0, -96.7f}, 4.0f, true},
      {"ground 2 m above, searched from 1 m", {333.7f, 0, -96.7f}, 1.0f, false},
      {"beyond the ground", {500, 0, -96.7f}, 4.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GroundQuery query;
    query.point = c.point;
    query.searchOffset = c.searchOffset;
    ASSERT_EQ(treeGround.Find(query), c.found);
    if (!c.found) {
      EXPECT_EQ(query.hint, -1);
      continue;
    }
    EXPECT_NEAR(query.height, Tilted(c.point.x, c.point.z), 1e-3);
    EXPECT_NEAR(query.normal.x, -kSlope, 1e-3);
    EXPECT_FLOAT_EQ(query.grip, 1.0f);
    // The polygon found is the hint of the next query nearby.
    const std::int32_t found = query.hint;
    GroundQuery next;
    next.point = c.point + Vector3{0.01f, 0.0f, 0.01f};
    next.hint = found;
    ASSERT_TRUE(treeGround.Find(next));
    EXPECT_EQ(next.hint, found);
  }
}

}  // namespace
