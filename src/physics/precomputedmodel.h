#pragma once
// PrecomputedModel: a hand-laid solver for one known constraint layout, used
// for the common vehicle suspensions. Its static storage keeps just the slots
// that layout can fill. When a loaded multibody model has exactly that layout
// it is bound here and solved through this class rather than the general
// solver. Its results are those of a plain dense factorisation, bit for bit;
// the general solver sums in another order and may differ from them in the
// last bit.
//
// Layout 0: body plus four wheels, each on its own suspension (40 unknowns).
// Layouts 1 and 2: independent front wheels, rear wheels on one solid axle
// (34 unknowns; same bodies and constraints, two unknown orderings).
//
// Storage: the matrix is one block in which row i holds columns lo(i)..hi(i),
// lo and hi being the smallest and largest unknown coupled with i; row
// pointer i, indexed with such a column, reaches its entry. Callers write the
// upper triangle, diagonal included (unlike the general solver, which takes
// the lower one): then the entries of one row that a factorisation step
// reads or writes for neighbouring unknowns lie side by side. The lower
// triangle is the solver's work area. The matrix,
// right-hand side and row table are shared by all models bound to the same
// layout, so finish filling, solving and reading back one model before
// starting on the next.
#include <cstdint>

class PrecomputedModel {
 public:
  PrecomputedModel(const PrecomputedModel&) = delete;
  PrecomputedModel& operator=(const PrecomputedModel&) = delete;

  // The right side (n values); the solution after Solve.
  virtual double* GetRightSide() = 0;
  // Start of the matrix block.
  virtual double* GetStorage() = 0;
  // The n row pointers.
  virtual double** GetRows() = 0;
  virtual bool HasSize(std::int32_t size) const = 0;
  // True when size is n and, for every pair of unknowns u < v, entry (u, v) of
  // the structure matrix is non-zero (NaN counts as non-zero) exactly when u
  // and v are coupled. Reads only the entries above the diagonal.
  virtual bool FitsStructure(const double* const* structureRows, std::int32_t size) const = 0;
  // In-place factorisation, then the solution overwrites the right-hand side.
  // Returns false on a (near-)zero pivot or a non-finite result, as
  // SparseSymmetricSolver does; the right-hand side is garbage in that case.
  virtual bool Solve() = 0;
  // Equation k becomes "unknown k = 0"; an index outside 0..n-1 changes
  // nothing.
  virtual void ZeroUnknown(std::int32_t k) = 0;
  // Zeroes every pattern entry on and above the diagonal and the right side;
  // the entries below the diagonal keep their values.
  virtual void Clear() = 0;

 protected:
  PrecomputedModel() = default;
  ~PrecomputedModel() = default;
};

// The one instance of model 0, 1 or 2; null for any other index.
PrecomputedModel* GetPrecomputedModel(std::int32_t index);
