#pragma once
// A sound system mixing on demand at a chosen quality, with a temporary
// sound folder that tests fill with WAV files they make, and helpers to
// render the mix and measure it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/layer/soundsystem.h"

namespace soundtest {

// Interleaved 16-bit samples written as a PCM WAV file.
void WriteWav(const std::filesystem::path& path, std::int32_t rate, std::int32_t channels,
              const std::vector<std::int16_t>& samples);
std::vector<std::uint8_t> WavBytes(std::int32_t rate, std::int32_t channels, const std::vector<std::int16_t>& samples);
// A constant level (mono), so that a voice's gain reads straight off the mix.
std::vector<std::int16_t> Constant(std::int64_t frames, std::int16_t level);
// A sine of the given frequency (mono).
std::vector<std::int16_t> Sine(std::int64_t frames, std::int32_t rate, double hertz, double amplitude);

// Mean of each side over the frames (interleaved stereo).
struct SideLevels {
  double left = 0.0;
  double right = 0.0;
};
SideLevels MeanLevels(const std::vector<float>& stereo, std::int64_t firstFrame, std::int64_t frames);
// Upward zero crossings of one side per second of the span.
double CrossingsPerSecond(const std::vector<float>& stereo, std::int64_t firstFrame, std::int64_t frames,
                          std::int32_t rate, int side);

class SoundFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts the system mixing on demand at the quality; master volume 1.
  void Start(std::int32_t quality = 2);
  std::string Folder() const { return folder_.string(); }
  std::filesystem::path PathOf(const std::string& name) const { return folder_ / name; }
  // Renders frames of the mix (after running an update).
  std::vector<float> Render(std::int32_t frames);

  SoundSystem system;

 private:
  std::filesystem::path folder_;
};

}  // namespace soundtest
