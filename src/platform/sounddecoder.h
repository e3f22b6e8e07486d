#pragma once
// Sound files decoded piece by piece into 16-bit samples: WAV (PCM, 8 or 16
// bits, one or two channels) read by our own bounded reader, MP3 through the
// movie libraries. Files are outside input: every size and count is checked,
// and a damaged file ends early instead of reading past its bytes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/soundpcm.h"

namespace platform {

class SoundDecoder {
 public:
  virtual ~SoundDecoder() = default;
  std::int32_t Rate() const { return rate_; }
  std::int32_t Channels() const { return channels_; }
  // Up to maxFrames frames appended to out (interleaved); 0 at the end.
  virtual std::int64_t Decode(std::vector<std::int16_t>& out, std::int64_t maxFrames) = 0;

  // By content (the RIFF header, else MP3); null when it is neither or the
  // MP3 decoder is missing. The decoder keeps its own copy of the bytes.
  static std::unique_ptr<SoundDecoder> Open(std::vector<std::uint8_t> bytes, std::string* problem = nullptr);

 protected:
  std::int32_t rate_ = 0;
  std::int32_t channels_ = 0;
};

// Every frame of a file, at most maxFrames; false when it cannot be decoded.
bool DecodeWhole(std::vector<std::uint8_t> bytes, std::int64_t maxFrames, SoundPcm& out,
                 std::string* problem = nullptr);

}  // namespace platform
