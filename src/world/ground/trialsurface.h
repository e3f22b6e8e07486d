#pragma once
// A trial height surface through a triangle's three corners and the heights
// of its edge midpoints, as the height tree fits its polygons, but never
// lowered by the material's sink: the refinement compares such surfaces to
// decide how far a group of triangles can be merged.
#include <cstdint>

#include "world/ground/groundpoint.h"

class TrialSurface {
 public:
  // False when the corners make no triangle in x and z (the surface is then
  // not to be used).
  bool Fit(const GroundPoint corners[3], const double midHeights[3], std::int16_t material);
  double HeightAt(double x, double z) const {
    return c_[0] * x * x + c_[1] * z * z + c_[2] * x * z + c_[3] * x + c_[4] * z + c_[5];
  }

 private:
  // cxx, czz, cxz, cx, cz, c0.
  double c_[6] = {};
};
