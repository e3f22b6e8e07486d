/*
 * Flattens the ground mesh into arrays in two passes: the first stores a number in each visited
 * vertex, the second reads those numbers through the triangles' corners, so the passes cannot be
 * swapped.
 */
#include "world/heightcache/hatgroundfrommesh.h"

#include "world/ground/groundmesh.h"

void HatGroundFromMesh(GroundMesh& mesh, HatGround& ground) {
  ground.vertices.clear();
  ground.triangles.clear();
  VisitVertices(mesh.CornerRoot(), [&ground](MeshVertex& vertex) {
    vertex.index = static_cast<std::int32_t>(ground.vertices.size());
    // Pushed right after numbering, so the index equals the vertex's position.
    ground.vertices.push_back({vertex.x, vertex.adjusted, vertex.z});
  });
  ground.triangles.reserve(mesh.Triangles().size());
  for (const MeshTriangle& triangle : mesh.Triangles()) {
    HatTriangle& out = ground.triangles.emplace_back();
    for (int k = 0; k < 3; ++k) {
      out.corners[static_cast<std::size_t>(k)] = triangle.Corner(k)->index;
      out.midHeights[static_cast<std::size_t>(k)] = triangle.Midpoint(k)->adjusted;
    }
    out.overlap = triangle.overlap;
    out.material = triangle.material;
  }
}
