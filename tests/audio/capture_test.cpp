// Output capture, pausing everything, and the voices' filters, heard in the
// rendered mix.
#include <cmath>
#include <cstring>
#include <memory>

#include "audio/layer/namedvalue.h"
#include "audio/layer/soundcapturebuffer.h"
#include "platform/sounddevice.h"
#include "platform/soundfeed.h"
#include "platform/soundstreamchannel.h"
#include "soundfixture.h"

namespace soundtest {
namespace {

// Keeps each appended sample, so a test can compare the capture with the rendered mix. It grows
// across captures until the test ends.
class CollectingBuffer : public SoundCaptureBuffer {
 public:
  std::int32_t Append(const void* source, std::int32_t bytes) override {
    const auto* samples = static_cast<const std::int16_t*>(source);
    // The size comes in bytes and the samples are 16-bit: 1000 stereo frames are 4000 bytes, hence
    // 2000 values.
    collected.insert(collected.end(), samples, samples + bytes / 2);
    return bytes;
  }
  std::vector<std::int16_t> collected;
};

class MixTest : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    Start(2);
    WriteWav(PathOf("level.wav"), 44100, 1, Constant(44100, 16384));
    WriteWav(PathOf("high.wav"), 44100, 1, Sine(44100, 44100, 11025.0, 0.5));
  }
  // The checks here are EXPECT because gtest's ASSERT macros return void and would not compile in
  // a function that returns a value.
  std::unique_ptr<SoundSample> Playing(const char* name) {
    NamedValue descriptor{name, 1.0f};
    std::unique_ptr<SoundSample> sample(system.CreateSample(&descriptor, 1, SoundSample::kCentred | SoundSample::kNoDistance));
    EXPECT_EQ(sample->Load(), 0);
    EXPECT_EQ(sample->Play(0, Vector3{}, Vector3{}, 1.0f, 1.0f, true), 0);
    return sample;
  }
  // Sums squares from frame `from` on; the mix is interleaved stereo, so the index is twice the
  // frame. The sum is not averaged, so only windows of equal length compare.
  static double Power(const std::vector<float>& mix, std::int64_t from) {
    double sum = 0.0;
    for (std::size_t i = static_cast<std::size_t>(from) * 2; i < mix.size(); ++i) sum += mix[i] * mix[i];
    return sum;
  }
};

TEST_F(MixTest, CaptureAppendsTheRenderedMixAndSilentMutesTheOutput) {
  auto sample = Playing("level.wav");
  CollectingBuffer buffer;
  ASSERT_TRUE(system.StartCapture(&buffer, 44100, 0));
  const std::vector<float> heard = Render(1000);
  ASSERT_EQ(buffer.collected.size(), 2000u);
  // Starts at frame 250. A level of 0.25 gives 8191.75, which rounds to 8192.
  for (std::size_t i = 500; i < 2000; ++i) {
    ASSERT_EQ(buffer.collected[i], static_cast<std::int16_t>(std::lround(heard[i] * 32767.0f))) << i;
  }
  system.StopCapture();
  // The same buffer goes on filling, so the second capture begins at index 2000 and the total
  // reaches 4000.
  ASSERT_TRUE(system.StartCapture(&buffer, 44100, 1));
  const std::vector<float> muted = Render(1000);
  EXPECT_EQ(buffer.collected.size(), 4000u);
  EXPECT_EQ(Power(muted, 0), 0.0);
  EXPECT_EQ(buffer.collected[3000], 8192);  // a quarter of full scale on each side, as before
  system.StopCapture();
  Render(100);
  EXPECT_EQ(buffer.collected.size(), 4000u);
}

TEST_F(MixTest, PauseAllHoldsEveryVoiceAndResumeAllGoesOn) {
  auto sample = Playing("level.wav");
  EXPECT_GT(Power(Render(2048), 1024), 0.0);
  system.PauseAll();
  // Counted from frame 0, so the pause must hold from the very first frame rendered after it.
  EXPECT_EQ(Power(Render(2048), 0), 0.0);
  EXPECT_EQ(sample->Status(), 1);
  system.ResumeAll();
  EXPECT_GT(Power(Render(2048), 1024), 0.0);
  system.StopAll();
  EXPECT_EQ(sample->Status(), 2);
  EXPECT_EQ(Power(Render(2048), 0), 0.0);
}

TEST_F(MixTest, ALowPassFilterQuietensAHighTone) {
  if (!system.Device()->HasFilters()) GTEST_SKIP() << "the mixer has no filters";
  auto sample = Playing("high.wav");
  const double open = Power(Render(8192), 4096);
  ASSERT_GT(open, 0.0);
  sample->SetFilter(0, 500.0f);
  // Both measurements skip 4096 frames and sum the next 4096, so the filter's onset stays out of
  // the comparison.
  const double filtered = Power(Render(8192), 4096);
  EXPECT_LT(filtered, open * 0.1);
}

TEST_F(MixTest, SoundFedInBlocksReachesTheMixWithSilenceWhileNoneHasCome) {
  platform::SoundFeed feed(44100, 2);
  std::unique_ptr<platform::SoundStreamChannel> voice = system.Device()->CreateStreamChannel();
  voice->Open(feed.Reader(), 1.0f);
  voice->SetVolume(1.0f);
  EXPECT_EQ(Power(Render(2048), 0), 0.0);
  EXPECT_TRUE(voice->IsSounding());
  // A block arrives: left at a quarter, right at an eighth of full scale.
  std::vector<std::int16_t> block;
  // 8192 / 32768 = 0.25 and 4096 / 32768 = 0.125, the values expected below.
  for (int i = 0; i < 4096; ++i) block.insert(block.end(), {8192, 4096});
  feed.Push(block.data(), 4096);
  // An empty feed alone leaves the voice sounding, as checked above; it ends once the feed is
  // finished and played out.
  feed.Finish();
  const std::vector<float> mix = Render(16384);
  std::int64_t heard = 0;
  for (std::size_t i = 0; i < mix.size(); i += 2) {
    // Skipping silent frames leaves the block's starting point open, while the count still shows
    // that all 4096 frames came through.
    if (mix[i] == 0.0f) continue;
    ++heard;
    ASSERT_FLOAT_EQ(mix[i], 0.25f);
    ASSERT_FLOAT_EQ(mix[i + 1], 0.125f);
  }
  EXPECT_EQ(heard, 4096);
  EXPECT_FALSE(voice->IsSounding());
}

}  // namespace
}  // namespace soundtest
