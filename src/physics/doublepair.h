#pragma once
// DoublePair: two doubles side by side, added and multiplied as one. Each
// half rounds exactly as the same operation on its own double would, so
// work done in pairs gives the very numbers of the work done one by one.
#include <cstddef>
#include <cstring>

using DoublePair = double __attribute__((vector_size(16)));

// The two doubles at `at` and `at + 1` (no alignment needed).
inline DoublePair LoadPair(const double* at) {
  DoublePair pair;
  std::memcpy(&pair, at, sizeof pair);
  return pair;
}

inline void StorePair(double* at, DoublePair pair) { std::memcpy(at, &pair, sizeof pair); }

// A number on its own or a pair of them, read from `values` at index j
// (and j + 1), for code written once for both.
template <typename Number>
Number LoadNumber(const double* values, std::size_t j) {
  if constexpr (sizeof(Number) == sizeof(double)) {
    return values[j];
  } else {
    return LoadPair(values + j);
  }
}

// The same the other way: stored at `at` (and `at + 1`).
template <typename Number>
void StoreNumber(double* at, Number number) {
  if constexpr (sizeof(Number) == sizeof(double)) {
    *at = number;
  } else {
    StorePair(at, number);
  }
}
