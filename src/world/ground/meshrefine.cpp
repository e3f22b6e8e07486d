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

// What the output takes from a fine lattice point once the fine mesh is
// settled: its place and its adjusted height (a copy, so the fine mesh can
// go before the output is made).
struct SettledPoint {
  float x;
  float z;
  double adjusted;
};

// The fifteen settled points of one work triangle, row i holding (i, 0) to
// (i, 4 - i).
class SettledLattice {
 public:
  explicit SettledLattice(const FineLattice& lattice) {
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; i + j <= 4; ++j) {
        const MeshVertex& v = *lattice.at[i][j];
        points_[Index({i, j})] = {v.x, v.z, v.adjusted};
      }
  }
  GroundPoint Position(Spot s) const {
    const SettledPoint& p = points_[Index(s)];
    return {p.x, p.adjusted, p.z};
  }
  double Adjusted(Spot s) const { return points_[Index(s)].adjusted; }

 private:
  static std::size_t Index(Spot s) { return static_cast<std::size_t>(5 * s.i - s.i * (s.i - 1) / 2 + s.j); }
  std::array<SettledPoint, 15> points_;
};

void AddOn(GroundMesh& output, const SettledLattice& lattice, const Tri& tri, TriangleSpec spec) {
  double mids[3];
  for (int k = 0; k < 3; ++k) mids[k] = lattice.Adjusted(Mid(tri.c[k], tri.c[(k + 1) % 3]));
  output.AddTriangle(lattice.Position(tri.c[0]), lattice.Position(tri.c[1]), lattice.Position(tri.c[2]), spec, mids);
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

void RefineMesh(GroundMesh& work, GroundMesh& output) {
  const std::size_t count = work.Triangles().size();
  // The work triangles as the fine mesh takes them (their six adjusted
  // points and their spec), so the work mesh goes before the fine one grows.
  struct WorkTriangle {
    GroundPoint p[6];
    TriangleSpec spec;
  };
  std::vector<WorkTriangle> source(count);
  for (std::size_t t = 0; t < count; ++t) {
    const MeshTriangle& triangle = work.Triangles()[t];
    for (int k = 0; k < 6; ++k) source[t].p[k] = triangle.vertices[k]->AdjustedPosition();
    source[t].spec = triangle.Spec();
  }
  // The fine corners are the work corners and midpoints; the fine midpoints
  // lie two on each work edge and three inside each work triangle. Room for
  // exactly these spares the index its growth at the largest moment.
  const std::size_t workMidpoints = work.MidpointVertices().size();
  const std::size_t fineCorners = work.CornerVertices().size() + workMidpoints;
  work.Free();
  GroundMesh fine(4 * static_cast<std::int32_t>(count), fineCorners, 2 * workMidpoints + 3 * count);
  for (const WorkTriangle& triangle : source) {
    const GroundPoint* p = triangle.p;
    fine.AddTriangle(p[0], p[1], p[5], triangle.spec);
    fine.AddTriangle(p[1], p[2], p[3], triangle.spec);
    fine.AddTriangle(p[5], p[3], p[4], triangle.spec);
    fine.AddTriangle(p[3], p[5], p[1], triangle.spec);
  }
  std::vector<WorkTriangle>().swap(source);
  fine.ForgetPositions();
  fine.Smooth();
  // Each group of four fine triangles carries its work triangle's spec.
  const auto specOf = [&fine](std::size_t t) { return fine.Triangles()[4 * t].Spec(); };

  std::vector<std::int32_t> classes(count);
  for (std::size_t t = 0; t < count; ++t) classes[t] = MergeClass(LatticeOf(fine, t), specOf(t));
  // Merged edges: the quarter points take the big surface's height, so a
  // neighbour that stays cut meets the merged surface without a step.
  for (std::size_t t = 0; t < count; ++t) {
    if (classes[t] == 0) continue;
    const FineLattice lattice = LatticeOf(fine, t);
    HatPolygon big;
    if (!FitOn(lattice, kBig, specOf(t), big)) continue;
    for (int e = 0; e < 3; ++e) {
      if (classes[t] != 4 && e == classes[t] - 1) continue;
      for (const Spot& quarter : kQuarter[e]) {
        MeshVertex* vertex = At(lattice, quarter);
        vertex->adjusted = big.HeightAt(vertex->x, vertex->z);
      }
    }
  }
  std::vector<SettledLattice> settled;
  std::vector<TriangleSpec> specs;
  settled.reserve(count);
  specs.reserve(count);
  for (std::size_t t = 0; t < count; ++t) {
    settled.emplace_back(LatticeOf(fine, t));
    specs.push_back(specOf(t));
  }
  fine.Free();
  for (std::size_t t = 0; t < count; ++t) {
    const std::int32_t merge = classes[t];
    if (merge == 0) {
      for (const Tri& sub : kSub) AddOn(output, settled[t], sub, specs[t]);
    } else if (merge == 4) {
      AddOn(output, settled[t], kBig, specs[t]);
    } else {
      for (const Tri& half : kHalves[merge - 1]) AddOn(output, settled[t], half, specs[t]);
    }
  }
}

void PrepareMesh(std::int32_t mode, GroundMesh& mesh) {
  if (mode == 2) {
    GroundMesh work = std::move(mesh);
    mesh = GroundMesh();
    work.ForgetPositions();
    work.Smooth();
    RefineMesh(work, mesh);
  } else if (mode == 1) {
    mesh.Smooth();
  }
  mesh.RemoveDegenerate();
  mesh.FlagOverlaps();
}
