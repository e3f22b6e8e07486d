#pragma once
// The byte layout of an animation file (".anm"): a header, then for each
// animation its record followed by trackCount tracks of frameCount keys
// each (track n animates the bones whose track index is n). All numbers are
// little-endian; the records are read and written with memcpy on the
// little-endian machines the program runs on.
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little);

namespace anm {

inline constexpr char kMagic[4] = {'V', 'A', 'N', 'M'};
inline constexpr std::uint32_t kVersion = 1;
// Bounds a file must keep; the track index 255 means "no track".
inline constexpr std::uint32_t kMaxAnimations = 256;
inline constexpr std::uint32_t kMaxTracks = 255;
inline constexpr std::uint32_t kMaxFrames = 65536;

struct Header {
  char magic[4];
  std::uint32_t version;
  std::uint32_t animationCount;
  std::uint32_t reserved;
};
static_assert(sizeof(Header) == 16);

struct AnimationRecord {
  char name[20];  // zero-padded; at most 19 characters
  float duration;
  std::int32_t frameCount;
  std::int32_t trackCount;
};
static_assert(sizeof(AnimationRecord) == 32);

struct KeyRecord {
  float time;
  float position[3];
  float extra[3];
  float rotation[4];  // x, y, z, w
};
static_assert(sizeof(KeyRecord) == 44);

}  // namespace anm
