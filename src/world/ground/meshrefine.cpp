// Refining the smoothed ground: every triangle is cut into four, the fine
// mesh smoothed again, and each group of four merged back as far as one
// quadratic surface serves it.
//
// The fifteen fine vertices of a work triangle are addressed by quarter
// coordinates (i, j): the point (i P0 + j P1 + (4 - i - j) P2) / 4. Every
// triangle used below has its corners at even coordinates, so its edge
// midpoints are lattice points too.
#include "world/ground/meshrefine.h"

#include <array>
#include <cmath>
#include <utility>

#include "world/heighttree/hatpolygon.h"

namespace {

// Two surfaces agree at a point when they differ by less than this (m).
constexpr double kMergeTolerance = 0.0005;

struct Spot {
  int i, j;
};
constexpr Spot Mid(Spot a, Spot b) { return {(a.i + b.i) / 2, (a.j + b.j) / 2}; }

constexpr Spot kP0{4, 0}, kP1{0, 4}, kP2{0, 0};
constexpr Spot kM01{2, 2}, kM12{0, 2}, kM20{2, 0};

struct Tri {
  Spot c[3];
};

// The four sub-triangles T0..T3 and the big triangle.
constexpr Tri kSub[4] = {{{kP0, kM01, kM20}}, {{kM01, kP1, kM12}}, {{kM20, kM12, kP2}}, {{kM12, kM20, kM01}}};
constexpr Tri kBig{{kP0, kP1, kP2}};
// The two halves of merge class 1, 2 and 3.
constexpr Tri kHalves[3][2] = {{{{kP0, kM01, kP2}}, {{kM01, kP1, kP2}}},
                               {{{kP1, kM12, kP0}}, {{kM12, kP2, kP0}}},
                               {{{kP2, kM20, kP1}}, {{kM20, kP0, kP1}}}};
// The two quarter points of each big edge: the first belongs to T(e), the
// second to T(e + 1 mod 3).
constexpr Spot kQuarter[3][2] = {{{3, 1}, {1, 3}}, {{0, 3}, {0, 1}}, {{1, 0}, {3, 0}}};
// The interior point of T0, T1 and T2 (a midpoint of T3's edges).
constexpr Spot kInterior[3] = {{2, 1}, {1, 2}, {1, 1}};

MeshVertex* At(const FineLattice& lattice, Spot s) { return lattice.at[s.i][s.j]; }

// A trial fit (never lowered by the material's sink) of the triangle on the
// lattice; false when it cannot be fitted.
bool FitOn(const FineLattice& lattice, const Tri& tri, TriangleSpec spec, HatPolygon& surface) {
  std::array<HatCorner, 3> corners;
  std::array<double, 3> mids;
  for (std::size_t k = 0; k < 3; ++k) {
    const MeshVertex& corner = *At(lattice, tri.c[k]);
    corners[k] = {corner.x, corner.adjusted, corner.z};
    mids[k] = At(lattice, Mid(tri.c[k], tri.c[(k + 1) % 3]))->adjusted;
  }
  return surface.Fit(corners, mids, spec.material, false, 0) == 0;
}

bool Agree(const HatPolygon& a, const HatPolygon& b, const MeshVertex& at) {
  const double x = at.x, z = at.z;
  return std::fabs(a.HeightAt(x, z) - b.HeightAt(x, z)) < kMergeTolerance;
}

void AddOn(GroundMesh& output, const FineLattice& lattice, const Tri& tri, TriangleSpec spec) {
  double mids[3];
  for (int k = 0; k < 3; ++k) mids[k] = At(lattice, Mid(tri.c[k], tri.c[(k + 1) % 3]))->adjusted;
  output.AddTriangle(At(lattice, tri.c[0])->AdjustedPosition(), At(lattice, tri.c[1])->AdjustedPosition(),
                     At(lattice, tri.c[2])->AdjustedPosition(), spec, mids);
}

// The lattice of work triangle t, whose sub-triangles are fine triangles
// 4t to 4t + 3.
FineLattice LatticeOf(const GroundMesh& fine, std::size_t t) {
  FineLattice lattice;
  for (int k = 0; k < 4; ++k) {
    const MeshTriangle& sub = fine.Triangles()[4 * t + static_cast<std::size_t>(k)];
    for (int m = 0; m < 3; ++m) {
      const Spot corner = kSub[k].c[m];
      const Spot mid = Mid(corner, kSub[k].c[(m + 1) % 3]);
      lattice.at[corner.i][corner.j] = sub.Corner(m);
      lattice.at[mid.i][mid.j] = sub.Midpoint(m);
    }
  }
  return lattice;
}

}  // namespace

std::int32_t MergeClass(const FineLattice& lattice, TriangleSpec spec) {
  HatPolygon sub[3], unused;
  for (int k = 0; k < 3; ++k)
    if (!FitOn(lattice, kSub[k], spec, sub[k])) return 4;
  if (!FitOn(lattice, kSub[3], spec, unused)) return 4;
  HatPolygon big;
  const bool bigFits = FitOn(lattice, kBig, spec, big);
  bool rough[3];
  int roughCount = 0;
  for (int e = 0; e < 3; ++e) {
    rough[e] = !bigFits || !Agree(big, sub[e], *At(lattice, kQuarter[e][0])) ||
               !Agree(big, sub[(e + 1) % 3], *At(lattice, kQuarter[e][1]));
    roughCount += rough[e] ? 1 : 0;
  }
  if (roughCount >= 2) return 0;
  if (roughCount == 0) {
    bool inside = true;
    for (int k = 0; k < 3; ++k) inside = inside && Agree(big, sub[k], *At(lattice, kInterior[k]));
    if (inside) return 4;
    rough[0] = rough[1] = rough[2] = true;
  }
  for (int e = 0; e < 3; ++e) {
    if (!rough[e]) continue;
    HatPolygon first, second;
    if (FitOn(lattice, kHalves[e][0], spec, first) && FitOn(lattice, kHalves[e][1], spec, second) &&
        Agree(first, sub[e], *At(lattice, kInterior[e])) &&
        Agree(second, sub[(e + 1) % 3], *At(lattice, kInterior[(e + 1) % 3])))
      return e + 1;
  }
  return 0;
}

void RefineMesh(const GroundMesh& work, GroundMesh& output) {
  const std::vector<MeshTriangle>& triangles = work.Triangles();
  GroundMesh fine(4 * work.TriangleCount());
  for (const MeshTriangle& triangle : triangles) {
    GroundPoint p[6];
    for (int k = 0; k < 6; ++k) p[k] = triangle.vertices[k]->AdjustedPosition();
    const TriangleSpec spec = triangle.Spec();
    fine.AddTriangle(p[0], p[1], p[5], spec);
    fine.AddTriangle(p[1], p[2], p[3], spec);
    fine.AddTriangle(p[5], p[3], p[4], spec);
    fine.AddTriangle(p[3], p[5], p[1], spec);
  }
  fine.Smooth();

  std::vector<FineLattice> lattices(triangles.size());
  std::vector<std::int32_t> classes(triangles.size());
  for (std::size_t t = 0; t < triangles.size(); ++t) {
    lattices[t] = LatticeOf(fine, t);
    classes[t] = MergeClass(lattices[t], triangles[t].Spec());
  }
  // Merged edges: the quarter points take the big surface's height, so a
  // neighbour that stays cut meets the merged surface without a step.
  for (std::size_t t = 0; t < triangles.size(); ++t) {
    if (classes[t] == 0) continue;
    HatPolygon big;
    if (!FitOn(lattices[t], kBig, triangles[t].Spec(), big)) continue;
    for (int e = 0; e < 3; ++e) {
      if (classes[t] != 4 && e == classes[t] - 1) continue;
      for (const Spot& quarter : kQuarter[e]) {
        MeshVertex* vertex = At(lattices[t], quarter);
        vertex->adjusted = big.HeightAt(vertex->x, vertex->z);
      }
    }
  }
  for (std::size_t t = 0; t < triangles.size(); ++t) {
    const TriangleSpec spec = triangles[t].Spec();
    const std::int32_t merge = classes[t];
    if (merge == 0) {
      for (const Tri& sub : kSub) AddOn(output, lattices[t], sub, spec);
    } else if (merge == 4) {
      AddOn(output, lattices[t], kBig, spec);
    } else {
      for (const Tri& half : kHalves[merge - 1]) AddOn(output, lattices[t], half, spec);
    }
  }
  fine.Free();
}

void PrepareMesh(std::int32_t mode, GroundMesh& mesh) {
  if (mode == 2) {
    GroundMesh work = std::move(mesh);
    mesh = GroundMesh();
    work.Smooth();
    RefineMesh(work, mesh);
    work.Free();
  } else if (mode == 1) {
    mesh.Smooth();
  }
  mesh.RemoveDegenerate();
  mesh.FlagOverlaps();
}
