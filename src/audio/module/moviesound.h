#pragma once
// A movie's sound track on the mixer: the blocks the video side hands over
// queue up and play on a stream voice of their own, one movie at a time
// (a new sound handle starts afresh).
#include <cstdint>
#include <memory>

namespace platform {
class SoundFeed;
class SoundStreamChannel;
}  // namespace platform
class SoundSystem;

class MovieSound {
 public:
  MovieSound();
  ~MovieSound();
  MovieSound(const MovieSound&) = delete;
  MovieSound& operator=(const MovieSound&) = delete;

  // Queues interleaved 16-bit frames at the rate, at a volume 0..0x8000.
  void Push(SoundSystem& system, std::intptr_t soundHandle, const std::int16_t* samples, std::int32_t frames,
            std::int32_t channels, std::int32_t sampleRate, std::int32_t volume);
  void Pause(bool pause);
  // Stops and forgets the movie (before the mixer goes).
  void Stop();

 private:
  std::unique_ptr<platform::SoundStreamChannel> channel_;
  std::unique_ptr<platform::SoundFeed> feed_;
  std::intptr_t handle_ = 0;
};
