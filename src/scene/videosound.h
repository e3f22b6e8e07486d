#pragma once
// The movies' sound as the video side passes it on: to the sound service's
// movie stream.
#include "engine/videos/videosoundsink.h"

class VideoSound final : public VideoSoundSink {
 public:
  void PlayVideoSound(std::intptr_t soundHandle, const std::int16_t* samples, std::int32_t frames,
                      std::int32_t channels, std::int32_t sampleRate, std::int32_t volume) override;
};
