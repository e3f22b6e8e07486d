#pragma once
// A decoded sound handed to the mixer once, for any number of voices to play.
#include <cstdint>

namespace platform {

class SoundClip {
 public:
  virtual ~SoundClip() = default;
  std::int32_t rate = 0;
  std::int32_t channels = 0;
  std::int64_t frames = 0;
  // Bytes of the sound as 16-bit samples (frames x channels x 2).
  std::int64_t Bytes() const { return frames * channels * 2; }
};

}  // namespace platform
