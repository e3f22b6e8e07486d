// Sound files (WAV, MP3) and sound archives as the sound layer reads them:
// decoding is bounded, a WAV file's data never reaches past its bytes, and
// an archive's entries are read and decoded one by one.
#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/layer/soundmasfile.h"
#include "fuzzinput.h"
#include "platform/sounddecoder.h"
#include "platform/wavreader.h"

namespace {

constexpr std::int64_t kMostFrames = 1 << 20;

void Decode(const std::vector<std::uint8_t>& bytes) {
  platform::WavLayout layout;
  if (platform::ReadWavLayout(bytes.data(), bytes.size(), layout)) {
    if (layout.dataOffset + layout.dataBytes > bytes.size() || layout.dataBytes % layout.FrameBytes() != 0) {
      __builtin_trap();
    }
  }
  platform::SoundPcm pcm;
  if (platform::DecodeWhole(bytes, kMostFrames, pcm)) {
    if (pcm.Frames() > kMostFrames || (pcm.channels != 1 && pcm.channels != 2) || pcm.rate <= 0) __builtin_trap();
  }
  // Piece by piece, as a stream reads it.
  std::unique_ptr<platform::SoundDecoder> decoder = platform::SoundDecoder::Open(bytes);
  std::vector<std::int16_t> piece;
  for (std::int64_t total = 0; decoder != nullptr && total < kMostFrames;) {
    piece.clear();
    const std::int64_t frames = decoder->Decode(piece, 4096);
    if (frames == 0) break;
    if (frames > 4096 || static_cast<std::int64_t>(piece.size()) != frames * decoder->Channels()) __builtin_trap();
    total += frames;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  Decode(bytes);
  if (size >= 16) {
    const std::string path = WriteFuzzInput(data, size, "sounds.mas");
    std::unique_ptr<SoundMasFile> archive = SoundMasFile::Open(path.c_str());
    for (std::int32_t i = 0; archive != nullptr && i < archive->EntryCount(); ++i) {
      if (archive->Find(archive->EntryName(i)) < 0) __builtin_trap();
      std::vector<std::uint8_t> entry;
      if (archive->ReadEntry(i, entry)) Decode(entry);
    }
  }
  return 0;
}
