/*
 * Maps the engine's format codes to device formats and back through one table, and works out sizes
 * from a code. Both lookups scan kFormats from the top and stop at the first hit, so row order
 * decides the answer: code 5 gives kA1R5G5B5, while kA1R5G5B5 and kX1R5G5B5 both read back as 5.
 * The functions keep no state between calls.
 */
#include "gfxdevice/pixelformat.h"

#include <algorithm>

#include "foundation/engine/surface.h"

namespace {

struct FormatRow {
  std::int32_t code;
  DeviceFormat format;
  std::int32_t bits;  // what CodeFromFormat reports; also the depth FormatFromCode narrows by
};

// Codes and their formats; the first row of a code is its own format, later
// rows are formats that read as that code too.
constexpr FormatRow kFormats[] = {
    {3, DeviceFormat::kA4R4G4B4, 16},    {4, DeviceFormat::kP8, 8},         {4, DeviceFormat::kA8P8, 8},
    {5, DeviceFormat::kA1R5G5B5, 16},    {5, DeviceFormat::kX1R5G5B5, 16},  {6, DeviceFormat::kR5G6B5, 16},
    {7, DeviceFormat::kR8G8B8, 24},      {8, DeviceFormat::kA8R8G8B8, 32},  {9, DeviceFormat::kDxt1, 1},
    {10, DeviceFormat::kDxt2, 1},        {11, DeviceFormat::kDxt3, 1},      {12, DeviceFormat::kDxt4, 1},
    {13, DeviceFormat::kDxt5, 1},        {14, DeviceFormat::kX8R8G8B8, 32}, {15, DeviceFormat::kA2R10G10B10, 32},
    {16, DeviceFormat::kR16F, 32},       {17, DeviceFormat::kR32F, 32},
};

bool IsCompressed(std::int32_t code) { return code >= 9 && code <= 13; }

std::uint64_t BytesPerPixel(std::int32_t code) {
  switch (code) {
    case 3:
    case 5:
    case 6: return 2;
    case 4: return 1;
    case 7: return 3;
    case 8:
    case 14: return 4;
    default: return 0;
  }
}

}  // namespace

bool FormatHasAlpha(std::int32_t code) {
  switch (code) {
    case 3:
    case 5:
    case 8:
    case 10:
    case 11:
    case 12:
    case 13:
    case 15: return true;
    default: return false;
  }
}

// The returned code is the argument itself and says nothing about success. Code 5 with depth 32
// meets a 16-bit row, so out keeps its old value and 5 still comes back; a caller should preset
// out.
std::int32_t FormatFromCode(DeviceFormat* out, std::int32_t code, std::int32_t bits) {
  for (const FormatRow& row : kFormats) {
    if (row.code != code) continue;
    // Compressed formats map whatever the depth; the others by their depth
    // class (R16F is a 32-bit-class code here).
    if (bits == 0 || IsCompressed(code) || row.bits == bits) {
      if (out != nullptr) *out = row.format;
    }
    // Later rows of the same code serve only CodeFromFormat, so the search ends here even when the
    // depth did not match.
    break;
  }
  return code;
}

void CodeFromFormat(DeviceFormat format, std::int32_t* bits, std::int32_t* code) {
  std::int32_t foundBits = 0;
  std::int32_t foundCode = kNoFormatCode;
  for (const FormatRow& row : kFormats) {
    if (row.format == format) {
      foundCode = row.code;
      foundBits = row.format == DeviceFormat::kR16F ? 16 : row.bits;
      break;
    }
  }
  if (bits != nullptr) *bits = foundBits;
  if (code != nullptr) *code = foundCode;
}

// The bound on power stops the doubling at the top bit; one more shift would give 0 and the loop
// would never end. A size of 5 goes 1, 2, 4, 8 and becomes 8.
std::uint32_t RoundUpToPowerOfTwo(std::uint32_t& size) {
  std::uint32_t power = 1;
  while (power < size && power < 0x80000000u) power <<= 1;
  size = power;
  return size;
}

std::uint64_t SurfaceMemory(const Surface* surface) {
  if (surface == nullptr) return 0;
  std::uint64_t total = 0;
  std::uint64_t width = static_cast<std::uint64_t>(std::max(surface->width, 0));
  std::uint64_t height = static_cast<std::uint64_t>(std::max(surface->height, 0));
  const std::int32_t code = surface->formatCode;
  for (std::int32_t level = 0; level < surface->mipLevels; ++level) {
    if (IsCompressed(code)) {
      const std::uint64_t blockBytes = code == 9 ? 8 : 16;
      // Small levels still take one whole block. An 8 x 8 code 9 surface with four levels adds 32
      // + 8 + 8 + 8 = 56 bytes.
      total += std::max<std::uint64_t>(1, width / 4) * std::max<std::uint64_t>(1, height / 4) * blockBytes;
    } else {
      total += width * height * BytesPerPixel(code);
    }
    width >>= 1;
    height >>= 1;
  }
  return total;
}
