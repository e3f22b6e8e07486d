// Preparing scene instances as collision objects: recentring a loose
// object's origin without moving its vertices in the world, and the sphere
// and slab bounds of a static instance.
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "collisionobjectsfixture.h"
#include "engine/instances/instancepose.h"
#include "engine/meshes/meshops.h"
#include "world/objects/instancebox.h"
#include "world/objects/instancemeshops.h"

namespace {

// Loads instances from generated meshes, runs the collision preparation on them and compares the
// geometry with values worked out beforehand. The vertex helper reads mesh-local positions from an
// instance's first mesh, so the recentring test calls it before and after the change and adds the
// instance position to compare places in the world. The bounds test builds a disc whose centre,
// radius and extent along z are known and checks the computed sphere and slabs against them.
std::vector<Vector3> Vertices(Instance& instance) {
  std::vector<Vector3> vertices;
  Mesh& mesh = *instance.meshes.front();
  for (std::int32_t n = 0; n < GetMeshVertexTotal(mesh); ++n) {
    Vector3 p;
    GetMeshVertexPosition(mesh, n, &p.x, &p.y, &p.z);
    vertices.push_back(p);
  }
  return vertices;
}

TEST_F(CollisionObjectsTest, RecentringMovesTheOriginButNotTheVertices) {
  WriteConeMesh();
  Scene* scene = Load(Moveable("CONE1", "cone.kvm", "(10,2,-4)"));
  ASSERT_NE(scene, nullptr);
  Instance& cone = *FindInstance(*scene, "CONE1");
  const std::vector<Vector3> before = Vertices(cone);
  Vector3 centroid;
  for (const Vector3& v : before) centroid += v;
  centroid *= 1.0f / static_cast<float>(before.size());
  // The new origin is a blend, 30 percent mean of the vertices and 70 percent centre of the
  // bounding box. It has to be worked out before the call below, which rewrites the vertices it is
  // derived from.
  const Vector3 expected = centroid * 0.3f + InstanceBoundingBox(cone).Centre() * 0.7f;

  RecentreInstance(cone, CollisionObject::kCone);
  Vector3 origin;
  GetInstancePosition(cone, &origin.x, &origin.y, &origin.z);
  EXPECT_NEAR(origin.x, 10.0f + expected.x, 1e-5f);
  EXPECT_NEAR(origin.y, 2.0f + expected.y, 1e-5f);
  EXPECT_NEAR(origin.z, -4.0f + expected.z, 1e-5f);
  const std::vector<Vector3> after = Vertices(cone);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t k = 0; k < after.size(); ++k) {
    // A local vertex plus the new origin, less the old position, is back in the old local frame.
    // If the origin rises from 2 to 2.2, every local y must drop by 0.2 for this to match.
    const Vector3 moved = after[k] + origin - Vector3{10, 2, -4};
    EXPECT_NEAR(moved.x, before[k].x, 1e-5f) << k;
    EXPECT_NEAR(moved.y, before[k].y, 1e-5f) << k;
    EXPECT_NEAR(moved.z, before[k].z, 1e-5f) << k;
  }
}

TEST_F(CollisionObjectsTest, StaticBoundsFindTheSmallestSphereAndTheSlabs) {
  // A flat disc of radius 5 round (100, 0, 50): 30 triangles, 90 vertices.
  std::vector<Face> faces;
  const Vector3 centre{100, 0, 50};
  for (int k = 0; k < 30; ++k) {
    const double a = 2 * std::numbers::pi * k / 30, b = 2 * std::numbers::pi * (k + 1) / 30;
    faces.push_back(Facing(centre, centre + Vector3{5 * static_cast<float>(std::cos(a)), 0, 5 * static_cast<float>(std::sin(a))},
                           centre + Vector3{5 * static_cast<float>(std::cos(b)), 0, 5 * static_cast<float>(std::sin(b))}));
  }
  WriteMesh("disc.kvm", faces);
  Scene* scene = Load(InstanceBlock("DISC", "disc.kvm COLLTARGET=TRUE"));
  ASSERT_NE(scene, nullptr);
  Instance& disc = *FindInstance(*scene, "DISC");
  Vector3 found;
  float radius = 0.0f;
  std::unique_ptr<std::array<float, 12>> slabs;
  ComputeInstanceBounds(disc, found, radius, &slabs);
  // The 30 rim points come in opposite pairs 10 apart, so no sphere smaller than radius 5 can hold
  // them.
  EXPECT_NEAR(radius, 5.0f, 0.1f);
  EXPECT_NEAR(found.x, 100.0f, 0.2f);
  EXPECT_NEAR(found.z, 50.0f, 0.2f);
  ASSERT_NE(slabs, nullptr);
  // The first pair is the lowest and highest z, nominally 50 - 5 and 50 + 5. Rim points stand at
  // multiples of 12 degrees and miss 90, so the real extreme is 5 * sin(84 degrees) = 4.973, which
  // the tolerance of 0.05 must let through.
  EXPECT_NEAR((*slabs)[0], 45.0f, 0.05f);  // along z
  EXPECT_NEAR((*slabs)[1], 55.0f, 0.05f);
}

}  // namespace
