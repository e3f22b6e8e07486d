#pragma once
// The frame counter drawn into the test movies: the frame number as three
// digits of a 3 x 5 block font, each block cell pixels square, from the top
// left corner of the picture. Large blocks survive the picture compression,
// so a reader checks the middle of every block.
#include <cstdint>

namespace moviecounter {

constexpr int kDigits = 3;
constexpr int kGlyphColumns = 3;
constexpr int kGlyphRows = 5;
// Lit rows of each digit, three bits a row, the left column highest.
constexpr std::uint8_t kGlyphs[10][kGlyphRows] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// The digit at position 0 (hundreds) to 2 (units) of a frame number.
constexpr int DigitOf(int frame, int position) {
  int value = frame;
  for (int n = position; n < kDigits - 1; ++n) value /= 10;
  return value % 10;
}

constexpr bool CellLit(int digit, int column, int row) {
  return ((kGlyphs[digit][row] >> (kGlyphColumns - 1 - column)) & 1) != 0;
}

// Top-left pixel of a cell: a margin of one cell, a blank cell between digits.
constexpr int CellLeft(int cell, int position, int column) { return cell * (1 + position * (kGlyphColumns + 1) + column); }
constexpr int CellTop(int cell, int row) { return cell * (1 + row); }

}  // namespace moviecounter
