#pragma once
// Cursor (.cur) files: a 6-byte directory header (reserved 0, type 2, image
// count), 16-byte entries (width, height, colour count, reserved, hot-spot
// x and y, data size, data offset), and per image a 40-byte bitmap header
// with the doubled height, 24- or 32-bit pixels bottom-up and a 1-bit
// transparency mask. The reader takes the first image; every size and
// offset is checked against the file before use.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct CursorImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t hotX = 0;
  std::int32_t hotY = 0;
  std::vector<std::uint32_t> argb;  // top row first
};

inline constexpr std::int32_t kMaxCursorSize = 256;

// The first image of a cursor file's bytes; nothing (and the reason in
// error) when the file is not one this reader takes.
std::optional<CursorImage> ReadCursorFile(const std::vector<std::uint8_t>& bytes, std::string& error);

// The bytes of a cursor file holding one 32-bit image (for the content tool
// and tests).
std::vector<std::uint8_t> WriteCursorFile(const CursorImage& image);

}  // namespace platform
