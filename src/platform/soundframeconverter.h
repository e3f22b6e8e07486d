#pragma once
// Decoded sound frames turned into interleaved 16-bit samples, for the MP3
// and movie decoders. The converter keeps the shape it was opened with: a
// decoder's context follows each frame's header, so a frame whose channels,
// sample format or rate differ from the first (damaged data, or a stereo file
// that turns mono) is dropped instead of reaching the resampler, which would
// read planes the frame does not have. Only files that include the movie
// library header use it.
#include <cstdint>
#include <vector>

#include "platform/movielibrary.h"

namespace platform {

class SoundFrameConverter {
 public:
  explicit SoundFrameConverter(const MovieLibrary& av) : av_(av) {}
  ~SoundFrameConverter();
  SoundFrameConverter(const SoundFrameConverter&) = delete;
  SoundFrameConverter& operator=(const SoundFrameConverter&) = delete;

  // Converts the codec's present shape to outChannels (1 or 2) at outRate.
  bool Open(AVCodecContext& codec, std::int32_t outChannels, std::int32_t outRate);
  // Appends the frame's samples to out, or nothing when its shape changed.
  void Append(const AVFrame& frame, std::vector<std::int16_t>& out) const;

 private:
  const MovieLibrary& av_;
  SwrContext* resampler_ = nullptr;
  std::int32_t outChannels_ = 0;
  int inputChannels_ = 0;
  int inputFormat_ = -1;
  int inputRate_ = 0;
};

}  // namespace platform
