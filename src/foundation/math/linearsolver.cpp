/*
 * Solves systems by elimination in the caller's rows, using row helpers that work on inclusive
 * index ranges. Both solvers scale each pivot row so that its pivot counts as 1, but update only
 * the columns to its right, so old values remain in the columns already handled. Infinities and
 * NaNs that arise on the way are caught at the end by a check of the solution column.
 */
#include "foundation/math/linearsolver.h"

#include <cmath>
#include <utility>

namespace {

// The solution column must hold finite numbers for the result to be used.
bool SolutionIsFinite(double* const* rows, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) {
    if (!std::isfinite(rows[i][n])) return false;
  }
  return true;
}

}  // namespace

void ScaleDoubles(double* values, std::int32_t first, double factor, std::int32_t last) {
  for (std::int32_t i = first; i <= last; ++i) values[i] *= factor;
}

void AxpyDoubles(double* destination, const double* source, double factor, std::int32_t first, std::int32_t last) {
  for (std::int32_t i = first; i <= last; ++i) destination[i] += factor * source[i];
}

void SwapRowRange(double* a, double* b, std::int32_t from, std::int32_t to) {
  for (std::int32_t k = from; k <= to; ++k) std::swap(a[k], b[k]);
}

void AddScaledRow(double* target, const double* source, double factor, std::int32_t from, std::int32_t to) {
  for (std::int32_t k = from; k <= to; ++k) {
    // Skipping a zero source leaves the target alone even for an infinite factor, where the
    // product would be NaN.
    if (source[k] != 0.0) target[k] += factor * source[k];
  }
}

std::int32_t SolveLinearSystem(double* const* rows, std::int32_t n) {
  if (n < 0) return -1;
  for (std::int32_t i = 0; i < n; ++i) {
    if (rows[i][i] == 0.0) {
      std::int32_t j = i + 1;
      while (j < n && rows[j][i] == 0.0) ++j;
      if (j == n) return -1;
      SwapRowRange(rows[i], rows[j], i, n);
    }
    const double pivot = rows[i][i];
    if (pivot != 1.0) ScaleDoubles(rows[i], i + 1, 1.0 / pivot, n);
    // Clearing the rows above as well as below makes back substitution unnecessary. Rows {2, 1, 5}
    // and {1, 3, 10} hold 0.5, 2.5 and 2.5, 7.5 right of column 0 after the first pass; the second
    // leaves x = 1 and 3 in column n.
    for (std::int32_t j = 0; j < n; ++j) {
      if (j != i && rows[j][i] != 0.0) AddScaledRow(rows[j], rows[i], -rows[j][i], i + 1, n);
    }
  }
  return SolutionIsFinite(rows, n) ? 0 : -1;
}

std::int32_t SolveLinearSystemPivoted(double* const* rows, std::int32_t n) {
  if (n < 0) return -1;
  for (std::int32_t c = 0; c < n; ++c) {
    std::int32_t pivotRow = c;
    double largest = std::fabs(rows[c][c]);
    for (std::int32_t r = c + 1; r < n; ++r) {
      const double size = std::fabs(rows[r][c]);
      if (size > largest) {
        largest = size;
        pivotRow = r;
      }
    }
    if (pivotRow != c) SwapRowRange(rows[c], rows[pivotRow], c, n);
    const double f = rows[c][c];
    if (f == 0.0) return -1;
    ScaleDoubles(rows[c], c + 1, 1.0 / f, n);
    for (std::int32_t j = c + 1; j < n; ++j) AxpyDoubles(rows[j], rows[c], -rows[j][c], c + 1, n);
  }
  // The last row has no later unknowns, so its column n is already final; each row above needs the
  // ones below it solved first.
  for (std::int32_t i = n - 2; i >= 0; --i) {
    double sum = 0.0;
    for (std::int32_t k = i + 1; k < n; ++k) sum += rows[k][n] * rows[i][k];
    rows[i][n] -= sum;
  }
  return SolutionIsFinite(rows, n) ? 0 : -1;
}
