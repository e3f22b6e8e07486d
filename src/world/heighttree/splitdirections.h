#pragma once
// The fourteen horizontal directions a split node may cut along, 180/14
// degrees apart: direction c is (sin(c*pi/14), cos(c*pi/14)) in (x, z). A
// node keeps its direction as two indices into one shared table of 15 factors,
// so projecting a point costs two multiplications.
#include <array>
#include <cstdint>

inline constexpr int kSplitDirectionCount = 14;
inline constexpr int kSplitTableSize = 15;
inline constexpr std::uint8_t kNoDirection = 255;

// Sines of multiples of pi/14: the first half rises from 0 to 1, the second
// half is the first negated.
extern std::array<float, kSplitTableSize> splitTable;

// Fills the table; called at every build or load of the tree.
void InitSplitDirections();

// The table indices of direction c (0..13): x index first, z index second.
struct SplitDirection {
  std::uint8_t xIndex;
  std::uint8_t zIndex;
};
SplitDirection SplitDirectionIndices(int c);

// The projection of (x, z) on the direction of the two indices, rounded to float.
inline float ProjectOnDirection(double x, double z, std::uint8_t xIndex, std::uint8_t zIndex) {
  return static_cast<float>(x * static_cast<double>(splitTable[xIndex]) + z * static_cast<double>(splitTable[zIndex]));
}
