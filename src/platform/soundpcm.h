#pragma once
// Decoded sound: interleaved signed 16-bit samples.
#include <cstdint>
#include <vector>

namespace platform {

struct SoundPcm {
  std::int32_t rate = 0;
  std::int32_t channels = 0;  // 1 or 2
  std::vector<std::int16_t> samples;

  std::int64_t Frames() const { return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0; }
};

}  // namespace platform
