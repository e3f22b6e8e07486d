#pragma once
// A vertex of the ground mesh, shared by the triangles meeting at its
// position. A fine mesh holds a great many of them at once, so the record is
// kept small: the quadtree over a mesh's vertices lives beside them
// (vertexquadtree.h).
#include <cstdint>
#include <vector>

#include "world/ground/groundpoint.h"

struct MeshTriangle;

struct MeshVertex {
  // How many of the triangles using a vertex it lists.
  static constexpr int kListSize = 11;

  float x = 0.0f;
  float z = 0.0f;
  double height = 0.0;
  // The height after smoothing, which the surface fits use; equal to height
  // when the vertex is made.
  double adjusted = 0.0;
  // Triangles using the vertex (may exceed kListSize).
  std::int32_t useCount = 0;
  // The first kListSize of them, as indices into the mesh's triangle array.
  std::int32_t triangles[kListSize] = {};
  // Number given when the vertices are written out; -1 until then.
  std::int32_t index = -1;

  GroundPoint Position() const { return {x, height, z}; }
  GroundPoint AdjustedPosition() const { return {x, adjusted, z}; }
  std::int32_t ListedCount() const { return useCount < kListSize ? useCount : kListSize; }

  // Sets the adjusted height to take out the creases around the vertex
  // between neighbouring faces of one smoothing group: each pair of faces
  // across an edge from this vertex lifts (valley) or lowers (ridge) it by
  // half the gap to the straight line over the edge, fading out as the two
  // slopes differ by up to 0.15 rad; at most 2.5 cm in all. Only vertices
  // used by 2 to kListSize triangles are bent; faces steeper than about 45
  // degrees take no part. Reads unadjusted heights only.
  void Bend(const std::vector<MeshTriangle>& meshTriangles);
};

static_assert(sizeof(MeshVertex) == 80, "two floats, two doubles, thirteen counts and indices, padded to 8");
