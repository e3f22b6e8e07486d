#pragma once
// The layout of a WAV file (RIFF, PCM of 8 or 16 bits, one or two channels),
// found by walking its chunks within the file's bytes only. The data chunk
// is cut to the bytes the file really has and to whole frames.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

struct WavLayout {
  std::int32_t rate = 0;
  std::int32_t channels = 0;
  std::int32_t bitsPerSample = 0;
  std::size_t dataOffset = 0;
  std::size_t dataBytes = 0;

  std::int32_t FrameBytes() const { return channels * bitsPerSample / 8; }
};

// True when the bytes begin with "RIFF" .... "WAVE".
bool LooksLikeWav(const std::uint8_t* bytes, std::size_t size);
// False, with the reason, for anything but a readable PCM WAV file.
bool ReadWavLayout(const std::uint8_t* bytes, std::size_t size, WavLayout& out, std::string* problem = nullptr);

}  // namespace platform
