// Movie files arrive with mods and inside archives: opening the bytes from
// memory, decoding frames, laying them into a small picture and seeking must
// never crash, read past the bytes given, write past the picture or hang.
#include <cstdint>
#include <vector>

#include "platform/moviedecoder.h"

namespace {
constexpr int kFrames = 12;
constexpr std::int32_t kSide = 48;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto decoder = platform::MovieDecoder::OpenMemory(data, size, true);
  if (!decoder) return 0;
  if (decoder->FrameCount() <= 0 || decoder->Width() <= 0 || decoder->Height() <= 0) __builtin_trap();
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(kSide) * kSide * 4);
  for (int frame = 0; frame < kFrames && decoder->DecodeNextFrame(); ++frame) {
    decoder->CopyPicture(picture.data(), kSide * 4, kSide, kSide, frame - kSide / 2, -frame,
                         platform::MoviePixelLayout::kA8R8G8B8, {frame % 2 == 1, frame % 3 == 1, frame % 4 == 1});
    if (decoder->TakeSound().size() % (decoder->SoundChannels() > 0 ? decoder->SoundChannels() : 1) != 0) {
      __builtin_trap();
    }
  }
  if (decoder->Seek(decoder->FrameCount() / 2) && decoder->DecodeNextFrame()) {
    decoder->CopyPicture(picture.data(), kSide * 2, kSide, kSide, 0, 0, platform::MoviePixelLayout::kR5G6B5, {});
  }
  return 0;
}
