#pragma once
// Reading and writing DDS textures. After the fixed header come the faces
// (a cube map has six, anything else one), each holding its mip chain from
// the largest level down; volume levels lay their depth slices end to end.
// Nothing in a header is believed: the sides, the number of levels and the
// byte range of each level are validated against the file, in 64-bit
// arithmetic, before a single byte is copied.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The header as stored (little-endian words at the offsets of the comments).
struct DdsHeader {
  std::uint32_t magic = 0;              // 0: "DDS "
  std::uint32_t headerSize = 0;         // 4: 124
  std::uint32_t headerFlags = 0;        // 8
  std::uint32_t height = 0;             // 12
  std::uint32_t width = 0;              // 16
  std::uint32_t pitchOrLinearSize = 0;  // 20
  std::uint32_t depth = 0;              // 24
  std::uint32_t mipLevels = 0;          // 28
  std::uint32_t reserved[11] = {};      // 32
  std::uint32_t formatSize = 0;         // 76: 32
  std::uint32_t formatFlags = 0;        // 80
  std::uint32_t fourCC = 0;             // 84
  std::uint32_t bitsPerPixel = 0;       // 88
  std::uint32_t redMask = 0;            // 92
  std::uint32_t greenMask = 0;          // 96
  std::uint32_t blueMask = 0;           // 100
  std::uint32_t alphaMask = 0;          // 104
  std::uint32_t caps = 0;               // 108
  std::uint32_t caps2 = 0;              // 112
  std::uint32_t caps3 = 0;              // 116
  std::uint32_t caps4 = 0;              // 120
  std::uint32_t reserved2 = 0;          // 124
};
static_assert(sizeof(DdsHeader) == 128, "the DDS header is 128 bytes with its magic");

inline constexpr std::size_t kDdsHeaderBytes = 128;

// What a checked header says. kind: 0, 0x10 cube map or 0x20 volume (the
// Surface kind bits).
struct DdsInfo {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t depth = 1;
  std::int32_t levels = 1;  // the header's count, at least 1
  std::int32_t faces = 1;
  std::int32_t formatCode = 255;
  std::int32_t bitsPerPixel = 0;
  std::int32_t kind = 0;
  // Bytes of every level of every face after the header.
  std::uint64_t dataBytes = 0;
};

// Whether the data starts with the DDS magic.
bool IsDdsData(const std::uint8_t* data, std::size_t size);

// Reads and checks the header: the magic and header sizes, a pixel format
// the engine has a code for, sides from 1 to maxSide, at most log2 of the
// larger side plus one levels. false with the reason in *why otherwise. The
// data size is not compared here (DdsSizeMatches).
bool ReadDdsInfo(const std::uint8_t* data, std::size_t size, std::int32_t maxSide, DdsInfo* info,
                 std::string* why = nullptr);
// Whether the data holds exactly the header and the levels it announces.
bool DdsSizeMatches(const DdsInfo& info, std::size_t size);

// Bytes of one level (of one slice) of a code at that size; block codes
// count whole 4 x 4 blocks.
std::uint64_t DdsLevelBytes(std::int32_t code, std::int32_t bitsPerPixel, std::int32_t width, std::int32_t height);

// Where one level of one face lies in the data (offset from the start of
// the file) and how many bytes it holds; false when that range is not
// wholly inside size bytes or the face or level does not exist.
struct DdsRange {
  std::uint64_t offset = 0;
  std::uint64_t bytes = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};
bool FindDdsLevel(const DdsInfo& info, std::size_t size, std::int32_t face, std::int32_t level, DdsRange* out);

// A picture to write: face-major, levels within a face, each level in the
// code's layout (rows without padding, blocks for DXT codes).
struct DdsImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t formatCode = 8;
  std::int32_t levels = 1;
  bool cube = false;
  std::vector<std::vector<std::uint8_t>> pixels;
};
// The file bytes; empty when the code has no DDS form or the pixels do not
// match the sizes.
std::vector<std::uint8_t> WriteDds(const DdsImage& image);

// One level of one face (its first slice) as ARGB words, top row first;
// false when the range lies outside the data or the converter does not read
// the code.
bool DecodeDdsLevel(const DdsInfo& info, const std::uint8_t* data, std::size_t size, std::int32_t face,
                    std::int32_t level, std::vector<std::uint32_t>& argb, DdsRange* range = nullptr);
