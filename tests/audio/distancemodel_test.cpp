// The distance fall-off and the pan law, heard in the rendered mix: a voice
// playing a constant level shows its left and right gains directly.
#include <cmath>
#include <memory>

#include "audio/layer/namedvalue.h"
#include "soundfixture.h"

namespace soundtest {
namespace {

// Half of full scale is a power of two, so gains read off the mix carry no rounding from the
// level: 16384 / 32768 is exactly 0.5.
constexpr std::int16_t kLevel = 16384;  // 0.5 of full scale
constexpr double kFull = 16384.0 / 32768.0;

class DistanceModelTest : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    Start(2);
    WriteWav(PathOf("level.wav"), 44100, 1, Constant(44100, kLevel));
  }

  // The file holds one second of a constant level, far more than a test renders. EXPECT_EQ is used
  // because ASSERT macros cannot return from a function that yields a value, so a failed load is
  // reported and the sample is still returned.
  std::unique_ptr<SoundSample> LoopingLevel(std::int32_t flags = 0) {
    NamedValue descriptor{"level.wav", 1.0f};
    std::unique_ptr<SoundSample> sample(system.CreateSample(&descriptor, 1, flags));
    EXPECT_EQ(sample->Load(), 0);
    return sample;
  }

  // The steady levels once the mixer has settled on the new gains.
  SideLevels Heard() {
    // The first 2048 frames are rendered but left out of the mean, so a gain ramp at the start
    // cannot pull the result.
    const std::vector<float> mix = Render(4096);
    return MeanLevels(mix, 2048, 2048);
  }
};

TEST_F(DistanceModelTest, FactorIsOneAtTheAmbientDistanceAndFallsWithTheShapeBeyond) {
  struct Case {
    float range, shape, ambient, distance;
    double factor;
  };
  // Beyond the ambient distance the factor depends on (distance - ambient) / range, which is 1 in
  // the last three rows. There shape 0 gives 0.5, shape 1 gives 0.125, and shape 0.5 lies halfway
  // at 0.3125. The second row is nearer than the ambient distance and must not rise above 1.
  const Case cases[] = {
      {100.0f, 0.5f, 2.5f, 2.5f, 1.0},
      {100.0f, 0.5f, 2.5f, 1.0f, 1.0},
      {100.0f, 0.5f, 2.5f, 102.5f, 0.5 + 0.5 * (0.125 - 0.5)},
      {40.0f, 0.0f, 10.0f, 50.0f, 0.5},
      {40.0f, 1.0f, 10.0f, 50.0f, 0.125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "range " << c.range << " shape " << c.shape << " distance " << c.distance);
    std::unique_ptr<SoundSample> sample = LoopingLevel();
    sample->SetDistanceModel(c.range, c.shape, c.ambient);
    // Straight ahead of the listener (heading 0: right is +x), so both sides
    // get half of the gain.
    ASSERT_EQ(sample->Play(0, Vector3{0.0f, 0.0f, c.distance}, Vector3{}, 1.0f, 1.0f, true), 0);
    const SideLevels heard = Heard();
    EXPECT_NEAR(heard.left, kFull * c.factor * 0.5, kFull * c.factor * 0.5 * 0.01);
    EXPECT_NEAR(heard.right, kFull * c.factor * 0.5, kFull * c.factor * 0.5 * 0.01);
  }
}

TEST_F(DistanceModelTest, PanFollowsTheListenerHeadingOnBothSides) {
  struct Case {
    float heading;
    Vector3 where;
  };
  const Case cases[] = {
      {0.0f, {1.0f, 0.0f, 0.0f}},
      {0.0f, {-1.0f, 0.0f, 0.0f}},
      {static_cast<float>(M_PI / 2), {1.0f, 0.0f, 0.0f}},
      {static_cast<float>(M_PI / 2), {0.0f, 0.0f, 1.0f}},
      {0.7f, {0.6f, 0.0f, -0.8f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "heading " << c.heading);
    system.SetListener(Vector3{}, Vector3{0.0f, c.heading, 0.0f});
    std::unique_ptr<SoundSample> sample = LoopingLevel();
    ASSERT_EQ(sample->Play(0, c.where, Vector3{}, 1.0f, 1.0f, true), 0);
    // Each source is one unit from the listener, so this dot product is the cosine of its angle to
    // the listener's right. At heading 0 with x = 1 it is 1, pan is (0.6 + 1) / 2 = 0.8, and the
    // sides get 0.1 and 0.4. The factor 0.6 keeps pan within 0.2 to 0.8, so neither side falls
    // silent.
    const double rightDot = std::cos(c.heading) * c.where.x + std::sin(c.heading) * c.where.z;
    const double pan = (rightDot * 0.6 + 1.0) * 0.5;
    const SideLevels heard = Heard();
    EXPECT_NEAR(heard.left, kFull * (1.0 - pan), kFull * 0.01);
    EXPECT_NEAR(heard.right, kFull * pan, kFull * 0.01);
  }
}

TEST_F(DistanceModelTest, CentredAndFlatSamplesIgnoreDistanceAndDirection) {
  std::unique_ptr<SoundSample> sample = LoopingLevel(SoundSample::kCentred | SoundSample::kNoDistance);
  // The source is far off to the right, so leaking distance or pan would show at once. Only volume
  // and the even split remain: 0.5 * 0.5 * 0.5 = 0.125 per side.
  ASSERT_EQ(sample->Play(0, Vector3{500.0f, 0.0f, 0.0f}, Vector3{}, 0.5f, 1.0f, true), 0);
  const SideLevels heard = Heard();
  EXPECT_NEAR(heard.left, kFull * 0.25, kFull * 0.0025);
  EXPECT_NEAR(heard.right, kFull * 0.25, kFull * 0.0025);
}

}  // namespace
}  // namespace soundtest
