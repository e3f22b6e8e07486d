#pragma once
// HatPolygon: one ground triangle of the height tree. Its footprint is the
// set of points on the inner side of three edge lines (edges included), and
// its ground height a quadratic surface fitted through its corners and edge
// midpoints. Queries test polygons through Test, the one place a hit is
// accepted.
#include <array>
#include <cmath>
#include <cstdint>

#include "app/heightquery.h"

class TerrainMaterial;
struct Vector3;

// A corner or sample point of the ground: horizontal x, z and its height.
struct HatCorner {
  double x = 0.0;
  double height = 0.0;
  double z = 0.0;
};

class HatPolygon {
 public:
  // a*x + b*z >= c holds inside.
  struct EdgeLine {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
  };

  // The height surface h(x, z) = cxx x^2 + czz z^2 + cxz x z + cx x + cz z + c0.
  double cxx = 0.0;
  double czz = 0.0;
  double cxz = 0.0;
  double cx = 0.0;
  double cz = 0.0;
  double c0 = 0.0;
  // Longest edge first, so most outside points fail the first comparison.
  std::array<EdgeLine, 3> lines{};
  // Null only when the material index was out of range.
  TerrainMaterial* material = nullptr;
  // Set: the footprint overlaps another polygon's; FindPolygon never answers
  // from such a hint.
  std::uint8_t overlap = 0;

  double HeightAt(double x, double z) const { return cxx * x * x + czz * z * z + cxz * x * z + cx * x + cz * z + c0; }

  bool Contains(double x, double z) const {
    for (const EdgeLine& line : lines) {
      if (line.a * x + line.b * z < line.c) return false;
    }
    return true;
  }

  // Accepts the polygon when it contains the query's (x, z), its surface lies
  // at most maxAbove above y, and nearer to y than the best so far (strictly);
  // then sets best, resultHeight and lastPolygon.
  bool Test(HeightQuery& query) const { return Contains(query.x, query.z) && Accept(query, HeightAt(query.x, query.z)); }

  // The rest of Test for a point the polygon contains, whose height h is
  // known (HeightAt of the query's x, z, kept by a caller that asked before).
  bool Accept(HeightQuery& query, double h) const {
    const double d = h - query.y;
    if (d > query.maxAbove) return false;
    const double distance = std::fabs(d);
    if (!(distance < query.best)) return false;
    query.best = distance;
    query.lastPolygon = this;
    query.resultHeight = h;
    return true;
  }

  // The unit surface normal at (x, z).
  void GetNormal(float x, float z, Vector3& normal) const;

  // Fits the polygon to a triangle: edge lines from the corners, the surface
  // through the corners and midpoint heights (the plane through the corners
  // when no quadratic meets all six within 1 mm), the material of the index,
  // lowered by the material's sink when `sink` is set. -1 when the corners
  // give no triangle in x-z or are not finite; such a polygon contains no point.
  int Fit(const std::array<HatCorner, 3>& corners, const std::array<double, 3>& midHeights, int materialIndex,
          bool sink, std::uint8_t overlapFlag);

  // True when the footprint may touch the rectangle [x0, x1] x [z0, z1]
  // widened by 1 cm on every side.
  bool OverlapsRect(double x0, double z0, double x1, double z1) const;
};
