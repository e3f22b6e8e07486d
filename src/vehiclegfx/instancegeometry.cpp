/*
 * Measures an instance by walking the vertices of its highest-ranked meshes, so lower-ranked
 * collision, shadow or distant meshes do not count while a better one exists. The vertex measures
 * share one walk, which finds the top rank first and then hands each vertex of such a mesh to the
 * caller's visitor. Nothing is cached, so every call reads the vertices again.
 */
#include "vehiclegfx/instancegeometry.h"

#include <algorithm>
#include <limits>

#include "engine/instances/instance.h"
#include "engine/instances/instancepose.h"
#include "engine/meshes/meshops.h"

namespace {

// Calls visit(vertex) for every vertex of the instance's top-rank meshes.
template <class Visit>
void ForTopRankVertices(const Instance& instance, Visit visit) {
  const std::int32_t top = TopDetailRank(instance);
  for (const auto& mesh : instance.meshes) {
    if (MeshDetailRank(*mesh) != top) continue;
    const std::int32_t count = GetMeshVertexTotal(*mesh);
    for (std::int32_t n = 0; n < count; ++n) {
      Vector3 p;
      GetMeshVertexPosition(*mesh, n, &p.x, &p.y, &p.z);
      visit(p);
    }
  }
}

}  // namespace

// A plain mesh with no near distance ranks 1 + 1 + 2 = 4; flagged as a shadow object it ranks 2.
std::int32_t MeshDetailRank(const Mesh& mesh) {
  std::int32_t rank = mesh.lodIn != 0.0f ? 0 : 1;
  if ((mesh.flags & Mesh::kCollTarget) == 0) rank += 1;
  if ((mesh.flags & Mesh::kShadowObject) == 0) rank += 2;
  return rank;
}

std::int32_t TopDetailRank(const Instance& instance) {
  std::int32_t top = 0;
  for (const auto& mesh : instance.meshes) top = std::max(top, MeshDetailRank(*mesh));
  return top;
}

void InstanceBoundingBox(const Instance& instance, Vector3& min, Vector3& max) {
  constexpr float kBig = std::numeric_limits<float>::max();
  min = {kBig, kBig, kBig};
  max = {-kBig, -kBig, -kBig};
  ForTopRankVertices(instance, [&](const Vector3& p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  });
}

void ExtendBounds(const Instance& instance, Vector3& min, Vector3& max) {
  Vector3 low, high, at;
  InstanceBoundingBox(instance, low, high);
  // Without vertices the box comes back inverted, low above high, and the caller's bounds stay as
  // they were.
  if (low.x > high.x) return;
  // Only the position is added; the instance's rotation is not applied to the box.
  GetInstancePosition(instance, &at.x, &at.y, &at.z);
  low += at;
  high += at;
  min = {std::min(min.x, low.x), std::min(min.y, low.y), std::min(min.z, low.z)};
  max = {std::max(max.x, high.x), std::max(max.y, high.y), std::max(max.z, high.z)};
}

void FurthestVertex(const Instance& instance, const Vector3& direction, Vector3& result) {
  result = {};
  float best = 0.0f;
  ForTopRankVertices(instance, [&](const Vector3& p) {
    const float along = p.Dot(direction);
    // Of equally far vertices the first is kept, and those at or behind the origin never pass, as
    // best starts at 0.
    if (along <= best) return;
    best = along;
    result = p;
  });
}

double MaxVertexRadiusSquared(const Instance& instance) {
  double best = -std::numeric_limits<double>::max();
  ForTopRankVertices(instance, [&](const Vector3& p) {
    best = std::max(best, static_cast<double>(p.x) * p.x + static_cast<double>(p.y) * p.y +
                              static_cast<double>(p.z) * p.z);
  });
  return best;
}
