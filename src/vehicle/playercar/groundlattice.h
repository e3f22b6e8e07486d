#pragma once
// GroundLattice: the ground under a tyre as sixteen points, a 4 x 4 lattice
// aligned to a world grid (so successive steps query the same points), each
// with the height-tree polygon found there, and the 18 triangles they span.
#include <array>
#include <cstddef>
#include <cstdint>

#include "physics/vector3d.h"

class HatPolygon;
class HeightTree;

// The bump sines of one lattice's rows and columns, kept by the wheel so
// that a lattice that has not moved reuses them (the same numbers).
struct BumpSineCache {
  double frequency = 0.0;
  double x0 = 0.0;
  double z0 = 0.0;
  double spacing = 0.0;
  bool valid = false;
  std::array<double, 4> x{};
  std::array<double, 4> z{};
};

struct LatticeHeightCache;

struct GroundLattice {
  static constexpr int kSide = 4;
  static constexpr int kPoints = kSide * kSide;
  static constexpr int kTriangleCount = 18;
  // Lookups are made this far above the wheel centre.
  static constexpr double kQueryLift = 0.1;
  // A point without ground lies this far below the query height.
  static constexpr double kNoGroundDrop = 100.0;
  // The triangles of the 3 x 3 squares, each split from (i+1, j) to
  // (i, j+1); lattice index 4 j + i. The central square's two are
  // kCentralFirst and kCentralSecond.
  static constexpr int kTriangles[kTriangleCount][3] = {
      {1, 4, 0},  {5, 4, 1},   {5, 2, 1},   {5, 4, 8},    {6, 2, 3},    {6, 7, 3},
      {5, 6, 2},  {9, 5, 8},   {5, 6, 9},   {6, 10, 9},   {6, 10, 7},   {9, 10, 13},
      {9, 8, 12}, {9, 13, 12}, {10, 11, 7}, {10, 14, 13}, {10, 11, 14}, {11, 14, 15},
  };
  static constexpr int kCentralFirst = 8;
  static constexpr int kCentralSecond = 9;

  // Looks up the lattice of spacing d whose cell (3 d wide) holds search:
  // the first cell corner from hint (which then becomes that corner's
  // polygon), then the sixteen points, the other corners only where a
  // point's neighbours miss. Heights include the
  // bumps of each point's material, the first corner's from sines; known
  // keeps the points' polygons and heights for the next step. c is the
  // wheel centre.
  void Find(const HeightTree& tree, const Vector3d& c, const Vector3d& search, double spacing,
            const HatPolygon*& hint, BumpSineCache& sines, LatticeHeightCache& known);
  // The polygon under the contact point q, from point 5's; failing that
  // the polygon of point 6, 7 or 8, then of any point; null when the
  // lattice found none.
  const HatPolygon* ContactPolygon(const HeightTree& tree, const Vector3d& q, const Vector3d& c) const;

  std::array<Vector3d, kPoints> points;
  std::array<const HatPolygon*, kPoints> polygons{};
};

// The ground heights found at the points of one lattice, kept by the wheel:
// while the lattice stays in place over the same tree, a point's polygon
// found last step has the same height there and needs no second
// evaluation (only the comparison with the new query height).
struct LatticeHeightCache {
  const HeightTree* tree = nullptr;
  const HatPolygon* treePolygons = nullptr;
  std::size_t treePolygonCount = 0;
  std::int32_t treeDigest = -1;
  double x0 = 0.0;
  double z0 = 0.0;
  double spacing = 0.0;
  // Per point: the polygon found there (it holds the point) and its height.
  std::array<const HatPolygon*, GroundLattice::kPoints> polygons{};
  std::array<double, GroundLattice::kPoints> heights{};
};
