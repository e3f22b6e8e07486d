#pragma once
// The fixed box orientations of the bounding trees: 256 rotations whose rows
// are the axes of a node's box. Entry 0 is the identity; the others are spread
// so that the 768 axes point in all directions, every direction lying within
// a few degrees of one of them (or of its opposite). The table is computed
// once, with the basic IEEE operations only, so every build holds the same
// bits.
#include <array>

#include "physics/matrix3d.h"
#include "physics/vector3d.h"

class BoundingOrientations {
 public:
  static constexpr int kCount = 256;
  static constexpr int kAxisCount = 3 * kCount;

  // The shared table.
  static const BoundingOrientations& Table();

  // Entry j (0..255); row k of entry j is axis 3 j + k.
  const Matrix3d& Orientation(int index) const { return orientations_[static_cast<std::size_t>(index)]; }
  const Vector3d& Axis(int index) const { return axes_[static_cast<std::size_t>(index)]; }
  // The axes' components as three arrays, for loops over all axes.
  const std::array<double, kAxisCount>& AxisX() const { return axisX_; }
  const std::array<double, kAxisCount>& AxisY() const { return axisY_; }
  const std::array<double, kAxisCount>& AxisZ() const { return axisZ_; }

 private:
  BoundingOrientations();

  std::array<Matrix3d, kCount> orientations_{};
  std::array<Vector3d, kAxisCount> axes_{};
  std::array<double, kAxisCount> axisX_{};
  std::array<double, kAxisCount> axisY_{};
  std::array<double, kAxisCount> axisZ_{};
};
