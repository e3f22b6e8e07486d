/*
 * Chooses a decoder by a file's content and pulls 16-bit samples out of it. Open gives WAV bytes
 * to the local reader, which walks the data block described by ReadWavLayout, and everything else
 * to the MP3 decoder. DecodeWhole runs the chosen decoder in pieces until it ends or the frame
 * limit is reached.
 */
#include "platform/sounddecoder.h"

#include <algorithm>

#include "platform/mp3sounddecoder.h"
#include "platform/wavreader.h"

namespace platform {
namespace {

class WavSoundDecoder : public SoundDecoder {
 public:
  WavSoundDecoder(std::vector<std::uint8_t> bytes, const WavLayout& layout) : bytes_(std::move(bytes)), layout_(layout) {
    rate_ = layout.rate;
    channels_ = layout.channels;
  }

  std::int64_t Decode(std::vector<std::int16_t>& out, std::int64_t maxFrames) override {
    const std::size_t frameBytes = static_cast<std::size_t>(layout_.FrameBytes());
    const std::size_t leftFrames = (layout_.dataBytes - read_) / frameBytes;
    const std::size_t frames = std::min(leftFrames, static_cast<std::size_t>(std::max<std::int64_t>(maxFrames, 0)));
    const std::uint8_t* p = bytes_.data() + layout_.dataOffset + read_;
    const std::size_t count = frames * static_cast<std::size_t>(layout_.channels);
    out.reserve(out.size() + count);
    for (std::size_t i = 0; i < count; ++i) {
      if (layout_.bitsPerSample == 8) {
        // Eight-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        out.push_back(static_cast<std::int16_t>((p[i] - 128) * 256));
      } else {
        // Low byte first: 0x34 then 0x12 gives 0x1234.
        out.push_back(static_cast<std::int16_t>(p[2 * i] | (p[2 * i + 1] << 8)));
      }
    }
    read_ += frames * frameBytes;
    return static_cast<std::int64_t>(frames);
  }

 private:
  std::vector<std::uint8_t> bytes_;
  WavLayout layout_;
  // Bytes of the data block already decoded; it moves by whole frames, so a partial frame at the
  // end is left out.
  std::size_t read_ = 0;
};

}  // namespace

std::unique_ptr<SoundDecoder> SoundDecoder::Open(std::vector<std::uint8_t> bytes, std::string* problem) {
  if (LooksLikeWav(bytes.data(), bytes.size())) {
    WavLayout layout;
    if (!ReadWavLayout(bytes.data(), bytes.size(), layout, problem)) return nullptr;
    return std::make_unique<WavSoundDecoder>(std::move(bytes), layout);
  }
  return Mp3SoundDecoder::Open(std::move(bytes), problem);
}

bool DecodeWhole(std::vector<std::uint8_t> bytes, std::int64_t maxFrames, SoundPcm& out, std::string* problem) {
  out = SoundPcm{};
  std::unique_ptr<SoundDecoder> decoder = SoundDecoder::Open(std::move(bytes), problem);
  if (decoder == nullptr) return false;
  out.rate = decoder->Rate();
  out.channels = decoder->Channels();
  constexpr std::int64_t kPiece = 65536;
  while (out.Frames() < maxFrames) {
    // Asks for no more than the limit still allows: with 100000 frames, 65536 and then, if those
    // all came, 34464.
    if (decoder->Decode(out.samples, std::min(kPiece, maxFrames - out.Frames())) == 0) break;
  }
  if (out.Frames() == 0) {
    if (problem != nullptr) *problem = "the file holds no sound";
    return false;
  }
  return true;
}

}  // namespace platform
