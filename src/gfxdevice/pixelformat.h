#pragma once
// The engine's pixel-format codes and the device formats behind them (the
// numbering of the formats the content and the device describe images by),
// with the sizes that follow from them.
#include <cstdint>

struct Surface;

enum class DeviceFormat : std::uint32_t {
  kUnknown = 0,
  kR8G8B8 = 20,
  kA8R8G8B8 = 21,
  kX8R8G8B8 = 22,
  kR5G6B5 = 23,
  kX1R5G5B5 = 24,
  kA1R5G5B5 = 25,
  kA4R4G4B4 = 26,
  kA2R10G10B10 = 35,
  kA8P8 = 40,
  kP8 = 41,
  kR16F = 111,
  kR32F = 114,
  kDxt1 = 0x31545844,  // the four characters "DXT1"
  kDxt2 = 0x32545844,
  kDxt3 = 0x33545844,
  kDxt4 = 0x34545844,
  kDxt5 = 0x35545844,
};

// Pixel-format code "none".
inline constexpr std::int32_t kNoFormatCode = 255;

// The device format of a code, narrowed by a bit depth (0: any); an
// unmatched combination leaves out unchanged. Returns the code. out may be null.
std::int32_t FormatFromCode(DeviceFormat* out, std::int32_t code, std::int32_t bits);
// The code and bits per pixel of a device format (255 and 0 when unknown).
// Either output may be null.
void CodeFromFormat(DeviceFormat format, std::int32_t* bits, std::int32_t* code);

// Whether pixels of the code carry an alpha channel (code 5 counts: its
// one-bit form has one).
bool FormatHasAlpha(std::int32_t code);
// Sizes below 2 become 1, others the smallest power of two not below them;
// stored back and returned.
std::uint32_t RoundUpToPowerOfTwo(std::uint32_t& size);
// Bytes of every mip level of a surface by its format code; 0 for null.
std::uint64_t SurfaceMemory(const Surface* surface);
