// MP3 files whose frames change shape part way: the decoder keeps the shape
// it opened with and drops frames that differ, instead of handing the
// resampler planes a frame does not have.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/sounddecoder.h"

namespace {

std::vector<std::uint8_t> ToneBytes() {
  std::ifstream in(std::filesystem::path(VELORA_TEST_DATA) / "tone441.mp3", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Offsets of the frame headers of the test tone (MPEG-2 layer III at 64 kbit/s
// and 22050 Hz, after an ID3 tag).
std::vector<std::size_t> FrameHeaders(const std::vector<std::uint8_t>& bytes) {
  const std::size_t tag = 10 + ((bytes[6] << 21) | (bytes[7] << 14) | (bytes[8] << 7) | bytes[9]);
  std::vector<std::size_t> headers;
  for (std::size_t at = tag; at + 4 <= bytes.size() && bytes[at] == 0xff && (bytes[at + 1] & 0xe0) == 0xe0;) {
    headers.push_back(at);
    at += 72 * 64000 / 22050 + ((bytes[at + 2] >> 1) & 1);
  }
  return headers;
}

TEST(Mp3DecodingTest, AStereoFileThatTurnsMonoIsDecodedWithoutTheMissingChannel) {
  std::vector<std::uint8_t> bytes = ToneBytes();
  const std::vector<std::size_t> headers = FrameHeaders(bytes);
  ASSERT_GT(headers.size(), 8u);
  // The first half of the frames say stereo, the rest stay mono.
  for (std::size_t i = 0; i < headers.size() / 2; ++i) bytes[headers[i] + 3] &= 0x3f;

  platform::SoundPcm pcm;
  ASSERT_TRUE(platform::DecodeWhole(bytes, 1 << 20, pcm));
  EXPECT_EQ(pcm.channels, 2);
  EXPECT_GT(pcm.Frames(), 0);

  std::unique_ptr<platform::SoundDecoder> decoder = platform::SoundDecoder::Open(bytes);
  ASSERT_NE(decoder, nullptr);
  std::vector<std::int16_t> piece;
  while (decoder->Decode(piece, 1024) > 0) {
  }
  EXPECT_EQ(piece.size() % 2, 0u);
}

}  // namespace
