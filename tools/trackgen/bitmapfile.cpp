/*
 * Builds a whole BMP in memory: 54 bytes of headers, then the pixels as the callback gives them.
 * Each row is a multiple of 4 bytes already, so no padding is needed.
 */
#include "bitmapfile.h"

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dots an inch

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

}  // namespace

std::string BitmapFile(int width, int height, const std::function<std::uint32_t(int x, int y)>& pixel) {
  const auto w = static_cast<std::uint32_t>(width);
  const auto h = static_cast<std::uint32_t>(height);
  // The sizes in the headers follow from this: 32 x 32 gives 4096 bytes of pixels and a file of
  // 4150.
  const std::uint32_t pixelBytes = w * h * 4;
  std::string out;
  out += "BM";
  PutLittleEndian(out, kFileHeaderSize + kInfoHeaderSize + pixelBytes, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, kFileHeaderSize + kInfoHeaderSize, 4);
  PutLittleEndian(out, kInfoHeaderSize, 4);
  PutLittleEndian(out, w, 4);
  // A positive height tells readers that the bottom row comes first, which the loop below must
  // match by counting rows down.
  PutLittleEndian(out, h, 4);
  PutLittleEndian(out, 1, 2);   // planes
  PutLittleEndian(out, 32, 2);  // bits a pixel
  PutLittleEndian(out, 0, 4);   // no compression
  PutLittleEndian(out, pixelBytes, 4);
  PutLittleEndian(out, kPixelsPerMetre, 4);
  PutLittleEndian(out, kPixelsPerMetre, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, 0, 4);
  for (int row = height - 1; row >= 0; --row) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t argb = pixel(x, row);
      out.push_back(static_cast<char>(argb & 0xFFu));
      out.push_back(static_cast<char>((argb >> 8) & 0xFFu));
      out.push_back(static_cast<char>((argb >> 16) & 0xFFu));
      out.push_back(static_cast<char>((argb >> 24) & 0xFFu));
    }
  }
  return out;
}
