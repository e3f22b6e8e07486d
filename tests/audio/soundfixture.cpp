/*
 * Builds PCM WAV files in memory and on disk, runs a sound system that mixes only when asked, and
 * measures the stereo it returns. A test calls SetUp for a fresh folder, Start to bring the system
 * up on that folder, and then Render, which updates the system before mixing. The measuring
 * functions take that interleaved mix and a span of frames, which must lie inside it. TearDown
 * shuts the system down before the folder goes.
 */
#include "soundfixture.h"

#include <fstream>
#include <random>

namespace soundtest {
namespace {

// Low byte first, as WAV requires whatever the host's byte order: 44100 is 0xAC44 and goes out as
// 44 AC. Bits above the low sixteen are dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// Copies exactly four characters and no terminator, so the text must be at least four long; "fmt "
// needs its trailing space.
void PutText(std::vector<std::uint8_t>& out, const char* text) { out.insert(out.end(), text, text + 4); }

}  // namespace

std::vector<std::uint8_t> WavBytes(std::int32_t rate, std::int32_t channels, const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> out;
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  PutText(out, "RIFF");
  // The RIFF size counts what follows this field: 4 for WAVE, 8 + 16 for the fmt chunk and 8 for
  // the data chunk's header, 36 in all, plus the samples.
  Put32(out, 36 + dataBytes);
  PutText(out, "WAVE");
  PutText(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(channels));
  Put32(out, static_cast<std::uint32_t>(rate));
  Put32(out, static_cast<std::uint32_t>(rate * channels * 2));
  Put16(out, static_cast<std::uint32_t>(channels * 2));
  Put16(out, 16);
  PutText(out, "data");
  Put32(out, dataBytes);
  for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));
  return out;
}

void WriteWav(const std::filesystem::path& path, std::int32_t rate, std::int32_t channels,
              const std::vector<std::int16_t>& samples) {
  const std::vector<std::uint8_t> bytes = WavBytes(rate, channels, samples);
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::int16_t> Constant(std::int64_t frames, std::int16_t level) {
  return std::vector<std::int16_t>(static_cast<std::size_t>(frames), level);
}

std::vector<std::int16_t> Sine(std::int64_t frames, std::int32_t rate, double hertz, double amplitude) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames));
  for (std::int64_t i = 0; i < frames; ++i) {
    // Scaling by 32767 rather than 32768 keeps an amplitude of 1.0 inside the 16-bit range at the
    // positive peak.
    out[i] = static_cast<std::int16_t>(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * hertz * i / rate)));
  }
  return out;
}

// The mean is signed, so it gives the gain of a constant level, while a sine would average out
// near zero. The number of frames must not be zero.
SideLevels MeanLevels(const std::vector<float>& stereo, std::int64_t firstFrame, std::int64_t frames) {
  SideLevels out;
  for (std::int64_t i = firstFrame; i < firstFrame + frames; ++i) {
    out.left += stereo[i * 2];
    out.right += stereo[i * 2 + 1];
  }
  out.left /= static_cast<double>(frames);
  out.right /= static_cast<double>(frames);
  return out;
}

double CrossingsPerSecond(const std::vector<float>& stereo, std::int64_t firstFrame, std::int64_t frames,
                          std::int32_t rate, int side) {
  int crossings = 0;
  for (std::int64_t i = firstFrame + 1; i < firstFrame + frames; ++i) {
    // Strictly below zero, then at or above it, so a sample of exactly zero cannot count a
    // crossing twice. 441 crossings over 44100 frames at 44100 Hz give 441.
    if (stereo[(i - 1) * 2 + side] < 0.0f && stereo[i * 2 + side] >= 0.0f) ++crossings;
  }
  return crossings * static_cast<double>(rate) / static_cast<double>(frames);
}

void SoundFixture::SetUp() {
  std::random_device seed;
  folder_ = std::filesystem::temp_directory_path() / ("velora-sound-" + std::to_string(seed()));
  std::filesystem::create_directories(folder_);
}

void SoundFixture::TearDown() {
  system.Shutdown();
  std::error_code ignored;
  // The overload with an error code does not throw, so a failed removal cannot fail the test.
  std::filesystem::remove_all(folder_, ignored);
}

void SoundFixture::Start(std::int32_t quality) {
  system.SetOutput(platform::SoundOutput::kOnDemand);
  system.SetQuality(quality);
  // A failed assertion leaves only this function; the calling test goes on with the failure
  // recorded.
  ASSERT_EQ(system.Startup(nullptr), 0);
  system.SetMasterVolume(1.0f);
  system.AddSearchFolder(folder_.string().c_str());
}

std::vector<float> SoundFixture::Render(std::int32_t frames) {
  system.Update();
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  EXPECT_TRUE(system.RenderMix(out.data(), frames));
  return out;
}

}  // namespace soundtest
