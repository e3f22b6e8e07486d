#include "foundation/math/symmetriceigen3.h"

#include <cmath>

namespace {

constexpr int kMaxSweeps = 50;
// The off-diagonal pairs (p, q) in the order they are rotated away.
constexpr int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};

// True when adding x to y leaves y as it is.
bool Negligible(double x, double y) { return std::fabs(y) + x == std::fabs(y); }

// Zeroes a[p][q] by a plane rotation in p and q, with diagonal the working
// diagonal and change the diagonal's accumulated change in this sweep.
void Rotate(double (&a)[3][3], int p, int q, double (&diagonal)[3], double (&change)[3], double (&vectors)[3][3]) {
  const double apq = a[p][q];
  const double difference = diagonal[q] - diagonal[p];
  double t;  // tangent of the rotation angle
  if (Negligible(100.0 * std::fabs(apq), difference)) {
    t = apq / difference;
  } else {
    const double theta = difference / (2.0 * apq);
    t = 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
    if (theta < 0.0) t = -t;
  }
  const double c = 1.0 / std::sqrt(t * t + 1.0);
  const double s = t * c;
  const double shift = t * apq;
  change[p] -= shift;
  change[q] += shift;
  diagonal[p] -= shift;
  diagonal[q] += shift;
  a[p][q] = a[q][p] = 0.0;
  const int r = 3 - p - q;  // the third index
  const double arp = a[r][p], arq = a[r][q];
  a[r][p] = a[p][r] = c * arp - s * arq;
  a[r][q] = a[q][r] = s * arp + c * arq;
  for (auto& row : vectors) {
    const double vp = row[p], vq = row[q];
    row[p] = c * vp - s * vq;
    row[q] = s * vp + c * vq;
  }
}

}  // namespace

void SymmetricEigen3(double (&a)[3][3], double (&values)[3], double (&vectors)[3][3]) {
  // Only the upper triangle is read; the lower one is kept equal to it.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      vectors[i][j] = i == j ? 1.0 : 0.0;
      if (j < i) a[i][j] = a[j][i];
    }
    values[i] = a[i][i];
  }
  double diagonal[3] = {values[0], values[1], values[2]};
  for (int sweep = 1; sweep <= kMaxSweeps; ++sweep) {
    const double sum = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
    if (sum == 0.0) return;
    const double threshold = sweep <= 3 ? 0.2 * sum / 9.0 : 0.0;
    double change[3] = {};
    for (const auto& pair : kPairs) {
      const int p = pair[0], q = pair[1];
      const double size = 100.0 * std::fabs(a[p][q]);
      if (sweep > 4 && Negligible(size, diagonal[p]) && Negligible(size, diagonal[q])) {
        a[p][q] = a[q][p] = 0.0;
      } else if (std::fabs(a[p][q]) > threshold) {
        Rotate(a, p, q, diagonal, change, vectors);
      }
    }
    for (int i = 0; i < 3; ++i) {
      values[i] += change[i];
      diagonal[i] = values[i];
    }
  }
}
