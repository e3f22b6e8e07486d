/*
 * Edits the vertices of an instance's meshes in place and works out a tight sphere and slab bounds
 * for its first mesh. Moving, scaling and recentring share one vertex loop that also renews the
 * mesh bounds. The sphere search starts from the mesh's stored centre and radius, so those have to
 * be up to date before the bounds are computed.
 */
#include "world/objects/instancemeshops.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/instances/instance.h"
#include "engine/instances/instancepose.h"
#include "engine/meshes/meshops.h"
#include "world/objects/instancebox.h"

namespace {

constexpr std::int32_t kSign = 2;
constexpr std::size_t kSlabMinimumVertices = 76;
constexpr int kSearchRounds = 25;

template <class Change>
void ChangeVertices(Instance& instance, Change change) {
  for (const std::unique_ptr<Mesh>& mesh : instance.meshes) {
    const std::int32_t count = GetMeshVertexTotal(*mesh);
    for (std::int32_t n = 0; n < count; ++n) {
      Vector3 p;
      GetMeshVertexPosition(*mesh, n, &p.x, &p.y, &p.z);
      change(p);
      SetMeshVertexPosition(*mesh, n, &p.x, &p.y, &p.z);
    }
    // The stored bounds still describe the old vertices here, so both kinds are computed anew once
    // the whole mesh has changed.
    ComputeMeshFaceBounds(*mesh);
    ComputeMeshBounds(*mesh, true);
  }
}

std::vector<Vector3> FirstMeshVertices(Instance& instance) {
  std::vector<Vector3> vertices;
  if (instance.meshes.empty()) return vertices;
  Mesh& mesh = *instance.meshes.front();
  vertices.resize(static_cast<std::size_t>(GetMeshVertexTotal(mesh)));
  for (std::size_t n = 0; n < vertices.size(); ++n)
    GetMeshVertexPosition(mesh, static_cast<std::int32_t>(n), &vertices[n].x, &vertices[n].y, &vertices[n].z);
  return vertices;
}

// Compares squared distances and takes a single root at the end; an empty list gives 0.
float FarthestDistance(const Vector3& from, const std::vector<Vector3>& vertices) {
  float farthest = 0.0f;
  for (const Vector3& v : vertices) farthest = std::max(farthest, (v - from).LengthSquared());
  return std::sqrt(farthest);
}

}  // namespace

void TranslateInstanceMeshes(Instance& instance, const Vector3& offset) {
  ChangeVertices(instance, [&](Vector3& p) { p -= offset; });
}

void ScaleInstanceMeshes(Instance& instance, const Vector3& scale) {
  ChangeVertices(instance, [&](Vector3& p) { p = {p.x * scale.x, p.y * scale.y, p.z * scale.z}; });
}

void RecentreInstance(Instance& instance, std::int32_t kind) {
  const InstanceBox box = InstanceBoundingBox(instance);
  if (box.Empty()) return;
  Vector3 centroid;
  const std::vector<Vector3> vertices = FirstMeshVertices(instance);
  for (const Vector3& v : vertices) centroid += v;
  if (!vertices.empty()) centroid *= 1.0f / static_cast<float>(vertices.size());
  // The weight m belongs to the box centre and 1 - m to the centroid. With the centroid at height
  // 1 and the box centre at 2, a sign gets its origin at 1.35 and another kind at 1.7.
  const float m = kind == kSign ? 0.35f : 0.7f;
  const Vector3 centre = centroid * (1.0f - m) + box.Centre() * m;
  Vector3 position;
  GetInstancePosition(instance, &position.x, &position.y, &position.z);
  // The position gains what the vertices lose in the next call, so the two must stay paired. The
  // offset is added without rotation, which holds while the instance's axes are those of the
  // world.
  SetInstancePosition(instance, position.x + centre.x, position.y + centre.y, position.z + centre.z);
  TranslateInstanceMeshes(instance, centre);
}

void ComputeInstanceBounds(Instance& instance, Vector3& centre, float& radius,
                           std::unique_ptr<std::array<float, 12>>* slabs) {
  const std::vector<Vector3> vertices = FirstMeshVertices(instance);
  if (slabs != nullptr) {
    slabs->reset();
    if (vertices.size() >= kSlabMinimumVertices) {
      auto bounds = std::make_unique<std::array<float, 12>>();
      for (std::size_t d = 0; d < 6; ++d) {
        // Each direction keeps the lowest and highest dot product with a vertex, stored as a pair
        // at 2d and 2d + 1.
        float low = std::numeric_limits<float>::max();
        float high = -std::numeric_limits<float>::max();
        for (const Vector3& v : vertices) {
          const float g = v.x * kSlabDirections[d][0] + v.y * kSlabDirections[d][1] + v.z * kSlabDirections[d][2];
          low = std::min(low, g);
          high = std::max(high, g);
        }
        (*bounds)[2 * d] = low;
        (*bounds)[2 * d + 1] = high;
      }
      *slabs = std::move(bounds);
    }
  }
  if (instance.meshes.empty()) {
    centre = {};
    radius = 0.0f;
    return;
  }
  const Mesh& mesh = *instance.meshes.front();
  // A 3 x 3 x 3 lattice around the best point so far; each step moves to
  // its best point until the middle one wins. Scores of lattice points
  // that stay under the moved lattice are kept.
  Vector3 best = mesh.centre;
  // One step is 2% of the mesh radius, so 25 rounds can shift the centre by at most half the
  // radius along each axis. A score of -1 means not yet computed, as a distance is never negative.
  const float step = 0.02f * mesh.radius;
  std::array<float, 27> scores;
  scores.fill(-1.0f);
  for (int round = 0; round < kSearchRounds; ++round) {
    for (std::size_t k = 0; k < 27; ++k) {
      const Vector3 point = best + Vector3{static_cast<float>(static_cast<int>(k % 3) - 1),
                                           static_cast<float>(static_cast<int>(k / 3 % 3) - 1),
                                           static_cast<float>(static_cast<int>(k / 9) - 1)} * step;
      if (scores[k] < 0.0f) scores[k] = FarthestDistance(point, vertices);
    }
    // Lowest score wins; on a tie the first in lattice order (x fastest).
    std::size_t bestIndex = 0;
    for (std::size_t k = 1; k < 27; ++k)
      if (scores[k] < scores[bestIndex]) bestIndex = k;
    // This is the score of the point the lattice is about to move to, so radius and centre still
    // match when the rounds run out.
    radius = scores[bestIndex];
    if (bestIndex == 13) {
      centre = best;
      return;
    }
    const int dx = static_cast<int>(bestIndex % 3) - 1;
    const int dy = static_cast<int>(bestIndex / 3 % 3) - 1;
    const int dz = static_cast<int>(bestIndex / 9) - 1;
    best += Vector3{static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(dz)} * step;
    std::array<float, 27> moved;
    moved.fill(-1.0f);
    // Carries each score to its index in the moved lattice. If point 14 won (dx = 1), the new
    // middle 13 takes the old score 14; 18 scores are kept and the 9 that fall outside are
    // computed next round.
    for (std::size_t k = 0; k < 27; ++k) {
      const int x = static_cast<int>(k % 3) + dx;
      const int y = static_cast<int>(k / 3 % 3) + dy;
      const int z = static_cast<int>(k / 9) + dz;
      if (x < 0 || x > 2 || y < 0 || y > 2 || z < 0 || z > 2) continue;
      moved[k] = scores[static_cast<std::size_t>(x + 3 * y + 9 * z)];
    }
    scores = moved;
  }
  centre = best;
}
