#pragma once
// PrecomputedModel: a built-in solver for one fixed coupling structure of a
// multibody model's constraint system (the three vehicle suspension
// structures). Its storage is static and holds only the entries that the
// structure can make non-zero; a loaded model whose structure equals one
// binds to it and solves through it instead of the general solver, with the
// same operations in the same order.
//
// Model 0: a chassis with four independently suspended wheels (40 unknowns).
// Models 1 and 2: two independently suspended front wheels and a rigid rear
// axle carrying both rear wheels (34 unknowns; the same bodies and
// constraints with the unknowns in two different orders).
//
// Storage: the matrix is one block in which row i holds columns lo(i)..hi(i),
// lo and hi being the smallest and largest unknown coupled with i; row
// pointer i, indexed with such a column, reaches its entry. Callers write the
// lower triangle; the upper triangle is the solver's work area. Every
// multibody model bound to the same model shares its one matrix, right side
// and row table, so one model's fill, solve and reading of the solution must
// be complete before another's begin.
#include <cstdint>

class PrecomputedModel {
 public:
  PrecomputedModel(const PrecomputedModel&) = delete;
  PrecomputedModel& operator=(const PrecomputedModel&) = delete;

  // The right side (n values); the solution after Solve.
  virtual double* GetRightSide() = 0;
  // The first stored value of the matrix block.
  virtual double* GetStorage() = 0;
  // The n row pointers.
  virtual double** GetRows() = 0;
  virtual bool HasSize(std::int32_t size) const = 0;
  // True when size is n and, for every two unknowns u < v, entry (u, v) of
  // the structure matrix is non-zero (NaN counts as non-zero) exactly when u
  // and v are coupled. Reads only the entries above the diagonal.
  virtual bool FitsStructure(const double* const* structureRows, std::int32_t size) const = 0;
  // Factorises the matrix in place and replaces the right side by the
  // solution. False at a pivot that counts as zero or a solution that is not
  // finite (see SparseSymmetricSolver); the right side is then meaningless.
  virtual bool Solve() = 0;
  // Equation k becomes "unknown k = 0"; an index outside 0..n-1 changes
  // nothing.
  virtual void ZeroUnknown(std::int32_t k) = 0;
  // Zeroes every pattern entry on and below the diagonal and the right side;
  // the entries above the diagonal keep their values.
  virtual void Clear() = 0;

 protected:
  PrecomputedModel() = default;
  ~PrecomputedModel() = default;
};

// The one instance of model 0, 1 or 2; null for any other index.
PrecomputedModel* GetPrecomputedModel(std::int32_t index);
