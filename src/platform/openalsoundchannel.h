#pragma once
// A voice as two sources that start together and play the two sides of a
// clip with direct channels, each at its own gain.
#include "platform/openal.h"
#include "platform/soundchannel.h"

namespace platform {

class OpenAlSoundDevice;

class OpenAlSoundChannel : public SoundChannel {
 public:
  explicit OpenAlSoundChannel(OpenAlSoundDevice& device);
  ~OpenAlSoundChannel() override;
  void SetClip(const SoundClip* clip, bool looping) override;
  void SetLevels(float left, float right) override;
  void SetPlaybackRate(std::int32_t samplesPerSecond) override;
  void Start(std::int64_t frame) override;
  void Pause() override;
  void Resume() override;
  void End() override;
  SoundChannelState State() const override;
  bool SetFilter(std::int32_t kind, float value) override;

 private:
  OpenAlSoundDevice& device_;
  ALuint sources_[2] = {0, 0};
  ALuint filter_ = 0;
  ALuint effectSlot_ = 0;
  ALuint effect_ = 0;
  std::int32_t clipRate_ = 0;
};

}  // namespace platform
