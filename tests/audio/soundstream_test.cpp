// Streams: the queue's limit, files played back to back without a gap in
// the rendered mix, MP3 files, and a stream queued and closed while another
// thread renders (these run under ThreadSanitizer too).
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "audio/layer/namedvalue.h"
#include "soundfixture.h"

namespace soundtest {
namespace {

class SoundStreamTest : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    Start(2);
    stream.reset(system.CreateStream());
    ASSERT_NE(stream, nullptr);
  }
  void TearDown() override {
    stream.reset();
    SoundFixture::TearDown();
  }

  std::unique_ptr<SoundStream> stream;
};

TEST_F(SoundStreamTest, TwentyQueuedFilesKeepTheFirstSixteen) {
  WriteWav(PathOf("tone.wav"), 44100, 1, Constant(4410, 1000));
  std::vector<NamedValue> entries(20, NamedValue{"tone.wav", 1.0f});
  stream->Play(entries.data(), 20, 0);
  EXPECT_EQ(stream->QueueCount(), SoundStream::kQueueSize);
  EXPECT_TRUE(stream->IsPlaying());
  stream->Play(entries.data(), 2, 1);
  EXPECT_EQ(stream->QueueCount(), SoundStream::kQueueSize);
}

TEST_F(SoundStreamTest, FilesThatCannotBeReadAreDropped) {
  WriteWav(PathOf("good.wav"), 44100, 1, Constant(100, 1000));
  std::ofstream(PathOf("bad.wav")) << "not sound";
  const NamedValue entries[] = {{"missing.wav", 1.0f}, {"bad.wav", 1.0f}, {"good.wav", 1.0f}};
  stream->Play(entries, 3, 0);
  EXPECT_EQ(stream->QueueCount(), 1);
  EXPECT_TRUE(stream->IsPlaying());
  const NamedValue none[] = {{"missing.wav", 1.0f}};
  stream->Play(none, 1, 0);
  EXPECT_EQ(stream->QueueCount(), 0);
  EXPECT_FALSE(stream->IsPlaying());
}

TEST_F(SoundStreamTest, ThreeShortFilesPlayBackToBackWithoutAGap) {
  // Different rates and layouts: each file is brought to the mix rate.
  WriteWav(PathOf("a.wav"), 44100, 1, Constant(1000, 8192));
  WriteWav(PathOf("b.wav"), 44100, 2, std::vector<std::int16_t>(2 * 700, 16384));
  WriteWav(PathOf("c.wav"), 22050, 1, Constant(650, 4096));
  const NamedValue entries[] = {{"a.wav", 1.0f}, {"b.wav", 1.0f}, {"c.wav", 0.5f}};
  stream->Play(entries, 3, 0);
  const std::vector<float> mix = Render(8192);
  std::int64_t first = -1;
  std::int64_t last = -1;
  for (std::int64_t i = 0; i < 8192; ++i) {
    if (mix[i * 2] != 0.0f) {
      if (first < 0) first = i;
      last = i;
    }
  }
  ASSERT_GE(first, 0);
  const std::int64_t heard = last - first + 1;
  EXPECT_NEAR(heard, 1000 + 700 + 1300, 2);
  // Every frame between the first and the last sounds, each file at its level.
  for (std::int64_t i = first; i <= last; ++i) ASSERT_NE(mix[i * 2], 0.0f) << "gap at frame " << i - first;
  EXPECT_FLOAT_EQ(mix[(first + 500) * 2], 0.25f);
  EXPECT_FLOAT_EQ(mix[(first + 1300) * 2 + 1], 0.5f);
  EXPECT_NEAR(mix[(first + 2300) * 2], 0.0625f, 0.001f);
  EXPECT_FALSE(stream->IsPlaying());
}

TEST_F(SoundStreamTest, AnMp3FileIsDecodedIntoTheMix) {
  std::filesystem::copy_file(std::filesystem::path(VELORA_TEST_DATA) / "tone441.mp3", PathOf("tone441.mp3"));
  const NamedValue entries[] = {{"tone441.mp3", 1.0f}};
  stream->Play(entries, 1, 0);
  const std::vector<float> mix = Render(44100);
  // Half a second of a 441 Hz tone at 22050 Hz, heard at the mix rate.
  EXPECT_NEAR(CrossingsPerSecond(mix, 4410, 13230, 44100, 0), 441.0, 441.0 * 0.01);
  EXPECT_FALSE(stream->IsPlaying());
}

TEST_F(SoundStreamTest, VolumeAndPauseReachTheMix) {
  WriteWav(PathOf("long.wav"), 44100, 1, Constant(44100, 16384));
  const NamedValue entries[] = {{"long.wav", 0.5f}};
  stream->Play(entries, 1, 0);
  stream->SetVolume(0.5f);
  std::vector<float> mix = Render(2048);
  EXPECT_FLOAT_EQ(mix[1024 * 2], 0.125f);
  stream->Pause();
  mix = Render(2048);
  EXPECT_EQ(mix[1024 * 2], 0.0f);
  stream->Resume();
  mix = Render(2048);
  EXPECT_FLOAT_EQ(mix[1024 * 2], 0.125f);
  stream->Close();
  EXPECT_FALSE(stream->IsPlaying());
  mix = Render(2048);
  EXPECT_EQ(mix[1024 * 2], 0.0f);
}

TEST_F(SoundStreamTest, QueueingAndClosingWhileAnotherThreadRenders) {
  WriteWav(PathOf("a.wav"), 44100, 1, Constant(300, 8192));
  WriteWav(PathOf("b.wav"), 44100, 1, Constant(200, 4096));
  std::atomic<bool> done{false};
  std::atomic<long> blocks{0};
  std::thread renderer([&] {
    std::vector<float> block(512 * 2);
    while (!done) {
      system.RenderMix(block.data(), 512);
      ++blocks;
    }
  });
  const NamedValue entries[] = {{"a.wav", 1.0f}, {"b.wav", 1.0f}, {"a.wav", 0.5f}};
  for (int i = 0; i < 300; ++i) {
    stream->Play(entries, 3, i % 3 == 0 ? 0 : 1);
    stream->IsPlaying();
    stream->SetVolume(static_cast<float>(i % 4) * 0.25f);
    if (i % 5 == 0) stream->Close();
    if (i % 7 == 0) {
      // A stream made and destroyed while the other thread renders.
      std::unique_ptr<SoundStream> other(system.CreateStream());
      other->Play(entries, 2, 0);
    }
  }
  // The queue runs dry on the rendering thread.
  for (int wait = 0; wait < 2000 && stream->IsPlaying(); ++wait) std::this_thread::yield();
  const long before = blocks;
  while (blocks < before + 40) std::this_thread::yield();
  EXPECT_FALSE(stream->IsPlaying());
  EXPECT_EQ(stream->QueueCount(), 0);
  done = true;
  renderer.join();
}

}  // namespace
}  // namespace soundtest
