/*
 * Solves a symmetric linear system by visiting only the entries that can be non-zero. Analyse
 * works out the pattern once and writes it as byte lists in exactly the order in which Solve
 * consumes them, so any change to one loop order needs the same change in the other. Solve then
 * factorises and reduces the right side row by row, and finishes with a backward pass.
 */
#include "physics/sparsesymmetricsolver.h"

#include <cmath>
#include <cstddef>
#include <utility>

bool SparseSymmetricSolver::AllFinite(const double* values, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) {
    if (!std::isfinite(values[i])) return false;
  }
  return true;
}

bool SparseSymmetricSolver::Analyse(const double* const* rows, std::int32_t n) {
  // The lists below are built by appending, so old ones must go first; a rejected n then also
  // leaves size_ at 0.
  Free();
  if (n < 0 || n > kMaxUnknowns) return false;
  const auto size = static_cast<std::size_t>(n);
  // Structure of the lower triangle, with the fill-in of the elimination.
  std::vector<std::uint8_t> nonZero(size * size, 0);
  auto s = [&](std::int32_t r, std::int32_t c) -> std::uint8_t& {
    return nonZero[static_cast<std::size_t>(r) * size + static_cast<std::size_t>(c)];
  };
  for (std::int32_t r = 0; r < n; ++r) {
    // An entry on either side of the diagonal marks the pair, so a structure matrix filled in one
    // triangle is enough.
    for (std::int32_t c = 0; c <= r; ++c) s(r, c) = rows[r][c] != 0.0 || rows[c][r] != 0.0 ? 1 : 0;
  }
  // Fill-in: eliminating column p couples any two rows that both touch it. With (1,0) and (2,0)
  // set, (2,1) becomes non-zero even if it started as zero. Columns go left to right because
  // column k relies on the finished columns before it.
  for (std::int32_t k = 0; k < n; ++k) {
    for (std::int32_t r = k + 1; r < n; ++r) {
      for (std::int32_t p = 0; p < k && s(r, k) == 0; ++p) {
        if (s(r, p) != 0 && s(k, p) != 0) s(r, k) = 1;
      }
    }
  }
  auto put = [](std::vector<std::uint8_t>& list, std::int32_t value) {
    list.push_back(static_cast<std::uint8_t>(value));
  };
  // Appends the count and the columns p < k with both (a, p) and (b, p) non-zero.
  auto putCommon = [&](std::int32_t a, std::int32_t b, std::int32_t k) {
    const std::size_t countAt = columnLists_.size();
    put(columnLists_, 0);
    std::int32_t count = 0;
    for (std::int32_t p = 0; p < k; ++p) {
      if (s(a, p) != 0 && s(b, p) != 0) {
        put(columnLists_, p);
        ++count;
      }
    }
    columnLists_[countAt] = static_cast<std::uint8_t>(count);
  };
  for (std::int32_t k = 0; k < n; ++k) {
    // With both rows equal this lists the non-zero columns of row k itself, the terms that reduce
    // its diagonal.
    putCommon(k, k, k);
    std::int32_t below = 0;
    for (std::int32_t r = k + 1; r < n; ++r) below += s(r, k);
    put(columnLists_, below);
    for (std::int32_t r = k + 1; r < n; ++r) {
      if (s(r, k) == 0) continue;
      put(columnLists_, r);
      putCommon(r, k, k);
    }
  }
  for (std::int32_t r = 0; r < n; ++r) {
    std::int32_t count = 0;
    for (std::int32_t p = 0; p < r; ++p) count += s(r, p);
    put(forwardLists_, count);
    for (std::int32_t p = 0; p < r; ++p) {
      if (s(r, p) != 0) put(forwardLists_, p);
    }
    count = 0;
    for (std::int32_t c = r + 1; c < n; ++c) count += s(c, r);
    // Lists vary in length and can only be read forwards, so the upward pass needs each start
    // recorded.
    backwardStart_.push_back(static_cast<std::int32_t>(backwardLists_.size()));
    put(backwardLists_, count);
    for (std::int32_t c = r + 1; c < n; ++c) {
      if (s(c, r) != 0) put(backwardLists_, c);
    }
  }
  size_ = n;
  return true;
}

void SparseSymmetricSolver::Free() {
  size_ = 0;
  columnLists_ = {};
  forwardLists_ = {};
  backwardLists_ = {};
  backwardStart_ = {};
}

bool SparseSymmetricSolver::Solve(double* const* rows, double* rightSide, std::int32_t n) const {
  if (n != size_) return false;
  double* const b = rightSide;
  const std::uint8_t* column = columnLists_.data();
  const std::uint8_t* forward = forwardLists_.data();
  // Reads a list's count and steps past the list.
  auto take = [](const std::uint8_t*& at) {
    const std::int32_t count = *at;
    const std::uint8_t* list = at + 1;
    at += 1 + count;
    return std::pair{count, list};
  };
  for (std::int32_t i = 0; i < n; ++i) {
    double* const rowI = rows[i];
    const double original = rowI[i];
    const auto [diagonalCount, diagonalList] = take(column);
    // Each term multiplies an L D entry from the lower triangle by its transpose(L) partner in the
    // upper one. For rows (4, 2), (2, 3) the second pivot is 3 - 2 * 0.5 = 2.
    const double pivot = original - SumOfTerms(diagonalCount, [&, diagonalList = diagonalList](std::int32_t k) {
                           const std::int32_t p = diagonalList[k];
                           return rowI[p] * rows[p][i];
                         });
    // Stopping here leaves the matrix partly overwritten, so the caller must refill it before
    // another attempt.
    if (!IsUsablePivot(pivot, original)) return false;
    rowI[i] = pivot;
    const double d = 1.0 / pivot;
    for (std::int32_t entries = *column++; entries > 0; --entries) {
      const std::int32_t r = *column++;
      double* const rowR = rows[r];
      const auto [count, list] = take(column);
      const double value = rowR[i] - SumOfTerms(count, [&, list = list](std::int32_t k) {
                             const std::int32_t p = list[k];
                             return rows[p][i] * rowR[p];
                           });
      rowR[i] = value;
      // The lower entry keeps its factor D while the mirrored upper one is divided by the pivot;
      // later columns need both forms.
      rowI[r] = d * value;
    }
    const auto [forwardCount, forwardList] = take(forward);
    // Forward substitution can share the loop because row i of L D is complete by now. With the
    // right side (8, 7) the example gives 8 / 4 = 2, then (7 - 2 * 2) / 2 = 1.5.
    b[i] = d * (b[i] - SumOfTerms(forwardCount, [&, forwardList = forwardList](std::int32_t k) {
                  const std::int32_t p = forwardList[k];
                  return rowI[p] * b[p];
                }));
  }
  // The last unknown is already final, so the pass starts one row above it. In the example b[0]
  // becomes 2 - 0.5 * 1.5 = 1.25.
  for (std::int32_t i = n - 2; i >= 0; --i) {
    const double* const rowI = rows[i];
    const std::uint8_t* backward = backwardLists_.data() + backwardStart_[static_cast<std::size_t>(i)];
    const auto [count, list] = take(backward);
    b[i] -= SumOfTerms(count, [&, list = list](std::int32_t k) {
      const std::int32_t c = list[k];
      return rowI[c] * b[c];
    });
  }
  return AllFinite(b, n);
}
