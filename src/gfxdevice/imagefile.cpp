/*
 * Turns picture bytes into ARGB words and ARGB words back into file bytes, using the stb libraries
 * on memory alone. Decoding goes through the header check first, so the structural tests and side
 * limits apply before pixels are allocated. Failures return false with an optional reason when
 * reading and an empty vector when encoding. The functions share no state of their own.
 */
#include "gfxdevice/imagefile.h"

#include "gfxdevice/picturepreflight.h"

#define STBI_NO_STDIO
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

constexpr int kJpgQuality = 90;

// Returns false so that callers can report and leave in one statement; the reason is optional, and
// a null text gets a general one.
bool Refuse(std::string* why, const char* text) {
  if (why != nullptr) *why = text != nullptr ? text : "unreadable picture";
  return false;
}

// The stb writers deliver a file in several pieces, so each call adds to the vector passed as
// context.
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (size > 0) out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool ReadPictureInfo(const std::uint8_t* data, std::size_t size, std::int32_t maxSide, PictureInfo* info,
                     std::string* why) {
  // stb takes the length as an int, so a larger size has to be refused before the casts below.
  if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT_MAX)) return Refuse(why, "no picture data");
  // Both structural checks must come before stbi_info_from_memory, which already parses parts of
  // the file.
  if (!PngChunksFitTheFile(data, size)) return Refuse(why, "PNG chunk longer than the file");
  if (!JpegHuffmanTablesFit(data, size)) return Refuse(why, "JPEG Huffman table with more than 256 codes");
  int width = 0, height = 0, channels = 0;
  if (stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels) == 0) {
    return Refuse(why, stbi_failure_reason());
  }
  if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) {
    return Refuse(why, "picture sides outside the texture size limits");
  }
  // stb counts 2 channels for grey with alpha and 4 for RGBA; 1 and 3 have no alpha.
  if (info != nullptr) *info = PictureInfo{width, height, channels == 2 || channels == 4};
  return true;
}

bool DecodePicture(const std::uint8_t* data, std::size_t size, std::int32_t maxSide, std::vector<std::uint32_t>& argb,
                   PictureInfo* info, std::string* why) {
  PictureInfo read;
  if (!ReadPictureInfo(data, size, maxSide, &read, why)) return false;
  int width = 0, height = 0, channels = 0;
  // Asking for 4 channels gives RGBA bytes whatever the file holds, with alpha 255 where it has
  // none. The unique_ptr frees the pixels on every return below.
  std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
      stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4), stbi_image_free);
  if (!rgba) return Refuse(why, stbi_failure_reason());
  // The decoder's sides are the ones its pixels have, whatever the header
  // said.
  if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) {
    return Refuse(why, "picture sides outside the texture size limits");
  }
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // The caller's vector is first touched here, so a refused picture leaves it as it was.
  argb.resize(count);
  for (std::size_t n = 0; n < count; ++n) {
    const stbi_uc* p = rgba.get() + n * 4;
    argb[n] = static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[0]) << 16 |
              static_cast<std::uint32_t>(p[1]) << 8 | p[2];
  }
  if (info != nullptr) *info = PictureInfo{width, height, read.alpha};
  return true;
}

std::vector<std::uint8_t> EncodePicture(PictureFormat format, const std::vector<std::uint32_t>& argb,
                                        std::int32_t width, std::int32_t height) {
  const std::size_t count = static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
  // Surplus words are allowed and ignored, but too few would make the loop read past the end.
  if (width <= 0 || height <= 0 || argb.size() < count) return {};
  const int channels = format == PictureFormat::kPng ? 4 : 3;
  std::vector<std::uint8_t> pixels(count * static_cast<std::size_t>(channels));
  for (std::size_t n = 0; n < count; ++n) {
    std::uint8_t* p = &pixels[n * static_cast<std::size_t>(channels)];
    p[0] = static_cast<std::uint8_t>(argb[n] >> 16);
    p[1] = static_cast<std::uint8_t>(argb[n] >> 8);
    p[2] = static_cast<std::uint8_t>(argb[n]);
    // The alpha of the source word is dropped, so a PNG is opaque whatever the top byte held.
    if (channels == 4) p[3] = 0xFF;
  }
  std::vector<std::uint8_t> out;
  int written = 0;
  switch (format) {
    case PictureFormat::kBmp: written = stbi_write_bmp_to_func(Append, &out, width, height, channels, pixels.data()); break;
    case PictureFormat::kPng:
      written = stbi_write_png_to_func(Append, &out, width, height, channels, pixels.data(), width * channels);
      break;
    case PictureFormat::kJpg:
      written = stbi_write_jpg_to_func(Append, &out, width, height, channels, pixels.data(), kJpgQuality);
      break;
  }
  // A writer may have appended part of a file before failing; clearing keeps an empty result as
  // the sign of failure.
  if (written == 0) out.clear();
  return out;
}
