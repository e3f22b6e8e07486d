/*
 * Parses, locates, decodes and writes DDS textures held in memory. Reading goes in steps:
 * ReadDdsInfo turns the header into a DdsInfo, FindDdsLevel computes a byte range from it, and
 * DecodeDdsLevel converts that range to ARGB. WriteDds goes the other way, from an image to the
 * bytes of a whole file. Both directions share the format table, the table of header offsets and
 * the level size formula, so a change to one of these alters reading and writing together. No
 * state is kept between calls; the caller carries the DdsInfo.
 */
#include "gfxdevice/ddsfile.h"

#include <algorithm>

#include "gfxdevice/pixelconvert.h"

namespace {

constexpr std::uint32_t kMagic = 0x20534444;  // "DDS "
constexpr std::uint32_t kHeaderSize = 124;
constexpr std::uint32_t kFormatSize = 32;
// Header flags.
constexpr std::uint32_t kHeaderCaps = 0x1, kHeaderHeight = 0x2, kHeaderWidth = 0x4, kHeaderPitch = 0x8,
                        kHeaderPixelFormat = 0x1000, kHeaderMipCount = 0x20000, kHeaderLinearSize = 0x80000;
// Pixel format flags.
constexpr std::uint32_t kFormatAlpha = 0x1, kFormatFourCC = 0x4, kFormatRgb = 0x40;
// Caps.
constexpr std::uint32_t kCapsComplex = 0x8, kCapsTexture = 0x1000, kCapsMipmap = 0x400000;
constexpr std::uint32_t kCaps2Cube = 0x200, kCaps2AllFaces = 0xFC00, kCaps2Volume = 0x200000;

// Puts the first letter in the lowest byte, as ReadWord does, so DXT1 becomes 0x31545844. Going
// through unsigned char stops a negative char from spreading its sign over the other bytes.
constexpr std::uint32_t FourCC(char a, char b, char c, char d) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24;
}

// The DDS pixel formats of the engine's codes: a four-character code, or
// bit count and channel masks. The first row of a code is the one written.
struct DdsFormat {
  std::int32_t code;
  std::uint32_t fourCC;
  std::int32_t bits;
  std::uint32_t red, green, blue, alpha;
};
// Row order matters: code 5 is written with alpha mask 0x8000, while its second row only lets
// files without alpha be read. The bit counts of rows with a fourCC serve size calculations and
// are not compared with the header.
constexpr DdsFormat kFormats[] = {
    {9, FourCC('D', 'X', 'T', '1'), 4, 0, 0, 0, 0},
    {10, FourCC('D', 'X', 'T', '2'), 8, 0, 0, 0, 0},
    {11, FourCC('D', 'X', 'T', '3'), 8, 0, 0, 0, 0},
    {12, FourCC('D', 'X', 'T', '4'), 8, 0, 0, 0, 0},
    {13, FourCC('D', 'X', 'T', '5'), 8, 0, 0, 0, 0},
    {16, 111, 16, 0, 0, 0, 0},
    {17, 114, 32, 0, 0, 0, 0},
    {8, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    {14, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {15, 0, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000},
    {7, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0},
    {6, 0, 16, 0xF800, 0x7E0, 0x1F, 0},
    {5, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
    {5, 0, 16, 0x7C00, 0x3E0, 0x1F, 0},
    {3, 0, 16, 0xF00, 0xF0, 0xF, 0xF000},
    {3, 0, 16, 0xF00, 0xF0, 0xF, 0},
};

const DdsFormat* FindFormat(const DdsHeader& header) {
  const bool fourCC = (header.formatFlags & kFormatFourCC) != 0;
  // A mask without its flag counts as 0, so a 32-bit file with mask 0xFF000000 but no alpha flag
  // becomes code 14, not code 8.
  const std::uint32_t alpha = (header.formatFlags & kFormatAlpha) != 0 ? header.alphaMask : 0;
  for (const DdsFormat& row : kFormats) {
    if (fourCC) {
      if (row.fourCC != 0 && row.fourCC == header.fourCC) return &row;
    } else if ((header.formatFlags & kFormatRgb) != 0 && row.fourCC == 0 &&
               static_cast<std::uint32_t>(row.bits) == header.bitsPerPixel && row.red == header.redMask &&
               row.green == header.greenMask && row.blue == header.blueMask && row.alpha == alpha) {
      return &row;
    }
  }
  return nullptr;
}

const DdsFormat* FormatOfCode(std::int32_t code) {
  for (const DdsFormat& row : kFormats) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

// The scalar words of the header by their file offsets (the reserved words
// read as they come and are written as 0).
struct HeaderWord {
  std::size_t offset;
  std::uint32_t DdsHeader::*field;
};
// Bytes 32 to 75 have no row: ReadHeader leaves the reserved array at 0, and WriteDds keeps its
// zero fill there.
constexpr HeaderWord kWords[] = {
    {0, &DdsHeader::magic},         {4, &DdsHeader::headerSize},     {8, &DdsHeader::headerFlags},
    {12, &DdsHeader::height},       {16, &DdsHeader::width},         {20, &DdsHeader::pitchOrLinearSize},
    {24, &DdsHeader::depth},        {28, &DdsHeader::mipLevels},     {76, &DdsHeader::formatSize},
    {80, &DdsHeader::formatFlags},  {84, &DdsHeader::fourCC},        {88, &DdsHeader::bitsPerPixel},
    {92, &DdsHeader::redMask},      {96, &DdsHeader::greenMask},     {100, &DdsHeader::blueMask},
    {104, &DdsHeader::alphaMask},   {108, &DdsHeader::caps},         {112, &DdsHeader::caps2},
    {116, &DdsHeader::caps3},       {120, &DdsHeader::caps4},        {124, &DdsHeader::reserved2},
};

// Shifting single bytes together makes the result independent of the host's byte order and of the
// pointer's alignment.
std::uint32_t ReadWord(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void PutWord(std::uint8_t* p, std::uint32_t value) {
  for (int n = 0; n < 4; ++n) p[n] = static_cast<std::uint8_t>(value >> (8 * n));
}

// Needs kDdsHeaderBytes readable bytes; ReadDdsInfo tests the size before calling.
DdsHeader ReadHeader(const std::uint8_t* data) {
  DdsHeader header;
  for (const HeaderWord& word : kWords) header.*word.field = ReadWord(data + word.offset);
  return header;
}

// Counts the halvings down to 1: 300, 150, 75, 37, 18, 9, 4, 2, 1 makes 9 levels. A side of 1
// gives 1.
std::int32_t FullChain(std::int64_t side) {
  std::int32_t levels = 1;
  for (; side > 1; side >>= 1) ++levels;
  return levels;
}

bool Refuse(std::string* why, const char* text) {
  if (why != nullptr) *why = text;
  return false;
}

// Bytes of one level of every slice.
std::uint64_t LevelWithSlices(const DdsInfo& info, std::int32_t level) {
  // Depth halves with the level as the sides do and stops at 1. An 8 x 8 x 4 volume at 32 bits has
  // two 4 x 4 slices at level 1, so 2 * 64 = 128 bytes.
  const std::uint64_t slices = static_cast<std::uint64_t>(std::max(info.depth >> level, 1));
  return DdsLevelBytes(info.formatCode, info.bitsPerPixel, std::max(info.width >> level, 1),
                       std::max(info.height >> level, 1)) *
         slices;
}

}  // namespace

bool IsDdsData(const std::uint8_t* data, std::size_t size) {
  return data != nullptr && size >= 4 && ReadWord(data) == kMagic;
}

// The factors are widened to 64 bits before they are multiplied, so large sides do not overflow 32
// bits. Outside the block codes a negative argument counts as 0 and gives 0 bytes.
std::uint64_t DdsLevelBytes(std::int32_t code, std::int32_t bitsPerPixel, std::int32_t width, std::int32_t height) {
  if (IsBlockCode(code)) return LevelBytes(code, width, height);
  return static_cast<std::uint64_t>(std::max(width, 0)) * static_cast<std::uint64_t>(std::max(height, 0)) *
         static_cast<std::uint64_t>(std::max(bitsPerPixel, 0)) / 8;
}

// The size test comes first because ReadHeader reads the full header. *info is written only after
// the last check, so a refused file leaves the caller's value as it was.
bool ReadDdsInfo(const std::uint8_t* data, std::size_t size, std::int32_t maxSide, DdsInfo* info, std::string* why) {
  if (size < kDdsHeaderBytes || !IsDdsData(data, size)) return Refuse(why, "not a DDS file");
  const DdsHeader header = ReadHeader(data);
  if (header.headerSize != kHeaderSize || header.formatSize != kFormatSize) {
    return Refuse(why, "damaged DDS header");
  }
  const DdsFormat* format = FindFormat(header);
  if (format == nullptr) return Refuse(why, "DDS pixel format without an engine code");
  const bool volume = (header.caps2 & kCaps2Volume) != 0;
  // Sides that pass this limit fit a signed 32-bit value, which the casts into DdsInfo below rely
  // on.
  const auto limit = static_cast<std::uint32_t>(std::max(maxSide, 1));
  // The depth word counts only under the volume bit; a depth of 0 there reads as 1.
  const std::uint32_t depth = volume ? std::max(header.depth, 1u) : 1u;
  if (header.width == 0 || header.height == 0 || header.width > limit || header.height > limit || depth > limit) {
    return Refuse(why, "DDS sides outside the texture size limits");
  }
  const std::int64_t largest = std::max({std::int64_t{header.width}, std::int64_t{header.height},
                                         std::int64_t{depth}});
  // A stored count of 0 means one level. The upper bound also keeps the shifts by level in
  // LevelWithSlices below 32.
  const std::uint32_t levels = std::max(header.mipLevels, 1u);
  if (levels > static_cast<std::uint32_t>(FullChain(largest))) return Refuse(why, "more DDS levels than sides allow");
  DdsInfo read;
  read.width = static_cast<std::int32_t>(header.width);
  read.height = static_cast<std::int32_t>(header.height);
  read.depth = static_cast<std::int32_t>(depth);
  read.levels = static_cast<std::int32_t>(levels);
  read.formatCode = format->code;
  // Comes from the table row, as a header with a four-character code may hold 0 here; WriteDds
  // itself stores 0.
  read.bitsPerPixel = format->bits;
  read.kind = (header.caps2 & kCaps2Cube) != 0 ? 0x10 : volume ? 0x20 : 0;
  read.faces = read.kind == 0x10 ? 6 : 1;
  std::uint64_t faceBytes = 0;
  for (std::int32_t level = 0; level < read.levels; ++level) faceBytes += LevelWithSlices(read, level);
  read.dataBytes = faceBytes * static_cast<std::uint64_t>(read.faces);
  if (info != nullptr) *info = read;
  return true;
}

// The sizes must be equal, so trailing bytes fail as well as missing ones.
bool DdsSizeMatches(const DdsInfo& info, std::size_t size) {
  return static_cast<std::uint64_t>(size) == kDdsHeaderBytes + info.dataBytes;
}

bool FindDdsLevel(const DdsInfo& info, std::size_t size, std::int32_t face, std::int32_t level, DdsRange* out) {
  if (face < 0 || face >= info.faces || level < 0 || level >= info.levels || info.faces <= 0) return false;
  // Faces have equal sizes, so the face is reached by multiplying and the level by adding up the
  // larger ones before it. A 4 x 4 cube map at 32 bits with 3 levels has 64 + 16 + 4 = 84 bytes a
  // face; face 2, level 1 starts at 128 + 168 + 64 = 360.
  std::uint64_t offset = kDdsHeaderBytes + info.dataBytes / static_cast<std::uint64_t>(info.faces) *
                                               static_cast<std::uint64_t>(face);
  for (std::int32_t n = 0; n < level; ++n) offset += LevelWithSlices(info, n);
  DdsRange range;
  range.offset = offset;
  range.bytes = LevelWithSlices(info, level);
  range.width = std::max(info.width >> level, 1);
  range.height = std::max(info.height >> level, 1);
  // Subtracting the offset, once it is known not to exceed size, avoids a sum of offset and bytes
  // that could wrap.
  if (range.offset > size || range.bytes > static_cast<std::uint64_t>(size) - range.offset) return false;
  if (out != nullptr) *out = range;
  return true;
}

// Builds the header in a DdsHeader, stores it through kWords, then appends the levels in the order
// FindDdsLevel expects. There is no volume form: depth stays 0 and the volume bit is not set.
std::vector<std::uint8_t> WriteDds(const DdsImage& image) {
  const DdsFormat* format = FormatOfCode(image.formatCode);
  const std::int32_t faces = image.cube ? 6 : 1;
  if (format == nullptr || image.width <= 0 || image.height <= 0 || image.levels <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(faces) * static_cast<std::size_t>(image.levels)) {
    return {};
  }
  DdsHeader header;
  header.magic = kMagic;
  header.headerSize = kHeaderSize;
  const bool block = IsBlockCode(image.formatCode);
  header.headerFlags = kHeaderCaps | kHeaderHeight | kHeaderWidth | kHeaderPixelFormat |
                       (image.levels > 1 ? kHeaderMipCount : 0) | (block ? kHeaderLinearSize : kHeaderPitch);
  header.width = static_cast<std::uint32_t>(image.width);
  header.height = static_cast<std::uint32_t>(image.height);
  // Block codes store the byte size of the whole top level, the others the bytes of one row
  // rounded up: 5 pixels of 24 bits give (120 + 7) / 8 = 15.
  header.pitchOrLinearSize = static_cast<std::uint32_t>(
      block ? DdsLevelBytes(image.formatCode, format->bits, image.width, image.height)
            : (static_cast<std::uint64_t>(image.width) * static_cast<std::uint64_t>(format->bits) + 7) / 8);
  header.mipLevels = static_cast<std::uint32_t>(image.levels);
  header.formatSize = kFormatSize;
  header.formatFlags = format->fourCC != 0 ? kFormatFourCC : kFormatRgb | (format->alpha != 0 ? kFormatAlpha : 0);
  header.fourCC = format->fourCC;
  header.bitsPerPixel = format->fourCC != 0 ? 0 : static_cast<std::uint32_t>(format->bits);
  header.redMask = format->red;
  header.greenMask = format->green;
  header.blueMask = format->blue;
  header.alphaMask = format->alpha;
  // Either a mip chain or a cube map makes the texture complex; a cube map with one level gets
  // that bit without the mipmap bit.
  header.caps = kCapsTexture | (image.levels > 1 ? kCapsComplex | kCapsMipmap : 0) | (image.cube ? kCapsComplex : 0);
  header.caps2 = image.cube ? kCaps2Cube | kCaps2AllFaces : 0;

  std::vector<std::uint8_t> file(kDdsHeaderBytes, 0);
  for (const HeaderWord& word : kWords) PutWord(file.data() + word.offset, header.*word.field);
  for (std::int32_t face = 0; face < faces; ++face) {
    for (std::int32_t level = 0; level < image.levels; ++level) {
      const std::vector<std::uint8_t>& pixels =
          image.pixels[static_cast<std::size_t>(face) * static_cast<std::size_t>(image.levels) +
                       static_cast<std::size_t>(level)];
      // A level of the wrong size would shift the ones behind it, so the file built so far is
      // dropped and the result is empty.
      if (pixels.size() != DdsLevelBytes(image.formatCode, format->bits, std::max(image.width >> level, 1),
                                         std::max(image.height >> level, 1))) {
        return {};
      }
      file.insert(file.end(), pixels.begin(), pixels.end());
    }
  }
  return file;
}

bool DecodeDdsLevel(const DdsInfo& info, const std::uint8_t* data, std::size_t size, std::int32_t face,
                    std::int32_t level, std::vector<std::uint32_t>& argb, DdsRange* range) {
  DdsRange found;
  // FindDdsLevel must succeed before data is offset by found.offset, since it proves the range
  // lies within size.
  if (data == nullptr || !FindDdsLevel(info, size, face, level, &found) || !IsConvertibleCode(info.formatCode)) {
    return false;
  }
  // Room for one slice only, so a volume yields its first. A failed conversion returns false with
  // argb already resized but *range untouched.
  argb.assign(static_cast<std::size_t>(found.width) * static_cast<std::size_t>(found.height), 0);
  if (!PixelsToArgb(info.formatCode, data + found.offset, LevelPitch(info.formatCode, found.width), found.width,
                    found.height, argb.data())) {
    return false;
  }
  if (range != nullptr) *range = found;
  return true;
}
