// Doppler: a looping sound passing the listener is heard higher, then lower,
// and at its own pitch again once it stands still; the shift is worked out
// from the pitch given to Play at every update, so it never accumulates.
#include <cmath>
#include <memory>

#include "audio/layer/namedvalue.h"
#include "soundfixture.h"

namespace soundtest {
namespace {

constexpr std::int32_t kRate = 44100;
constexpr double kTone = 441.0;
constexpr float kSpeed = 40.0f;

class DopplerTest : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    Start(2);
    // Whole periods, so that the loop joins without a click.
    WriteWav(PathOf("tone.wav"), kRate, 1, Sine(kRate, kRate, kTone, 0.5));
    NamedValue descriptor{"tone.wav", 1.0f};
    sample.reset(system.CreateSample(&descriptor, 1, 0));
    ASSERT_EQ(sample->Load(), 0);
  }

  // The shift a source moving along +x at speed, seen from the origin, gets.
  static double Expected(float x, float speed) {
    const double a = (x < 0.0f ? -speed : speed) / 330.0;
    return std::sqrt((1.0 - a) / (1.0 + a));
  }

  std::unique_ptr<SoundSample> sample;
};

TEST_F(DopplerTest, APassingSourceShiftsUpThenDownAndBackToItsOwnPitch) {
  struct Phase {
    float x, speed;
  };
  // Frames of 1/20 s: far before the listener, far behind, then standing.
  const Phase phases[] = {{-60.0f, kSpeed}, {60.0f, kSpeed}, {60.0f, 0.0f}};
  const std::int32_t frame = kRate / 20;
  for (const Phase& phase : phases) {
    SCOPED_TRACE(testing::Message() << "at " << phase.x << " m, " << phase.speed << " m/s");
    std::vector<float> heard;
    for (int i = 0; i < 12; ++i) {
      ASSERT_EQ(sample->Play(0, Vector3{phase.x, 0.0f, 1.0f}, Vector3{phase.speed, 0.0f, 0.0f}, 1.0f, 1.0f, false), 0);
      const std::vector<float> block = Render(frame);
      if (i >= 2) heard.insert(heard.end(), block.begin(), block.end());
    }
    const double shift = phase.speed == 0.0f ? 1.0 : Expected(phase.x, phase.speed);
    EXPECT_NEAR(sample->playbackRate, kRate * shift, 1.0);
    const auto frames = static_cast<std::int64_t>(heard.size() / 2);
    const int louder = phase.x < 0.0f ? 0 : 1;  // the side the source is on
    EXPECT_NEAR(CrossingsPerSecond(heard, 0, frames, kRate, louder), kTone * shift, kTone * 0.01);
  }
}

TEST_F(DopplerTest, UpdatesWithoutANewPlayKeepTheSameShift) {
  ASSERT_EQ(sample->Play(0, Vector3{-30.0f, 0.0f, 0.0f}, Vector3{kSpeed, 0.0f, 0.0f}, 1.0f, 1.0f, true), 0);
  Render(256);
  const std::int32_t first = sample->playbackRate;
  EXPECT_NEAR(first, kRate * Expected(-30.0f, kSpeed), 1.0);
  for (int i = 0; i < 200; ++i) system.Update();
  EXPECT_EQ(sample->playbackRate, first);
  EXPECT_FLOAT_EQ(sample->pitch, 1.0f);
}

TEST_F(DopplerTest, SamplesWithoutDopplerKeepTheirPitch) {
  NamedValue descriptor{"tone.wav", 1.0f};
  std::unique_ptr<SoundSample> plain(system.CreateSample(&descriptor, 1, SoundSample::kNoDoppler));
  ASSERT_EQ(plain->Load(), 0);
  ASSERT_EQ(plain->Play(0, Vector3{-30.0f, 0.0f, 0.0f}, Vector3{kSpeed, 0.0f, 0.0f}, 1.0f, 1.25f, true), 0);
  for (int i = 0; i < 5; ++i) Render(256);
  EXPECT_EQ(plain->playbackRate, static_cast<std::int32_t>(std::lround(1.25 * kRate)));
}

}  // namespace
}  // namespace soundtest
