#pragma once
// A tyre's grip over its remaining tread: 17 points from new (1.0, grip 1)
// to fully worn (0), the worn end's value held once more after them so a
// read there always has a next point.
#include <array>
#include <cstddef>

struct WearCurve {
  static constexpr std::size_t kPoints = 17;

  // The grip at a remaining tread, read between the points; a tread outside
  // 0..1 reads at the nearer end, one that is not a number as worn.
  float At(float remaining) const;

  std::array<float, kPoints + 1> grip{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                      1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
};
