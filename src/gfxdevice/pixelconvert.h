#pragma once
// The one converter between the engine's pixel-format codes and 32-bit ARGB
// words (the form the GL device keeps its textures in), the keyed copy and
// the fill of pixel rectangles, and the clipping every rectangle of the
// surface operations goes through. DXT codes are decoded and encoded with
// libsquish.
#include <cstddef>
#include <cstdint>
#include <vector>

// Bytes of one pixel of a code (0 for block-compressed and unknown codes).
std::int32_t PixelBytes(std::int32_t code);
bool IsBlockCode(std::int32_t code);
// Whether the converter reads and writes the code.
bool IsConvertibleCode(std::int32_t code);
// Row pitch (bytes) and the bytes of one level of width x height; 0 for
// codes the converter does not know. Computed in 64 bits.
std::uint64_t LevelPitch(std::int32_t code, std::int32_t width);
std::uint64_t LevelBytes(std::int32_t code, std::int32_t width, std::int32_t height);

// Pixels of a code (rows of `pitch` bytes) into ARGB words, width x height,
// top row first; false for codes it does not know. Block codes read whole
// 4 x 4 blocks.
bool PixelsToArgb(std::int32_t code, const std::uint8_t* pixels, std::uint64_t pitch, std::int32_t width,
                  std::int32_t height, std::uint32_t* out);
// ARGB words into pixels of a code; false for codes it does not know.
bool ArgbToPixels(std::int32_t code, const std::uint32_t* argb, std::int32_t width, std::int32_t height,
                  std::uint8_t* pixels, std::uint64_t pitch);

// Rectangle copy that skips key-coloured source pixels. Handles the 16-bit
// codes 3, 5, 6 (compared on the key's low 12 bits) and the 32-bit code 8
// (low 24 bits); any other code is a no-op, and an all-ones key disables
// the skipping.
void CopyPixelsKeyed(const void* source, std::int32_t sourcePitch, void* destination, std::int32_t destinationPitch,
                     std::int32_t width, std::int32_t height, std::uint32_t key, std::int32_t code);
// Sets a rectangle of 32-bit (code 8) pixels to one value; other codes are
// left alone. The row step is the pitch truncated to whole 32-bit words.
void FillPixels(void* pixels, std::int32_t pitch, std::int32_t width, std::int32_t height, std::uint32_t value,
                std::int32_t code);

// Replaces every word equal to the key by transparent black (0: no key).
void ApplyColourKey(std::vector<std::uint32_t>& argb, std::uint32_t key);
// A box-filtered copy of an ARGB picture at another size (the same size
// copies).
std::vector<std::uint32_t> ResampleArgb(const std::vector<std::uint32_t>& argb, std::int32_t width,
                                        std::int32_t height, std::int32_t toWidth, std::int32_t toHeight);

// A rectangle x, y, width, height clipped to a width x height area; false
// when nothing is left. Sizes and sums are taken in 64 bits.
struct PixelRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};
bool ClipRect(PixelRect& rect, std::int32_t areaWidth, std::int32_t areaHeight);
