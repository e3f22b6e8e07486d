/*
 * Turns a scene's static collision faces into shared vertices, corner pointers and a bounding
 * tree. Build walks the faces twice through ForEachFace, first to count them and then to number
 * their corners, with Collides as the filter both times. The triangles handed to the tree point
 * into vertices_, so that vector must not be resized while the tree uses them.
 */
#include "world/collisionmesh/trackcollisionmesh.h"

#include <cstring>

#include "engine/instances/instanceops.h"
#include "engine/meshes/meshops.h"
#include "engine/scenes/triggerpanels.h"
#include "foundation/text/textutil.h"
#include "world/collisionmesh/vertextree.h"

namespace {

// Pit doors open for the cars: instances whose names begin with this.
constexpr char kPitDoorPrefix[] = "PDOOR";

Vector3d Widen(const Vector3& v) { return {v.x, v.y, v.z}; }

// Calls take(mesh, face) for every face of every qualifying instance, in
// scene order.
template <class Take>
void ForEachFace(const Scene& scene, Take&& take) {
  const std::int32_t count = GetMeshCount(scene);
  for (std::int32_t n = 0; n < count; ++n) {
    const Instance* instance = GetMesh(scene, n);
    if (instance == nullptr || !TrackCollisionMesh::Collides(*instance)) continue;
    for (const auto& mesh : instance->meshes) {
      const auto faces = static_cast<std::int32_t>(mesh->faces.size());
      for (std::int32_t f = 0; f < faces; ++f) take(*mesh, f);
    }
  }
}

}  // namespace

bool TrackCollisionMesh::Collides(const Instance& instance) {
  if ((instance.flags & Instance::kCollTarget) == 0 || (instance.flags & Instance::kMoveable) != 0) return false;
  if (TriggerPanelIndex(instance.name) >= 0) return false;
  // Compares five characters, leaving out the terminator, so PDOOR1 is excluded while pdoor1 still
  // collides.
  return std::strncmp(instance.name, kPitDoorPrefix, sizeof kPitDoorPrefix - 1) != 0;
}

void TrackCollisionMesh::Build(const Scene& scene) {
  Free();
  std::size_t triangles = 0;
  ForEachFace(scene, [&](const Mesh&, std::int32_t) { ++triangles; });
  // With no faces the mesh stays as Free left it, without a tree.
  if (triangles == 0) return;

  // Each corner's vertex number: the unique positions, numbered in the
  // order they were first met.
  VertexTree tree(3 * triangles);
  std::vector<std::int32_t> cornerVertices;
  cornerVertices.reserve(3 * triangles);
  ForEachFace(scene, [&](const Mesh& mesh, std::int32_t f) {
    Vector3 corner[3];
    GetFaceVertices(mesh, f, &corner[0], &corner[1], &corner[2]);
    for (const Vector3& c : corner) cornerVertices.push_back(tree.Insert(Widen(c)));
  });
  // Sized in full before any address is taken: growth afterwards could move the vertices and leave
  // corners_ dangling. Two triangles sharing an edge give six corners but four vertices.
  vertices_.resize(static_cast<std::size_t>(tree.Count()));
  for (std::int32_t n = 0; n < tree.Count(); ++n) vertices_[static_cast<std::size_t>(n)] = tree[n];
  corners_.resize(cornerVertices.size());
  for (std::size_t k = 0; k < cornerVertices.size(); ++k)
    corners_[k] = &vertices_[static_cast<std::size_t>(cornerVertices[k])];

  std::vector<BoundingPiece> pieces(triangles);
  for (std::size_t t = 0; t < triangles; ++t) {
    pieces[t].kind = BoundingPiece::kTriangle;
    // Triangle 2 takes corners 6, 7 and 8.
    pieces[t].triangle = {corners_[3 * t], corners_[3 * t + 1], corners_[3 * t + 2]};
  }
  tree_.Build(BoundingPiece::Link(pieces));
}

void TrackCollisionMesh::Free() {
  // The tree goes before the vertices its triangles point to.
  tree_.Free();
  vertices_ = {};
  corners_ = {};
}
