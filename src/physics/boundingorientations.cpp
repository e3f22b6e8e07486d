#include "physics/boundingorientations.h"

#include <cmath>
#include <cstdint>

namespace {

// Candidates tried for each entry; the one whose axes lie farthest from the
// axes chosen before wins.
constexpr int kCandidates = 24;

// A fixed stream of doubles in [-1, 1) (SplitMix64).
class UnitStream {
 public:
  double Next() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * (2.0 / 9007199254740992.0) - 1.0;
  }

 private:
  std::uint64_t state_ = 0x5EED0B0C5A11F00Dull;
};

// A rotation drawn uniformly: a point of the unit 4-ball, taken as a
// quaternion after normalising.
Matrix3d NextRotation(UnitStream& stream) {
  double w, x, y, z, n;
  do {
    w = stream.Next();
    x = stream.Next();
    y = stream.Next();
    z = stream.Next();
    n = w * w + x * x + y * y + z * z;
  } while (n > 1.0 || n < 0.0625);
  const double s = 1.0 / std::sqrt(n);
  w *= s, x *= s, y *= s, z *= s;
  return Matrix3d::FromRows({1.0 - 2.0 * (y * y + z * z), 2.0 * (x * y - w * z), 2.0 * (x * z + w * y)},
                            {2.0 * (x * y + w * z), 1.0 - 2.0 * (x * x + z * z), 2.0 * (y * z - w * x)},
                            {2.0 * (x * z - w * y), 2.0 * (y * z + w * x), 1.0 - 2.0 * (x * x + y * y)});
}

}  // namespace

const BoundingOrientations& BoundingOrientations::Table() {
  static const BoundingOrientations table;
  return table;
}

BoundingOrientations::BoundingOrientations() {
  orientations_[0] = Matrix3d::Identity();
  UnitStream stream;
  int axisCount = 0;
  auto addAxes = [&](const Matrix3d& m) {
    for (int k = 0; k < 3; ++k) axes_[static_cast<std::size_t>(axisCount++)] = m.Row(k);
  };
  addAxes(orientations_[0]);
  for (int j = 1; j < kCount; ++j) {
    // The candidate whose nearest axis line (|cos| largest) is farthest away.
    Matrix3d best;
    double bestNearest = 2.0;
    for (int candidate = 0; candidate < kCandidates; ++candidate) {
      const Matrix3d m = NextRotation(stream);
      double nearest = 0.0;
      for (int k = 0; k < 3 && nearest < bestNearest; ++k) {
        const Vector3d axis = m.Row(k);
        for (int i = 0; i < axisCount; ++i) {
          nearest = std::fmax(nearest, std::fabs(Dot(axis, axes_[static_cast<std::size_t>(i)])));
        }
      }
      if (nearest < bestNearest) {
        bestNearest = nearest;
        best = m;
      }
    }
    orientations_[static_cast<std::size_t>(j)] = best;
    addAxes(best);
  }
  for (std::size_t i = 0; i < axes_.size(); ++i) {
    axisX_[i] = axes_[i].x;
    axisY_[i] = axes_[i].y;
    axisZ_[i] = axes_[i].z;
  }
}
