// The face grid against the sphere test it stands in for: every face the
// test takes is among those the grid hands out, in the mesh's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/collision/facegrid.h"
#include "engine/meshes/mesh.h"

namespace {

MeshFace Face(Vector3 centre, float radius) {
  MeshFace face;
  face.centre = centre;
  face.radius = radius;
  return face;
}

// The collision test's own rule: a face is looked at unless the spheres are
// plainly apart (so a NaN distance is looked at too).
bool Reaches(const MeshFace& face, const Vector3& c, float radius) {
  const float reach = radius + face.radius;
  return !(reach * reach < (c - face.centre).LengthSquared());
}

// Walls along a loop some 300 m across, in short faces, with a few large and
// a few broken ones among them.
std::vector<MeshFace> Walls() {
  std::vector<MeshFace> faces;
  std::mt19937 random(41);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int i = 0; i < 600; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / 600.0f;
    const float r = 140.0f + 10.0f * unit(random);
    faces.push_back(Face({r * std::cos(a) + 160.0f, 3.0f * unit(random), r * std::sin(a) - 20.0f}, 0.5f + 3.0f * unit(random)));
  }
  faces.push_back(Face({160.0f, 0.0f, -20.0f}, 60.0f));
  faces.push_back(Face({-5000.0f, 0.0f, 0.0f}, 4000.0f));
  faces.push_back(Face({std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f}, 1.0f));
  faces.push_back(Face({10.0f, 0.0f, 10.0f}, std::numeric_limits<float>::infinity()));
  faces.push_back(Face({100.0f, 0.0f, 100.0f}, -30.0f));  // reaches 30 m beyond the sphere's own radius
  faces.push_back(Face({3e20f, 0.0f, -3e20f}, 2.0f));
  return faces;
}

TEST(FaceGridTest, HandsOutEveryFaceTheSphereTestTakesInOrder) {
  const std::vector<MeshFace> faces = Walls();
  const FaceGrid grid(faces);
  ASSERT_TRUE(grid.Files(faces));

  std::vector<std::pair<Vector3, float>> spheres;
  std::mt19937 random(7);
  std::uniform_real_distribution<float> span(-250.0f, 550.0f);
  for (int i = 0; i < 3000; ++i) spheres.push_back({{span(random), 1.0f, span(random) - 150.0f}, 2.8f});
  // Spheres just touching a face (the boundary of the test), in each direction.
  for (std::size_t f = 0; f < 600; f += 37)
    for (const float dx : {-1.0f, 1.0f})
      spheres.push_back({{faces[f].centre.x + dx * (faces[f].radius + 2.8f), faces[f].centre.y, faces[f].centre.z}, 2.8f});
  spheres.push_back({{1e30f, 0.0f, -1e30f}, 3.0f});
  spheres.push_back({{3e20f, 0.0f, -3e20f}, 1.0f});
  spheres.push_back({{3e38f, 0.0f, 3e38f}, 3e38f});
  spheres.push_back({{0.0f, 0.0f, 0.0f}, 0.0f});

  std::size_t handedOut = 0;
  std::vector<std::uint32_t> near;
  for (const auto& [c, radius] : spheres) {
    grid.Near(c, radius, near);
    ASSERT_TRUE(std::is_sorted(near.begin(), near.end()));
    ASSERT_EQ(std::adjacent_find(near.begin(), near.end()), near.end());
    for (std::uint32_t f = 0; f < faces.size(); ++f) {
      if (!Reaches(faces[f], c, radius)) continue;
      ASSERT_TRUE(std::binary_search(near.begin(), near.end(), f))
          << "face " << f << " missed from (" << c.x << ", " << c.z << ")";
    }
    handedOut += near.size();
  }
  // What makes it pay: a car-sized sphere gets a few faces, not the wall.
  EXPECT_LT(handedOut, spheres.size() * 40);
}

TEST(FaceGridTest, ACentreOrRadiusOutsideTheGridsReckoningGetsEveryFace) {
  const std::vector<MeshFace> faces = Walls();
  const FaceGrid grid(faces);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::pair<Vector3, float> cases[] = {
      {{nan, 0.0f, 0.0f}, 2.0f}, {{0.0f, nan, 0.0f}, 2.0f}, {{0.0f, 0.0f, inf}, 2.0f},
      {{0.0f, 0.0f, 0.0f}, inf}, {{0.0f, 0.0f, 0.0f}, nan},   {{0.0f, 0.0f, 0.0f}, -5.0f}};
  std::vector<std::uint32_t> near;
  for (const auto& [c, radius] : cases) {
    grid.Near(c, radius, near);
    EXPECT_EQ(near.size(), faces.size());
  }
  const std::vector<MeshFace> none;
  const FaceGrid empty(none);
  empty.Near({1.0f, 2.0f, 3.0f}, 5.0f, near);
  EXPECT_TRUE(near.empty());
  EXPECT_FALSE(empty.Files(faces));
}

}  // namespace
