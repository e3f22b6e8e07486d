#pragma once
// Dense linear systems of doubles, held as n row pointers, each row n + 1
// entries long: n coefficients, then the right side. Both solvers work in
// place on caller-owned rows, allocate nothing and report a singular system
// instead of returning infinities or NaNs.
#include <cstdint>

// values[first..last] *= factor, both ends included.
void ScaleDoubles(double* values, std::int32_t first, double factor, std::int32_t last);
// destination[i] += factor * source[i], i from first to last inclusive.
void AxpyDoubles(double* destination, const double* source, double factor, std::int32_t first, std::int32_t last);
// Exchanges a[from..to] and b[from..to], both ends included.
void SwapRowRange(double* a, double* b, std::int32_t from, std::int32_t to);
// target[k] += factor * source[k] for k = from..to, both ends included,
// leaving out every k with source[k] == 0.
void AddScaledRow(double* target, const double* source, double factor, std::int32_t from, std::int32_t to);

// Gauss-Jordan elimination without magnitude pivoting: a zero pivot is
// swapped for the next row below that has a non-zero entry in that column.
// Returns 0 and leaves x_i in rows[i][n]; -1 if some column has no usable pivot or the
// solution is not finite (a nearly singular system or non-finite input); the
// rows are then partly reduced. Only column n is meaningful afterwards.
std::int32_t SolveLinearSystem(double* const* rows, std::int32_t n);

// Gaussian elimination with partial pivoting (the first row holding the
// largest magnitude in the column) and back substitution. 0 with x_i in
// rows[i][n]; -1 at a zero pivot or when the solution is not finite, the rows
// then being partly eliminated.
std::int32_t SolveLinearSystemPivoted(double* const* rows, std::int32_t n);
