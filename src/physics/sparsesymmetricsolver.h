#pragma once
// The general solver of a multibody model's constraint system: a symmetric
// factorisation A = L D transpose(L) in place, in the natural order without
// pivoting, that touches only the entries its index lists name. The lists are
// built once, at load, from the structure matrix: they hold the structurally
// non-zero entries, fill-in included, with unknown numbers in 8 bits, so the
// solver serves at most 256 unknowns.
//
// Callers fill the lower triangle, diagonal included, plus the right-hand
// side; the solver uses the strictly upper part as scratch.
// Afterwards the lower triangle holds L D, the upper triangle transpose(L)
// and the right side the solution.
#include <cstdint>
#include <vector>

class SparseSymmetricSolver {
 public:
  static constexpr std::int32_t kMaxUnknowns = 256;
  // A pivot counts as zero when elimination left less than this part of its
  // diagonal entry: the rows of its constraint depend on the earlier ones.
  static constexpr double kPivotTolerance = 1e-12;

  // Builds the index lists from an n x n structure matrix (an entry is
  // structurally non-zero when it is not 0). False, with the lists empty,
  // when n is outside 0..kMaxUnknowns.
  bool Analyse(const double* const* rows, std::int32_t n);
  // Frees the lists.
  void Free();
  // Factorises, then overwrites the right-hand side with the solution.
  // Returns false on a (near-)zero pivot or a non-finite result, leaving the
  // right-hand side unusable.
  bool Solve(double* const* rows, double* rightSide, std::int32_t n) const;

  // The checks that every factorisation of the system makes, the precomputed
  // ones included: a reduced pivot must keep kPivotTolerance of its diagonal
  // entry (false for NaN as well), and every value of the solution must be
  // finite.
  static bool IsUsablePivot(double reduced, double original) { return reduced > kPivotTolerance * original; }
  static bool AllFinite(const double* values, std::int32_t n);
  // term(0) + ... + term(count - 1) as four partial sums of every fourth
  // term, added pairwise at the end: every reduction of both factorisations
  // is summed this way, so that they agree bit for bit, and the four chains
  // of additions run side by side.
  template <typename Term>
  static double SumOfTerms(std::int32_t count, Term term) {
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    std::int32_t k = 0;
    for (; k + 4 <= count; k += 4) {
      s0 += term(k);
      s1 += term(k + 1);
      s2 += term(k + 2);
      s3 += term(k + 3);
    }
    if (k < count) s0 += term(k);
    if (k + 1 < count) s1 += term(k + 1);
    if (k + 2 < count) s2 += term(k + 2);
    return (s0 + s1) + (s2 + s3);
  }

 private:
  std::int32_t size_ = 0;
  // Per column k: the diagonal entry's count and columns, then the count of
  // entries below it, then per entry its row, its count and its columns.
  std::vector<std::uint8_t> columnLists_;
  // Per row: the count, then the columns p < r that are non-zero.
  std::vector<std::uint8_t> forwardLists_;
  // Per row: the count, then the rows c > r that are non-zero in column r.
  std::vector<std::uint8_t> backwardLists_;
  // Where each row's backward list begins (the backward pass runs upwards).
  std::vector<std::int32_t> backwardStart_;
};
