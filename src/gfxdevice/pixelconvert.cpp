/*
 * Converts texture levels between numbered storage codes and packed ARGB words, and offers the
 * size, copy, fill, resample and clipping helpers that go with them. Uncompressed codes are
 * handled pixel by pixel through one reader and one writer, while codes 9 to 13 pass through
 * squish as RGBA bytes. The functions keep no state between calls and mostly trust the caller for
 * buffer sizes, which the level size functions can supply for stored pixels.
 */
#include "gfxdevice/pixelconvert.h"

#include <squish.h>

#include <algorithm>
#include <cstring>

namespace {

// Block-compressed codes 9 to 13: DXT1 to DXT5. Premultiplied DXT2 and DXT4
// are read as DXT3 and DXT5.
int SquishFlags(std::int32_t code) {
  switch (code) {
    case 9: return squish::kDxt1;
    case 10:
    case 11: return squish::kDxt3;
    case 12:
    case 13: return squish::kDxt5;
    default: return 0;
  }
}

std::uint32_t Expand(std::uint32_t value, int bits) {
  // Scales a channel of `bits` bits to 8 bits by repeating its top bits.
  const std::uint32_t max = (1u << bits) - 1;
  // Adding half the divisor rounds to nearest: the 5-bit value 16 gives (4080 + 15) / 31 = 132,
  // and 31 gives 255.
  return (value * 255u + max / 2) / max;
}

// Reads one pixel stored low byte first. Codes without an alpha channel come back opaque; a code
// not listed gives 0, though PixelsToArgb refuses such codes before calling this.
std::uint32_t ReadArgb(std::int32_t code, const std::uint8_t* p) {
  switch (code) {
    case 3: {
      const std::uint32_t v = static_cast<std::uint32_t>(p[0] | (p[1] << 8));
      return Expand(v >> 12, 4) << 24 | Expand((v >> 8) & 0xF, 4) << 16 | Expand((v >> 4) & 0xF, 4) << 8 |
             Expand(v & 0xF, 4);
    }
    case 5: {
      const std::uint32_t v = static_cast<std::uint32_t>(p[0] | (p[1] << 8));
      // The single alpha bit becomes either 0 or 255.
      return ((v & 0x8000) != 0 ? 0xFF000000u : 0u) | Expand((v >> 10) & 0x1F, 5) << 16 |
             Expand((v >> 5) & 0x1F, 5) << 8 | Expand(v & 0x1F, 5);
    }
    case 6: {
      const std::uint32_t v = static_cast<std::uint32_t>(p[0] | (p[1] << 8));
      return 0xFF000000u | Expand(v >> 11, 5) << 16 | Expand((v >> 5) & 0x3F, 6) << 8 | Expand(v & 0x1F, 5);
    }
    case 7: return 0xFF000000u | static_cast<std::uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
    case 8: return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<std::uint32_t>(p[3]) << 24;
    case 14: return 0xFF000000u | static_cast<std::uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
    case 15: {
      std::uint32_t v = 0;
      std::memcpy(&v, p, 4);
      // Alpha has two bits, giving 0, 85, 170 or 255. Each ten-bit colour keeps its top eight
      // bits.
      return Expand(v >> 30, 2) << 24 | ((v >> 22) & 0xFF) << 16 | ((v >> 12) & 0xFF) << 8 | ((v >> 2) & 0xFF);
    }
    default: return 0;
  }
}

// The reverse of ReadArgb. The 16-bit codes cut off low bits without rounding, so a round trip can
// lose detail: 0x7F stored in four bits is 7 and reads back as 119.
void WriteArgb(std::int32_t code, std::uint32_t argb, std::uint8_t* p) {
  const std::uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  auto put16 = [p](std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
  };
  switch (code) {
    case 3: put16((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4)); break;
    // One bit of alpha is left, set from 128 upwards.
    case 5: put16((a >= 128 ? 0x8000u : 0u) | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)); break;
    case 6: put16((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)); break;
    case 7: p[0] = static_cast<std::uint8_t>(b); p[1] = static_cast<std::uint8_t>(g); p[2] = static_cast<std::uint8_t>(r); break;
    case 8:
    case 14: {
      const std::uint32_t v = code == 14 ? (argb | 0xFF000000u) : argb;
      std::memcpy(p, &v, 4);
      break;
    }
    case 15: {
      // Eight bits widen to ten by repeating the top two: 0x80 becomes 0x202, and reading it back
      // by dropping two bits gives 0x80 again.
      const std::uint32_t v = (a >> 6) << 30 | (r << 2 | r >> 6) << 20 | (g << 2 | g >> 6) << 10 | (b << 2 | b >> 6);
      std::memcpy(p, &v, 4);
      break;
    }
    default: break;
  }
}

std::uint32_t RgbaToArgb(const std::uint8_t* rgba) {
  return static_cast<std::uint32_t>(rgba[3]) << 24 | static_cast<std::uint32_t>(rgba[0]) << 16 |
         static_cast<std::uint32_t>(rgba[1]) << 8 | rgba[2];
}

}  // namespace

// Zero means there is no fixed byte count per pixel, which is the case for block codes as well as
// unknown ones. Callers therefore test IsBlockCode before treating zero as a failure.
std::int32_t PixelBytes(std::int32_t code) {
  switch (code) {
    case 3:
    case 5:
    case 6: return 2;
    case 7: return 3;
    case 8:
    case 14:
    case 15: return 4;
    default: return 0;
  }
}

bool IsBlockCode(std::int32_t code) { return code >= 9 && code <= 13; }

bool IsConvertibleCode(std::int32_t code) { return PixelBytes(code) > 0 || IsBlockCode(code); }

std::uint64_t LevelPitch(std::int32_t code, std::int32_t width) {
  const std::uint64_t w = static_cast<std::uint64_t>(std::max(width, 0));
  // Blocks cover four pixels across, rounded up, and even width 0 counts as one. Width 5 takes two
  // blocks: 16 bytes for code 9, 32 for the other block codes.
  if (IsBlockCode(code)) return std::max<std::uint64_t>(1, (w + 3) / 4) * (code == 9 ? 8u : 16u);
  return w * static_cast<std::uint64_t>(PixelBytes(code));
}

std::uint64_t LevelBytes(std::int32_t code, std::int32_t width, std::int32_t height) {
  const std::uint64_t h = static_cast<std::uint64_t>(std::max(height, 0));
  // For block codes a row is a row of blocks. A 10 x 6 level of code 9 has a pitch of 24 and two
  // rows, so 48 bytes.
  const std::uint64_t rows = IsBlockCode(code) ? std::max<std::uint64_t>(1, (h + 3) / 4) : h;
  return LevelPitch(code, width) * rows;
}

// Writes width x height words to out with no gaps between rows. An empty area succeeds without
// touching either buffer, even for an unknown code; otherwise an unknown code returns false with
// out unwritten.
bool PixelsToArgb(std::int32_t code, const std::uint8_t* pixels, std::uint64_t pitch, std::int32_t width,
                  std::int32_t height, std::uint32_t* out) {
  if (width <= 0 || height <= 0) return true;
  const auto w = static_cast<std::size_t>(width);
  if (IsBlockCode(code)) {
    std::vector<std::uint8_t> rgba(w * static_cast<std::size_t>(height) * 4);
    // squish takes the blocks as tightly packed, so pitch plays no part in this branch.
    squish::DecompressImage(rgba.data(), width, height, pixels, SquishFlags(code));
    for (std::size_t n = 0; n < w * static_cast<std::size_t>(height); ++n) out[n] = RgbaToArgb(&rgba[n * 4]);
    return true;
  }
  const std::int32_t bytes = PixelBytes(code);
  if (bytes == 0) return false;
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels + static_cast<std::uint64_t>(y) * pitch;
    for (std::size_t x = 0; x < w; ++x) out[static_cast<std::size_t>(y) * w + x] = ReadArgb(code, row + x * bytes);
  }
  return true;
}

// Mirror of PixelsToArgb: the source words are packed without gaps, and pitch spaces the
// destination rows for uncompressed codes. Compressed output is written as consecutive blocks, so
// pixels must have room for LevelBytes.
bool ArgbToPixels(std::int32_t code, const std::uint32_t* argb, std::int32_t width, std::int32_t height,
                  std::uint8_t* pixels, std::uint64_t pitch) {
  if (width <= 0 || height <= 0) return true;
  const auto w = static_cast<std::size_t>(width);
  if (IsBlockCode(code)) {
    std::vector<std::uint8_t> rgba(w * static_cast<std::size_t>(height) * 4);
    for (std::size_t n = 0; n < w * static_cast<std::size_t>(height); ++n) {
      // squish expects the bytes in the order red, green, blue, alpha, so the words are taken
      // apart rather than passed on directly.
      rgba[n * 4 + 0] = static_cast<std::uint8_t>(argb[n] >> 16);
      rgba[n * 4 + 1] = static_cast<std::uint8_t>(argb[n] >> 8);
      rgba[n * 4 + 2] = static_cast<std::uint8_t>(argb[n]);
      rgba[n * 4 + 3] = static_cast<std::uint8_t>(argb[n] >> 24);
    }
    squish::CompressImage(rgba.data(), width, height, pixels, SquishFlags(code));
    return true;
  }
  const std::int32_t bytes = PixelBytes(code);
  if (bytes == 0) return false;
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* row = pixels + static_cast<std::uint64_t>(y) * pitch;
    for (std::size_t x = 0; x < w; ++x) WriteArgb(code, argb[static_cast<std::size_t>(y) * w + x], row + x * bytes);
  }
  return true;
}

// Copies pixels of equal format while leaving the destination as it was wherever the source
// matches the key. Codes other than 3, 5, 6 and 8 copy nothing.
void CopyPixelsKeyed(const void* source, std::int32_t sourcePitch, void* destination, std::int32_t destinationPitch,
                     std::int32_t width, std::int32_t height, std::uint32_t key, std::int32_t code) {
  if (source == nullptr || destination == nullptr || width <= 0 || height <= 0) return;
  const bool wide = code == 8;
  if (!wide && code != 3 && code != 5 && code != 6) return;
  const std::uint32_t allOnes = wide ? 0xFFFFFFFFu : 0xFFFFu;
  // The key is cut to its low 24 or 12 bits but the pixel is compared whole, so a pixel with any
  // higher bit set is copied.
  const std::uint32_t wanted = wide ? key & 0xFFFFFFu : key & 0xFFFu;
  const std::size_t bytes = wide ? 4 : 2;
  for (std::int32_t y = 0; y < height; ++y) {
    const auto* from = static_cast<const std::uint8_t*>(source) + static_cast<std::int64_t>(y) * sourcePitch;
    auto* to = static_cast<std::uint8_t*>(destination) + static_cast<std::int64_t>(y) * destinationPitch;
    // A key with all bits of the pixel size set turns keying off, and the row is moved in one
    // piece.
    if ((key & allOnes) == allOnes) {
      std::memmove(to, from, bytes * static_cast<std::size_t>(width));
      continue;
    }
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint32_t pixel = 0;
      // Starting from zero and copying two or four bytes lets one comparison serve both sizes and
      // needs no alignment.
      std::memcpy(&pixel, from + x * bytes, bytes);
      if (pixel != wanted) std::memcpy(to + x * bytes, &pixel, bytes);
    }
  }
}

void FillPixels(void* pixels, std::int32_t pitch, std::int32_t width, std::int32_t height, std::uint32_t value,
                std::int32_t code) {
  if (pixels == nullptr || code != 8 || width <= 0 || height <= 0) return;
  // Dropping the low two bits keeps every row a whole number of words from the first, as the word
  // pointer below needs.
  const std::int64_t rowStep = pitch & ~3;
  for (std::int32_t y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * rowStep);
    std::fill(row, row + width, value);
  }
}

// Matches the whole word, alpha included, and turns it into transparent black. Key 0 means no key,
// and replacing 0 by 0 would change nothing anyway.
void ApplyColourKey(std::vector<std::uint32_t>& argb, std::uint32_t key) {
  if (key == 0) return;
  std::replace(argb.begin(), argb.end(), key, 0u);
}

// Box filter: each target pixel is the mean of the source pixels it covers. The source must hold
// width x height words. Equal sizes return a plain copy, and an empty source gives a zeroed
// picture of the target size.
std::vector<std::uint32_t> ResampleArgb(const std::vector<std::uint32_t>& argb, std::int32_t width,
                                        std::int32_t height, std::int32_t toWidth, std::int32_t toHeight) {
  if (width == toWidth && height == toHeight) return argb;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(std::max(toWidth, 0)) *
                                 static_cast<std::size_t>(std::max(toHeight, 0)));
  if (width <= 0 || height <= 0) return out;
  for (std::int32_t y = 0; y < toHeight; ++y) {
    const std::int64_t y0 = static_cast<std::int64_t>(y) * height / toHeight;
    const std::int64_t y1 = std::max<std::int64_t>(y0 + 1, static_cast<std::int64_t>(y + 1) * height / toHeight);
    for (std::int32_t x = 0; x < toWidth; ++x) {
      const std::int64_t x0 = static_cast<std::int64_t>(x) * width / toWidth;
      // At least one source column is taken, so enlarging repeats pixels and count is never zero.
      // Shrinking 5 columns to 2 averages columns 0 to 1 and then 2 to 4; the last range ends
      // exactly at the width.
      const std::int64_t x1 = std::max<std::int64_t>(x0 + 1, static_cast<std::int64_t>(x + 1) * width / toWidth);
      std::uint64_t sum[4] = {};
      std::uint64_t count = 0;
      for (std::int64_t sy = y0; sy < y1; ++sy) {
        for (std::int64_t sx = x0; sx < x1; ++sx) {
          const std::uint32_t p = argb[static_cast<std::size_t>(sy * width + sx)];
          for (int c = 0; c < 4; ++c) sum[c] += (p >> (c * 8)) & 0xFF;
          ++count;
        }
      }
      std::uint32_t p = 0;
      // Half the count is added to round the mean: 10 and 11 give (21 + 1) / 2 = 11.
      for (int c = 0; c < 4; ++c) p |= static_cast<std::uint32_t>((sum[c] + count / 2) / count) << (c * 8);
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(toWidth) + static_cast<std::size_t>(x)] = p;
    }
  }
  return out;
}

bool ClipRect(PixelRect& rect, std::int32_t areaWidth, std::int32_t areaHeight) {
  // Edges are kept in 64 bits because x plus width can exceed the 32-bit range.
  std::int64_t left = rect.x, top = rect.y;
  std::int64_t right = left + rect.width, bottom = top + rect.height;
  left = std::max<std::int64_t>(left, 0);
  top = std::max<std::int64_t>(top, 0);
  right = std::min<std::int64_t>(right, areaWidth);
  bottom = std::min<std::int64_t>(bottom, areaHeight);
  // Covers rectangles outside the area and those with no or negative size; the caller gets a
  // default rectangle with the false result.
  if (right <= left || bottom <= top) {
    rect = PixelRect{};
    return false;
  }
  // The far edge stays put when the near one is clipped: x = -10 with width 30 becomes x = 0 with
  // width 20.
  rect = PixelRect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                   static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top)};
  return true;
}
