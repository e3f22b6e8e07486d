#pragma once
// BlockFill: a body's share of its model's system matrix, one triangle of
// J M^-1 J^T over every pair of the body's constraint rows.
//
// The body's rows come in three kinds: a joint row moves along one world
// axis, a hinge row only turns, a bar row does both. The product of two rows
// is written out for each pair of kinds, leaving out the terms a kind makes
// zero; the rounding of every product stays as the full formula gives it.
// Where each product goes in the matrix is worked out once per layout of the
// system and kept, and redone when the body is linked to other rows or its
// attachments change in number.
#include <cstddef>
#include <cstdint>
#include <vector>

class RigidBody;

class BlockFill {
 public:
  // Adds the products of every pair of the body's rows (a row with itself
  // included) to the entries of their unknowns in the lower triangle of
  // rows, or the upper one with `upper`. Each entry receives at most one
  // product from one body.
  void Fill(const RigidBody& body, double* const* rows, bool upper);

 private:
  // One constraint row is g . v + h . w, signed by the body's side; beside
  // it are g / m and W h. The rows are kept by component: component c of
  // row b is rows_[c * rowCount_ + b], so that a run of rows is read from
  // neighbouring places.
  enum Part : std::size_t { kGX, kGY, kGZ, kHX, kHY, kHZ, kGMX, kGMY, kGMZ, kWHX, kWHY, kWHZ, kComponents };

  void MakeRows(const RigidBody& body);
  void PlaceEntries(const RigidBody& body, double* const* rows, bool upper);
  const double* Values(Part part) const { return rows_.data() + part * rowCount_; }

  // Rows [0, jointRows_) are joint rows, three per joint along x, y and z;
  // then the hinge rows up to hingeEnd_; then the bar rows.
  std::size_t jointRows_ = 0;
  std::size_t hingeEnd_ = 0;
  std::size_t rowCount_ = 0;
  std::vector<double> rows_;
  // The entry of each pair (a, b >= a) in the order Fill visits them: a
  // ascending, then b ascending.
  std::vector<double*> entries_;
  double* const* placedFor_ = nullptr;
  bool placedUpper_ = false;
};
