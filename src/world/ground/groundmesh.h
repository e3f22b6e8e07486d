#pragma once
// The ground of a track as a triangle mesh on its way to the height tree:
// triangles with shared corner and edge-midpoint vertices (two quadtrees),
// gathered from the scene, smoothed and refined (meshrefine.h), then cleaned
// of degenerate triangles and flagged where footprints overlap.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/ground/groundpoint.h"
#include "world/ground/meshtriangle.h"
#include "world/ground/meshvertex.h"
#include "world/ground/vertexpool.h"
#include "world/ground/vertexset.h"

class GroundMesh {
 public:
  // The triangle array grows by this many records at a time.
  static constexpr std::int32_t kGrowth = 8192;
  // Edges longer than this (squared, m^2) are split by AddSplitTriangle.
  static constexpr double kMaxEdgeSquared = 22500.0;

  GroundMesh() = default;
  // An empty mesh with room for that many triangles (and the corners and
  // midpoints a large mesh has with them).
  explicit GroundMesh(std::int32_t capacity);
  // An empty mesh with room for that many triangles, corners and midpoints.
  GroundMesh(std::int32_t capacity, std::size_t corners, std::size_t midpoints);
  // Moving hands over the triangles, both trees and their vertices; the
  // source is left empty.
  GroundMesh(GroundMesh&& other) noexcept;
  GroundMesh& operator=(GroundMesh&& other) noexcept;
  GroundMesh(const GroundMesh&) = delete;
  GroundMesh& operator=(const GroundMesh&) = delete;

  // Appends a triangle through the three corners: corners are found or made
  // in the corner tree; an edge shared with a triangle already listed by both
  // its corners shares that triangle's midpoint, other midpoints are found or
  // made in the midpoint tree. With midHeights (edges 01, 12, 20), the three
  // midpoints' adjusted heights are set to them.
  void AddTriangle(const GroundPoint& p0, const GroundPoint& p1, const GroundPoint& p2, TriangleSpec spec,
                   const double* midHeights = nullptr);
  // Adds the triangle, halving its longest edge (three-dimensional length)
  // again and again until no edge is longer than 150 m.
  void AddSplitTriangle(const GroundPoint& p0, const GroundPoint& p1, const GroundPoint& p2, TriangleSpec spec);

  // Bends every vertex (MeshVertex::Bend), then puts each midpoint halfway
  // between its own bent height and the straight line between its bent
  // corners. Corners keep their bent heights.
  void Smooth();
  // Removes every triangle two of whose corners share x and z; the last
  // triangle takes the place of a removed one.
  void RemoveDegenerate();
  // Sets the overlap flag of the triangles whose footprints (x, z) overlap
  // another's, clears it on the others: a corner lies more than 1 mm inside
  // the other triangle, or two edges cross more than 1 mm from their ends.
  void FlagOverlaps();
  // Empties the mesh and gives its vertices back.
  void Free();
  // Frees the index that finds vertices by position, the mesh's largest
  // part after its vertices, once every triangle is in: no triangle may be
  // added afterwards.
  void ForgetPositions();

  std::int32_t TriangleCount() const { return static_cast<std::int32_t>(triangles_.size()); }
  std::int32_t Capacity() const { return static_cast<std::int32_t>(triangles_.capacity()); }
  std::vector<MeshTriangle>& Triangles() { return triangles_; }
  const std::vector<MeshTriangle>& Triangles() const { return triangles_; }
  // The roots of the corner and midpoint quadtrees (linked on the first walk
  // after vertices were added, hence the mutable sets).
  VertexQuadtreeRoot CornerRoot() const { return corners_.Root(); }
  VertexQuadtreeRoot MidpointRoot() const { return midpoints_.Root(); }
  const std::vector<MeshVertex*>& CornerVertices() const { return corners_.Vertices(); }
  const std::vector<MeshVertex*>& MidpointVertices() const { return midpoints_.Vertices(); }

 private:
  MeshVertex* SharedMidpoint(const MeshVertex* a, const MeshVertex* b) const;

  std::vector<MeshTriangle> triangles_;
  mutable VertexSet corners_;
  mutable VertexSet midpoints_;
  VertexPool pool_;
};
