/*
 * Converts between the bytes of a cursor file and a CursorImage with its top row first. Reading
 * goes through the directory, the first entry, the bitmap header and the pixels, and each stage is
 * checked before the next one relies on it. Writing appends the same parts in file order. Both
 * directions turn the rows over and translate between the 1-bit mask and an alpha of zero.
 */
#include "platform/cursorfile.h"

namespace platform {
namespace {

constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kBitmapHeaderSize = 40;

std::uint32_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
  // Low byte first. There is no range check here, so callers must have established that the bytes
  // exist.
  return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }
void PutU16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  PutU16(b, v & 0xFFFF);
  PutU16(b, v >> 16);
}

// Lets a failing check set the reason and return nothing in a single statement.
std::optional<CursorImage> Refuse(std::string& error, const char* reason) {
  error = reason;
  return std::nullopt;
}

// Bytes per row of a bitmap, padded to four bytes.
std::size_t RowBytes(std::size_t width, std::size_t bits) { return (width * bits + 31) / 32 * 4; }

}  // namespace

std::optional<CursorImage> ReadCursorFile(const std::vector<std::uint8_t>& b, std::string& error) {
  if (b.size() < kDirectorySize + kEntrySize) return Refuse(error, "shorter than a cursor header");
  if (U16(b, 0) != 0 || U16(b, 2) != 2) return Refuse(error, "not a cursor file");
  if (U16(b, 4) == 0) return Refuse(error, "holds no image");
  const std::size_t entry = kDirectorySize;
  CursorImage image;
  image.hotX = static_cast<std::int32_t>(U16(b, entry + 4));
  image.hotY = static_cast<std::int32_t>(U16(b, entry + 6));
  const std::uint64_t dataSize = U32(b, entry + 8);
  const std::uint64_t offset = U32(b, entry + 12);
  // Both values are 32-bit and added in 64 bits, so the sum cannot wrap past the test. The minimum
  // size makes the header reads below stay inside the file.
  if (offset + dataSize > b.size() || dataSize < kBitmapHeaderSize) return Refuse(error, "image outside the file");
  const auto at = static_cast<std::size_t>(offset);
  if (U32(b, at) != kBitmapHeaderSize) return Refuse(error, "image is not a plain bitmap");
  const auto width = static_cast<std::int32_t>(U32(b, at + 4));
  // The stored height counts the colour rows and the mask rows together, so a 32-pixel cursor says
  // 64. Zero, odd and negative (top-down) heights are refused below.
  const auto doubledHeight = static_cast<std::int32_t>(U32(b, at + 8));
  const std::uint32_t bits = U16(b, at + 14);
  const std::uint32_t compression = U32(b, at + 16);
  if (width <= 0 || width > kMaxCursorSize || doubledHeight <= 0 || doubledHeight % 2 != 0 ||
      doubledHeight / 2 > kMaxCursorSize)
    return Refuse(error, "image size out of range");
  if ((bits != 24 && bits != 32) || compression != 0) return Refuse(error, "only 24- and 32-bit pixels are read");
  image.width = width;
  image.height = doubledHeight / 2;
  const auto w = static_cast<std::size_t>(image.width);
  const auto h = static_cast<std::size_t>(image.height);
  const std::size_t colourRow = RowBytes(w, bits);
  const std::size_t maskRow = RowBytes(w, 1);
  // For 32 by 32 at 32 bits, a colour row is 128 bytes and a mask row 4, so 40 + 4096 + 128 = 4264
  // bytes are needed. As the image data lies inside the file, passing the next check keeps the
  // pixel loop in range.
  const std::size_t needed = kBitmapHeaderSize + colourRow * h + maskRow * h;
  if (needed > dataSize) return Refuse(error, "pixels run past the image");
  // The hot spot was read from unsigned 16-bit fields and cannot be negative, so the upper bounds
  // suffice.
  if (image.hotX >= image.width || image.hotY >= image.height) return Refuse(error, "hot spot outside the image");

  const std::size_t pixels = at + kBitmapHeaderSize;
  const std::size_t mask = pixels + colourRow * h;
  image.argb.resize(w * h);
  for (std::size_t row = 0; row < h; ++row) {
    const std::size_t fileRow = h - 1 - row;  // bottom-up
    for (std::size_t x = 0; x < w; ++x) {
      const std::size_t p = pixels + fileRow * colourRow + x * (bits / 8);
      // The leftmost pixel is the highest bit of its mask byte: x = 10 is bit 5 of byte 1.
      const bool transparent = (b[mask + fileRow * maskRow + x / 8] >> (7 - x % 8)) & 1;
      // 24-bit pixels carry no alpha and start opaque. A set mask bit then overrides either kind
      // with zero, while the colour bytes are kept.
      std::uint32_t alpha = bits == 32 ? b[p + 3] : 0xFF;
      if (transparent) alpha = 0;
      image.argb[row * w + x] = (alpha << 24) | (static_cast<std::uint32_t>(b[p + 2]) << 16) |
                                (static_cast<std::uint32_t>(b[p + 1]) << 8) | b[p];
    }
  }
  return image;
}

// The image must have argb filled with width times height pixels, and sizes from 1 to
// kMaxCursorSize if ReadCursorFile is to take the result.
std::vector<std::uint8_t> WriteCursorFile(const CursorImage& image) {
  const auto w = static_cast<std::size_t>(image.width);
  const auto h = static_cast<std::size_t>(image.height);
  const std::size_t maskRow = RowBytes(w, 1);
  const std::size_t dataSize = kBitmapHeaderSize + w * 4 * h + maskRow * h;
  std::vector<std::uint8_t> b;
  PutU16(b, 0);
  PutU16(b, 2);
  PutU16(b, 1);
  // The directory has one byte for each size, so 256 is stored as 0, the format's way of saying
  // 256. ReadCursorFile takes the size from the bitmap header instead.
  b.push_back(static_cast<std::uint8_t>(w));
  b.push_back(static_cast<std::uint8_t>(h));
  b.push_back(0);
  b.push_back(0);
  PutU16(b, static_cast<std::uint32_t>(image.hotX));
  PutU16(b, static_cast<std::uint32_t>(image.hotY));
  PutU32(b, static_cast<std::uint32_t>(dataSize));
  PutU32(b, static_cast<std::uint32_t>(kDirectorySize + kEntrySize));
  PutU32(b, kBitmapHeaderSize);
  PutU32(b, static_cast<std::uint32_t>(w));
  PutU32(b, static_cast<std::uint32_t>(h * 2));
  PutU16(b, 1);
  PutU16(b, 32);
  // These 24 zero bytes complete the 40-byte header. The first four are the compression field,
  // which must be 0 for uncompressed pixels.
  for (int i = 0; i < 6; ++i) PutU32(b, 0);
  for (std::size_t row = h; row-- > 0;)
    for (std::size_t x = 0; x < w; ++x) {
      const std::uint32_t argb = image.argb[row * w + x];
      // Written low byte first, the value lands as blue, green, red, alpha, the order the reader
      // picks apart.
      PutU32(b, (argb & 0x00FFFFFF) | (argb & 0xFF000000));
    }
  for (std::size_t row = h; row-- > 0;) {
    // Starting from a zeroed row leaves the padding bits clear; bits are set where alpha is zero,
    // so such pixels read back as transparent.
    std::vector<std::uint8_t> maskBits(maskRow, 0);
    for (std::size_t x = 0; x < w; ++x)
      if ((image.argb[row * w + x] >> 24) == 0) maskBits[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    b.insert(b.end(), maskBits.begin(), maskBits.end());
  }
  return b;
}

}  // namespace platform
