#pragma once
// Small ground meshes for the preparation tests: triangles put in facing up
// (the corner order the ground collection takes), valleys and fans.
#include <cmath>
#include <functional>
#include <vector>

#include "world/ground/groundmesh.h"

// The first vertex of the tree at (x, z) in preorder, or null.
inline MeshVertex* VertexAt(const VertexQuadtreeRoot& root, float x, float z) {
  MeshVertex* found = nullptr;
  VisitVertices(root, [&](MeshVertex& v) {
    if (v.x == x && v.z == z && found == nullptr) found = &v;
  });
  return found;
}
inline MeshVertex* CornerAt(const GroundMesh& mesh, float x, float z) { return VertexAt(mesh.CornerRoot(), x, z); }

// Adds the triangle with its corners ordered so that (p0 - p1) x (p2 - p1)
// points up.
inline void AddUp(GroundMesh& mesh, GroundPoint a, GroundPoint b, GroundPoint c, TriangleSpec spec = {}) {
  const double ny = (static_cast<double>(a.z) - b.z) * (static_cast<double>(c.x) - b.x) -
                    (static_cast<double>(a.x) - b.x) * (static_cast<double>(c.z) - b.z);
  if (ny >= 0.0) {
    mesh.AddTriangle(a, b, c, spec);
  } else {
    mesh.AddTriangle(a, c, b, spec);
  }
}

using HeightField = std::function<double(double x, double z)>;

// A square grid of cells of width `cell` from -half to +half cells in x and
// z, two triangles a cell; spec(x) gives the material information of the
// cell by its centre x.
inline void AddGrid(GroundMesh& mesh, int half, float cell, const HeightField& height,
                    const std::function<TriangleSpec(double x)>& spec) {
  const auto at = [&](int i, int j) {
    const float x = static_cast<float>(i) * cell, z = static_cast<float>(j) * cell;
    return GroundPoint{x, height(x, z), z};
  };
  for (int i = -half; i < half; ++i) {
    for (int j = -half; j < half; ++j) {
      const TriangleSpec s = spec((i + 0.5) * cell);
      AddUp(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1), s);
      AddUp(mesh, at(i, j), at(i + 1, j + 1), at(i, j + 1), s);
    }
  }
}

// n triangles around the origin, their outer corners on a circle of the
// radius, heights from the field.
inline void AddFan(GroundMesh& mesh, int n, double radius, const HeightField& height) {
  const double pi = std::acos(-1.0);
  const auto rim = [&](int k) {
    const double angle = 2.0 * pi * k / n + 0.1;
    const auto x = static_cast<float>(radius * std::cos(angle)), z = static_cast<float>(radius * std::sin(angle));
    return GroundPoint{x, height(x, z), z};
  };
  for (int k = 0; k < n; ++k) AddUp(mesh, {0.0f, height(0, 0), 0.0f}, rim(k), rim((k + 1) % n));
}
