/*
 * Runs the symmetric 3x3 eigenvalue solver on small matrices and judges the answer by its defining
 * properties, since eigenvectors have no unique sign and a repeated eigenvalue leaves their
 * direction open. Solve copies the input into plain arrays and returns eigenvalue k together with
 * column k of the vectors. One test compares a diagonal input exactly; the other allows for
 * rounding errors.
 */
#include "foundation/math/symmetriceigen3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

struct Result {
  double values[3];
  double vectors[3][3];
};

Result Solve(const Matrix& input) {
  double a[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) a[i][j] = input[i][j];
  }
  Result r{};
  SymmetricEigen3(a, r.values, r.vectors);
  return r;
}

TEST(SymmetricEigen3Test, DiagonalMatrixAtOnce) {
  const Result r = Solve({{{3, 0, 0}, {0, -1, 0}, {0, 0, 7.5}}});
  EXPECT_EQ(r.values[0], 3);
  EXPECT_EQ(r.values[1], -1);
  EXPECT_EQ(r.values[2], 7.5);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(r.vectors[i][j], i == j ? 1.0 : 0.0);
  }
}

TEST(SymmetricEigen3Test, EigenpairsOfSymmetricMatrices) {
  struct Case {
    const char* name;
    Matrix a;
    // All zeros means that no values are listed, and the sorted comparison is skipped; the
    // residual, orthogonality and trace checks still apply.
    std::array<double, 3> sortedValues;
  };
  const Case cases[] = {
      {"one coupled pair", {{{2, 1, 0}, {1, 2, 0}, {0, 0, 3}}}, {1, 3, 3}},
      {"full", {{{4, 1, -2}, {1, 2, 0.5}, {-2, 0.5, 3}}}, {}},
      {"inertia-like", {{{1e3, 1e-3, 5}, {1e-3, 2e3, -7}, {5, -7, 1.5e3}}}, {}},
      {"nearly diagonal", {{{1, 1e-12, 0}, {1e-12, 2, 1e-13}, {0, 1e-13, 3}}}, {1, 2, 3}},
      {"all ones", {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}}, {0, 0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Solve(c.a);
    // Rounding errors grow with the matrix, so the tolerance does too: the inertia-like case has a
    // largest eigenvalue near 2000, which allows about 2e-9.
    const double scale = std::max({std::fabs(r.values[0]), std::fabs(r.values[1]), std::fabs(r.values[2])});
    for (int k = 0; k < 3; ++k) {
      // A v = lambda v for column k, with v of unit length and orthogonal to
      // the other columns.
      for (int i = 0; i < 3; ++i) {
        const double av = c.a[i][0] * r.vectors[0][k] + c.a[i][1] * r.vectors[1][k] + c.a[i][2] * r.vectors[2][k];
        EXPECT_NEAR(av, r.values[k] * r.vectors[i][k], 1e-12 * scale) << "column " << k << " row " << i;
      }
      for (int l = 0; l < 3; ++l) {
        const double dot = r.vectors[0][k] * r.vectors[0][l] + r.vectors[1][k] * r.vectors[1][l] +
                           r.vectors[2][k] * r.vectors[2][l];
        EXPECT_NEAR(dot, k == l ? 1.0 : 0.0, 1e-12);
      }
    }
    EXPECT_NEAR(r.values[0] + r.values[1] + r.values[2], c.a[0][0] + c.a[1][1] + c.a[2][2], 1e-12 * scale);
    if (c.sortedValues != std::array<double, 3>{}) {
      std::array<double, 3> values = {r.values[0], r.values[1], r.values[2]};
      // The solver does not sort its values, as 3, -1, 7.5 in the diagonal test shows.
      std::sort(values.begin(), values.end());
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(values[k], c.sortedValues[k], 1e-12 * scale);
    }
  }
}

}  // namespace
