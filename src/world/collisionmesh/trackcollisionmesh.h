#pragma once
// The track's static collision geometry as one bounding-volume tree, for the
// alternate car-against-track collision: every face of every collision-target
// instance that does not move, less the timing lines and the pit doors, so
// that cars pass through those. Shared corners are stored once. The
// program's one mesh is reached by Linked<TrackCollisionMesh>() (the plain
// form is an empty mesh); the terrain's ground builds and frees it.
#include <cstddef>
#include <vector>

#include "foundation/engine/scenerecords.h"
#include "physics/boundingtree.h"
#include "physics/vector3d.h"

struct Instance;

class TrackCollisionMesh {
 public:
  TrackCollisionMesh() = default;
  TrackCollisionMesh(const TrackCollisionMesh&) = delete;
  TrackCollisionMesh& operator=(const TrackCollisionMesh&) = delete;

  // Replaces the content with the mesh and tree of the scene's qualifying
  // instances (scene order, all their meshes and faces). A scene without
  // such faces leaves no tree.
  void Build(const Scene& scene);
  // Frees the tree, the vertices and the corners.
  void Free();
  // Frees only the tree.
  void FreeTree() { tree_.Free(); }

  const BoundingTree& Tree() const { return tree_; }
  bool HasTree() const { return !tree_.Empty(); }
  // The unique corner positions, in the order they were first met.
  const std::vector<Vector3d>& Vertices() const { return vertices_; }
  // Three per triangle, into Vertices().
  const std::vector<const Vector3d*>& Corners() const { return corners_; }
  std::size_t TriangleCount() const { return corners_.size() / 3; }

  // True for an instance whose faces go into the mesh: a collision target,
  // not moveable, not named "XPITIN", "XPITOUT", "XFINISH", "XSECTOR1" or
  // "XSECTOR2" (any case) and not beginning with "PDOOR" (this case).
  static bool Collides(const Instance& instance);

 private:
  BoundingTree tree_;
  std::vector<Vector3d> vertices_;
  std::vector<const Vector3d*> corners_;
};
