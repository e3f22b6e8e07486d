#pragma once
// Where the movies' sound goes. The sound service answers this link; the
// plain form drops the sound.
#include <cstdint>

class VideoSoundSink {
 public:
  virtual ~VideoSoundSink() = default;
  // Interleaved 16-bit samples (frames x channels) at sampleRate, for the
  // sound handle the movie was opened with; volume 0 .. 0x8000 (full).
  virtual void PlayVideoSound(std::intptr_t /*soundHandle*/, const std::int16_t* /*samples*/,
                              std::int32_t /*frames*/, std::int32_t /*channels*/, std::int32_t /*sampleRate*/,
                              std::int32_t /*volume*/) {}
};
