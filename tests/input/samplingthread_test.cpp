// The sampling thread for real: a virtual wheel moved from a thread of its
// own while the main thread runs frames and asks for the driver's inputs.
// The program's ThreadSanitizer build runs this file too.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "input/hwinputfixture.h"
#include "platform/clock.h"
#include "platform/virtualjoystick.h"

namespace {

constexpr double kRunSeconds = 10.0;
constexpr int kThrottle = 0;
constexpr int kYAxis = 1;

TEST(SamplingThreadTest, SamplesAWheelMovedFromAnotherThreadAndIsJoinedAtExit) {
  platform::VirtualJoystick wheel;
  ASSERT_TRUE(wheel.Attach("Sampling Test Wheel", 8, 32, 4));
  HWInputRig rig;
  rig.input->Controller().fixedRateInputs.Set(1);
  rig.input->Controller().bindings[kThrottle].value = InputBinding(AxisHalfCode(0, 2 * kYAxis));
  rig.Start();
  rig.input->Init();
  ASSERT_TRUE(rig.input->sampler.ThreadRunning());

  std::atomic<bool> done{false};
  std::thread mover([&] {
    std::int32_t value = 0;
    while (!done.load()) {
      wheel.SetAxis(kYAxis, value);
      value = (value + 4099) % 65536;
      platform::SleepMilliseconds(1);
    }
  });
  float highest = 0.0f;
  const double end = platform::MonotonicSeconds() + kRunSeconds;
  while (platform::MonotonicSeconds() < end) {
    rig.Frame(0.016f);
    DriverInputs in;
    rig.input->GetInputsAt(1.0f / 360.0f, in, HWInput::kNewestSample);
    highest = std::max(highest, in.throttle);
    platform::SleepMilliseconds(16);
  }
  done.store(true);
  mover.join();
  {
    auto lock = rig.input->LockInput();
    // About one sample every 9 ms; on a busy machine fewer, never closer
    // together than 6.75 ms (the thread alone samples here).
    EXPECT_GT(rig.input->sampler.sampleCount, static_cast<int>(kRunSeconds / 0.05));
    for (float interval : rig.input->sampler.intervals) EXPECT_GE(interval, 0.00675f);
  }
  EXPECT_GT(highest, 0.5f) << "the wheel's moves reach the samples";
  rig.input->Exit();
  EXPECT_FALSE(rig.input->sampler.ThreadRunning());
  EXPECT_FALSE(rig.input->HasInputMutex());
}

}  // namespace
