// The driver's inputs at a physics time: samples taken by hand on a manual
// clock (no thread), the ring's timing rule, the filter and the ramps.
#include <gtest/gtest.h>

#include <cmath>

#include "hwinputfixture.h"
#include "platform/clock.h"

namespace {

constexpr int kThrottle = 0;
constexpr int kBrake = 1;
constexpr int kSteerLeft = 2;
constexpr int kSteerRight = 3;
constexpr int kClutch = 7;
constexpr int kThirdGear = 33;
constexpr float kStep = 1.0f / 360.0f;
constexpr double kClock = 100.0;
// The throttle on the first controller's X axis, upper half.
const ControlBinding kThrottleAxis = InputBinding(AxisHalfCode(0, 0));

// Puts the module on a clock that moves only when a test moves it, and feeds axis values straight
// into the first controller's record. With sampling on, samples are taken by Sample or by a
// request that needs a fresh one; with it off, the inputs come without the ring.
class SamplingRig : public HWInputRig {
 public:
  explicit SamplingRig(bool sampling) {
    platform::InstallManualClock(&clock);
    input->Controller().fixedRateInputs.Set(sampling ? 1 : 0);
    // Set before Start, so that no thread adds samples of its own between those of the test.
    input->runSamplingThread = false;
    // The game clock stands still and the lag is 0, so an offset given to At counts straight from
    // the newest sample.
    input->gameClock = [] { return kClock; };
    input->inputLag = [] { return 0.0; };
    Start();
    input->Init();
  }
  ~SamplingRig() override {
    // Exit runs while the manual clock is still installed. The clock is a member of this class and
    // is gone by the time the base destructor runs and calls Exit again, so it has to be taken out
    // here.
    input->Exit();
    platform::InstallManualClock(nullptr);
  }
  void Bind(int control, ControlBinding binding) {
    input->Controller().bindings[static_cast<std::size_t>(control)].value = binding;
    input->ApplyControlModes();
  }
  // A sample 9 ms after the previous one with the throttle axis at value.
  void Sample(float value) {
    clock.seconds += 0.009;
    input->records[0].axes[0].value = value;
    // The lock is held while the sample is written, as the module's own users of the ring would
    // need it.
    auto lock = input->LockInput();
    input->TakeSample();
  }
  // The inputs for the moment `offset` seconds after the newest sample.
  DriverInputs At(double offset) {
    DriverInputs out;
    input->GetInputsAt(kStep, out, kClock + offset);
    return out;
  }
  // Steps until the quantity first reads target.
  template <class Read>
  int StepsUntil(Read read, float target) {
    // Each call moves the ramps on by one physics step, so the count is a time in steps of 1/360
    // s. After 1000 steps without reaching the target the answer is -1, which fails the
    // comparisons.
    for (int steps = 1; steps <= 1000; ++steps) {
      DriverInputs out;
      input->GetInputsAt(kStep, out, HWInput::kNewestSample);
      if (std::fabs(read(out) - target) < 1e-6f) return steps;
    }
    return -1;
  }

  platform::ManualClock clock;
};

TEST(SamplingTest, AnalogInputsComeFromTheSamplesAroundTheWantedMoment) {
  struct Case {
    const char* name;
    double offset;  // from the newest sample
    float throttle;
  };
  // Samples 9 ms apart read 0.2, 0.4 and 0.6. Going back 4.5 ms lands halfway between the last
  // two, 0.5; going back 18 ms lands on the first. Ahead, one more interval at the same slope adds
  // 0.2 and gives 0.8.
  const Case cases[] = {
      {"the newest sample", 0.0, 0.6f},
      {"half an interval back", -0.0045, 0.5f},
      {"two intervals back", -0.018, 0.2f},
      {"older than the ring: the start of the oldest interval", -1.0, 0.0f},
      {"far ahead: extrapolated by one interval at most", 0.5, 0.8f},
  };
  for (const Case& c : cases) {
    // A fresh rig for each moment, because a request can't go back behind the one before it.
    SamplingRig rig(true);
    rig.Bind(kThrottle, kThrottleAxis);
    for (float v : {0.2f, 0.4f, 0.6f}) rig.Sample(v);
    EXPECT_NEAR(rig.At(c.offset).throttle, c.throttle, 1e-5f) << c.name;
  }
}

TEST(SamplingTest, TheNewestSampleAndNeverFurtherBackThanThePreviousCall) {
  SamplingRig rig(true);
  rig.Bind(kThrottle, kThrottleAxis);
  for (float v : {0.2f, 0.4f, 0.6f}) rig.Sample(v);
  DriverInputs out;
  rig.input->GetInputsAt(kStep, out, HWInput::kNewestSample);
  EXPECT_FLOAT_EQ(out.throttle, 0.6f);
  // On its own this moment would read 0.5, as in the test above.
  EXPECT_NEAR(rig.At(-0.0045).throttle, 0.6f, 1e-6f) << "an earlier moment is answered at the previous position";
  rig.Sample(1.0f);
  // The new sample moves the same offset to halfway between 0.6 and 1.0.
  EXPECT_NEAR(rig.At(-0.0045).throttle, 0.8f, 1e-5f) << "a later one moves on";
}

TEST(SamplingTest, ARequestBeyondTheNewestSampleTakesAFreshOne) {
  SamplingRig rig(true);
  rig.Bind(kThrottle, kThrottleAxis);
  rig.Sample(0.2f);
  const int before = rig.input->sampler.sampleCount;
  rig.clock.seconds += 0.003;
  // The new axis value is only in the record so far; the request itself has to sample it.
  rig.input->records[0].axes[0].value = 0.6f;
  // 3 ms after the fresh sample: 0.2 to 0.6 in 3 ms goes on to 0.6 + 0.4 * 10 / 3,
  // extrapolated by one interval at most: 1.0.
  EXPECT_NEAR(rig.At(0.01).throttle, 1.0f, 1e-5f);
  EXPECT_EQ(rig.input->sampler.sampleCount, before + 1);
}

TEST(SamplingTest, FilterSamplesThreeGivesTheMedian) {
  SamplingRig rig(true);
  rig.Bind(kThrottle, kThrottleAxis);
  rig.input->Controller().analogControlFilter.Set(1);
  rig.input->Controller().filterSamples.Set(3);
  // The last three samples are 0.9, 0.1 and 0.3, whose median is 0.3; the 0.5 has left the
  // filter's window.
  for (float v : {0.5f, 0.9f, 0.1f, 0.3f}) rig.Sample(v);
  EXPECT_NEAR(rig.At(0.0).throttle, 0.3f, 1e-6f);
  AnalogFilter::History history{0.7f, 0.1f, 0.4f, 9.0f};
  // Three samples are the first three entries, so the 9.0 plays no part: the median of 0.7, 0.1
  // and 0.4 is 0.4. With four, the lowest and highest drop out and (0.7 + 0.4) / 2 = 0.55 remains.
  EXPECT_FLOAT_EQ(FilterTrimmedMean(history, 3), 0.4f);
  EXPECT_FLOAT_EQ(FilterTrimmedMean(history, 4), 0.55f);
}

TEST(SamplingTest, KeysRampThePedalsAndTheSteering) {
  SamplingRig rig(false);
  rig.Bind(kThrottle, KeyBinding(30));
  rig.Bind(kBrake, KeyBinding(31));
  rig.Bind(kClutch, KeyBinding(32));
  rig.Bind(kSteerLeft, KeyBinding(33));
  rig.Bind(kSteerRight, KeyBinding(34));
  const auto throttle = [](const DriverInputs& in) { return in.throttle; };
  rig.Key(30, true);
  // The key has to pass through a frame before the ramps see it; only the calls to GetInputsAt
  // then move them.
  rig.Frame();
  EXPECT_EQ(rig.StepsUntil(throttle, 1.0f), 72) << "0.2 s to full throttle";
  rig.Key(30, false);
  rig.Key(31, true);
  rig.Frame();
  // 48 steps are 0.133 s, two thirds of the 72 steps the pedal took to go down.
  EXPECT_EQ(rig.StepsUntil(throttle, 0.0f), 48) << "released faster with the brake held";
  rig.Key(31, false);
  rig.Key(32, true);
  rig.Frame();
  EXPECT_EQ(rig.StepsUntil([](const DriverInputs& in) { return in.clutch; }, 1.0f), 1) << "full clutch at once";

  rig.Key(34, true);
  rig.Frame();
  DriverInputs out;
  for (int i = 0; i < 40; ++i) rig.input->GetInputsAt(kStep, out, HWInput::kNewestSample);
  const float right = out.steering;
  rig.Key(34, false);
  rig.Key(33, true);
  rig.Frame();
  // Ten steps undo what forty built up. The check that right exceeds 0.2 keeps a steering that did
  // not move from passing as centred.
  for (int i = 0; i < 10; ++i) rig.input->GetInputsAt(kStep, out, HWInput::kNewestSample);
  EXPECT_GT(right, 0.2f);
  EXPECT_NEAR(out.steering, 0.0f, 1e-5f) << "back to the centre four times faster than out";
}

TEST(SamplingTest, GearRequests) {
  struct Case {
    const char* name;
    bool bound;
    bool held;
    bool selectHold;
    int gear;
  };
  // With gearSelectButtonHold set, a released lever asks for 0; without it the answer is -2, the
  // same as with no gear bound. In the unbound row the button is held all the same and must not
  // count.
  const Case cases[] = {
      {"gears unbound", false, true, true, -2},
      {"third held", true, true, true, 3},
      {"none held with a gate", true, false, true, 0},
      {"none held without one", true, false, false, -2},
  };
  for (const Case& c : cases) {
    SamplingRig rig(true);
    rig.input->Controller().gearSelectButtonHold.Set(c.selectHold ? 1 : 0);
    if (c.bound) rig.Bind(kThirdGear, InputBinding(ButtonCode(0, 3)));
    // The button goes into the record first; the Sample after it carries it to the inputs.
    rig.input->records[0].buttons[3].sampled = c.held ? 1 : 0;
    rig.Sample(0.0f);
    DriverInputs out;
    rig.input->GetInputsAt(kStep, out, HWInput::kNewestSample);
    EXPECT_EQ(out.gearRequest, c.gear) << c.name;
  }
}

}  // namespace
