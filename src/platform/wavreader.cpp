/*
 * Finds the format and sample data of a WAV file held in memory, without copying any samples.
 * ReadWavLayout checks the RIFF header, then walks the chunks until it has both a format, checked
 * by ReadFormat, and a data chunk, in either order. Each failure goes through Fail, which stores a
 * reason if the caller wants one; the layout may then be partly filled.
 */
#include "platform/wavreader.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::int32_t kLowestRate = 1000;
constexpr std::int32_t kHighestRate = 192000;

// WAV numbers are little-endian; joining single bytes works at any alignment and on any host.
std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Read32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool Fail(std::string* problem, const char* reason) {
  if (problem != nullptr) *problem = reason;
  return false;
}

// The format chunk's body; false when it describes nothing we play.
bool ReadFormat(const std::uint8_t* body, std::uint64_t length, WavLayout& out, std::string* problem) {
  if (length < 16) return Fail(problem, "the format chunk is too short");
  std::uint16_t tag = Read16(body);
  if (tag == kFormatExtensible) {
    if (length < 40) return Fail(problem, "the extended format chunk is too short");
    // The extensible form keeps the real format tag in the first two bytes of its sub-format GUID,
    // at offset 24.
    tag = Read16(body + 24);
  }
  if (tag != kFormatPcm) return Fail(problem, "not PCM sound");
  const std::uint16_t channels = Read16(body + 2);
  const std::uint32_t rate = Read32(body + 4);
  const std::uint16_t bits = Read16(body + 14);
  if (channels != 1 && channels != 2) return Fail(problem, "only one or two channels are played");
  if (bits != 8 && bits != 16) return Fail(problem, "only 8 or 16 bits per sample are played");
  // Compared unsigned, before the cast, so a huge rate can't turn negative and slip through.
  if (rate < static_cast<std::uint32_t>(kLowestRate) || rate > static_cast<std::uint32_t>(kHighestRate)) {
    return Fail(problem, "the sample rate is out of range");
  }
  out.channels = channels;
  out.rate = static_cast<std::int32_t>(rate);
  out.bitsPerSample = bits;
  return true;
}

}  // namespace

bool LooksLikeWav(const std::uint8_t* bytes, std::size_t size) {
  return bytes != nullptr && size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0;
}

bool ReadWavLayout(const std::uint8_t* bytes, std::size_t size, WavLayout& out, std::string* problem) {
  out = WavLayout{};
  if (!LooksLikeWav(bytes, size)) return Fail(problem, "not a RIFF WAVE file");
  bool haveFormat = false;
  bool haveData = false;
  std::uint64_t offset = 12;
  // Each step moves forward by at least the chunk header, so the walk ends.
  while (offset + 8 <= size) {
    const std::uint8_t* header = bytes + offset;
    const std::uint64_t declared = Read32(header + 4);
    const std::uint64_t body = offset + 8;
    // The loop condition ensures body <= size, so the subtraction can't wrap. A chunk declaring
    // 5000 bytes with 300 left gets 300.
    const std::uint64_t available = std::min<std::uint64_t>(declared, size - body);
    if (std::memcmp(header, "fmt ", 4) == 0) {
      if (!ReadFormat(bytes + body, available, out, problem)) return false;
      haveFormat = true;
    } else if (std::memcmp(header, "data", 4) == 0 && !haveData) {
      out.dataOffset = static_cast<std::size_t>(body);
      out.dataBytes = static_cast<std::size_t>(available);
      haveData = true;
    }
    if (haveFormat && haveData) break;
    // Chunks are padded to even length: one of 5 bytes takes 6. The declared length is used, so an
    // overlong chunk ends the walk; 64-bit sums keep it from wrapping.
    offset = body + declared + (declared & 1u);
  }
  if (!haveFormat) return Fail(problem, "no format chunk");
  if (!haveData) return Fail(problem, "no data chunk");
  // ReadFormat has passed, so a frame is 1, 2 or 4 bytes and never 0. With 16-bit stereo, 1003
  // bytes are cut to 1000.
  out.dataBytes -= out.dataBytes % static_cast<std::size_t>(out.FrameBytes());
  return true;
}

}  // namespace platform
