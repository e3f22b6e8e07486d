#pragma once
// One voice of the mixer: plays a clip with a left and a right level that
// reach the mix exactly as given (a mono clip feeds both sides, a stereo
// clip each side its own), at a playback rate in samples per second.
#include <cstdint>

namespace platform {

class SoundClip;

enum class SoundChannelState { kIdle, kPlaying, kPaused, kDone };

class SoundChannel {
 public:
  virtual ~SoundChannel() = default;
  // Puts the clip on the voice, stopped; null clears it.
  virtual void SetClip(const SoundClip* clip, bool looping) = 0;
  virtual void SetLevels(float left, float right) = 0;
  virtual void SetPlaybackRate(std::int32_t samplesPerSecond) = 0;
  // Starts from the beginning, or from the given frame.
  virtual void Start(std::int64_t frame = 0) = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  // Stops and forgets the clip.
  virtual void End() = 0;
  virtual SoundChannelState State() const = 0;
  // Kind 0 low pass and 1 high pass at a corner frequency in hertz, 3 a
  // reverberation of that many seconds; -1 removes any. False when the mixer
  // has no such filter.
  virtual bool SetFilter(std::int32_t kind, float value) = 0;
};

}  // namespace platform
