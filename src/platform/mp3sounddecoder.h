#pragma once
// MP3 sound decoded through the movie libraries (FFmpeg), from bytes in
// memory, into 16-bit samples at the file's own rate (one or two channels).
#include <memory>
#include <string>
#include <vector>

#include "platform/sounddecoder.h"

namespace platform {

class Mp3SoundDecoder : public SoundDecoder {
 public:
  // Null when the libraries are missing or the bytes hold no MP3 sound.
  static std::unique_ptr<Mp3SoundDecoder> Open(std::vector<std::uint8_t> bytes, std::string* problem = nullptr);
  ~Mp3SoundDecoder() override;
  std::int64_t Decode(std::vector<std::int16_t>& out, std::int64_t maxFrames) override;

 private:
  struct State;
  explicit Mp3SoundDecoder(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace platform
