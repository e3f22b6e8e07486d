#pragma once
// GroundLattice: the ground under a tyre as sixteen points, a 4 x 4 lattice
// aligned to a world grid (so successive steps query the same points), each
// with the height-tree polygon found there, and the 18 triangles they span.
#include <array>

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
  // the four cell corners first (the first from hint, which then becomes
  // that corner's polygon), then the sixteen points. Heights include the
  // bumps of each point's material, the first corner's from sines. c is
  // the wheel centre.
  void Find(const HeightTree& tree, const Vector3d& c, const Vector3d& search, double spacing,
            const HatPolygon*& hint, BumpSineCache& sines);
  // The polygon under the contact point q, from point 5's; failing that
  // the polygon of point 6, 7 or 8, then of any point; null when the
  // lattice found none.
  const HatPolygon* ContactPolygon(const HeightTree& tree, const Vector3d& q, const Vector3d& c) const;

  std::array<Vector3d, kPoints> points;
  std::array<const HatPolygon*, kPoints> polygons{};
};
