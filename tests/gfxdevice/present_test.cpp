// Presentation on the OpenGL device: frames counted, a device loss and its
// reset (injected: GL itself never loses the device) and the gamma fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "headlessgl.h"

namespace {

class PresentTest : public HeadlessGlTest {};

TEST_F(PresentTest, CountsFramesAndEndsTheScene) {
  const std::uint32_t frames = device_->presentedFrames;
  device_->BeginScene(false);
  EXPECT_EQ(device_->Present(0), 0);
  EXPECT_FALSE(device_->inScene);
  EXPECT_EQ(device_->Present(8), 0);
  EXPECT_EQ(device_->presentedFrames, frames + 2);
  EXPECT_TRUE(device_->WasPresented());
}

TEST_F(PresentTest, ALossThatCannotBeResetYetKeepsCounting) {
  Gl().InjectFault(platform::GlFault::kLostNotResettable);
  const std::uint32_t frames = device_->presentedFrames;
  EXPECT_EQ(device_->Present(0), 0);
  EXPECT_EQ(device_->Present(0), 0);
  EXPECT_EQ(device_->presentedFrames, frames + 2);
  EXPECT_TRUE(device_->deviceLost);
  EXPECT_EQ(device_->releaseCount, 0);
  EXPECT_EQ(device_->lastResult, vornOpenGL::kDeviceLost);
}

TEST_F(PresentTest, AResettableLossIsResetOnce) {
  Gl().InjectFault(platform::GlFault::kLostNotResettable);
  EXPECT_EQ(device_->Present(0), 0);
  Gl().InjectFault(platform::GlFault::kLostResettable);
  const std::uint32_t frames = device_->presentedFrames;
  EXPECT_EQ(device_->Present(0), -2);
  EXPECT_EQ(device_->presentedFrames, frames);  // a reset is no frame
  EXPECT_EQ(device_->releaseCount, 1);
  EXPECT_EQ(device_->restoreCount, 1);
  EXPECT_FALSE(device_->deviceLost);
  EXPECT_TRUE(device_->justReset);
  EXPECT_NE(device_->flags & vornGraphicsDevice::kDefaultStateMade, 0u);
  EXPECT_EQ(device_->renderStates.Value(22), 2u);  // the cache was rebuilt
  // The back buffer is whole again: a clear reads back.
  Gl().ClearColour(0xFF00FF00);
  EXPECT_EQ(ReadPixels(kWidth - 1, kHeight - 1, 1, 1).at(0), 0xFF00FF00u);
  EXPECT_EQ(device_->Present(0), 0);
  EXPECT_FALSE(device_->justReset);
  EXPECT_EQ(device_->releaseCount, 1);
}

TEST_F(PresentTest, AFailedResetWarnsAndLeavesTheDeviceLost) {
  struct Case {
    platform::GlFault fault;
    const char* warning;
  };
  const Case cases[] = {
      {platform::GlFault::kResetFailsLost, "Cannot reset device ;( - error 0x88760869"},
      {platform::GlFault::kResetFailsOther, "Device lost ;o - error 0x8876086C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    Gl().InjectFault(c.fault);
    const int releases = device_->releaseCount;
    EXPECT_EQ(device_->Present(0), -1);
    EXPECT_STREQ(lastError.errorText, c.warning);
    EXPECT_EQ(lastError.errorCode, -2);
    EXPECT_TRUE(device_->deviceLost);
    EXPECT_EQ(device_->releaseCount, releases + 1);
    EXPECT_EQ(device_->restoreCount, 0);
    EXPECT_EQ(device_->flags & vornGraphicsDevice::kDefaultStateMade, 0u);  // released, not half made
    // Once the fault is gone the next present resets.
    Gl().InjectFault(platform::GlFault::kLostResettable);
    EXPECT_EQ(device_->Present(0), -2);
    EXPECT_FALSE(device_->deviceLost);
    device_->restoreCount = 0;
  }
}

TEST_F(PresentTest, GammaFadeBlendsWithTruncation) {
  device_->windowed = false;  // only full screen takes ramps
  for (int n = 0; n < 768; ++n) {
    device_->fadeStart[n] = 100;
    device_->fadeEnd[n] = static_cast<std::uint16_t>(n % 2 == 0 ? 201 : 0);
  }
  double now = 1.0;
  device_->fadeClock = [&now] { return now; };
  device_->fadeSeconds = 2.0f;
  EXPECT_EQ(device_->Present(0), 0);
  EXPECT_EQ(device_->gammaRamp[0], 150);  // 100 + trunc(0.5 * 101)
  EXPECT_EQ(device_->gammaRamp[1], 50);   // 100 + trunc(0.5 * -100)
  EXPECT_EQ(device_->fadeSeconds, 2.0f);
  now = 2.5;
  EXPECT_EQ(device_->Present(0), 0);
  EXPECT_EQ(device_->gammaRamp[0], 201);
  EXPECT_EQ(device_->gammaRamp[1], 0);
  EXPECT_EQ(device_->fadeSeconds, 0.0f);
}

// Ramps of one value each: start 1000, end 3000.
struct Ramps {
  std::uint16_t start[768];
  std::uint16_t end[768];
  Ramps() {
    std::fill(std::begin(start), std::end(start), std::uint16_t{1000});
    std::fill(std::begin(end), std::end(end), std::uint16_t{3000});
  }
};

TEST_F(PresentTest, WindowedGammaChangesNothing) {
  ASSERT_TRUE(device_->windowed);
  const Ramps ramps;
  device_->SetGammaRamp(ramps.end);
  device_->FadeGammaRamp(ramps.start, ramps.end, 1.0f, false);
  EXPECT_EQ(device_->gammaRamp[0], 0);
  EXPECT_EQ(device_->fadeSeconds, 0.0f);
}

TEST_F(PresentTest, WaitingGammaFadeRunsToTheEndRamp) {
  device_->windowed = false;
  const Ramps ramps;
  // Each reading of the fade clock moves it on by 0.25 s; the ramps seen on
  // the way are kept.
  double now = 0.0;
  std::vector<std::uint16_t> seen;
  device_->fadeClock = [&] {
    seen.push_back(device_->gammaRamp[0]);
    return now += 0.25;
  };
  device_->FadeGammaRamp(ramps.start, ramps.end, 1.0f, true);
  EXPECT_EQ(seen, (std::vector<std::uint16_t>{1000, 1500, 2000, 2500}));
  EXPECT_EQ(device_->gammaRamp[767], 3000);
  EXPECT_EQ(device_->fadeSeconds, 0.0f);

  // A fade without length sets the end ramp at once.
  device_->FadeGammaRamp(ramps.end, ramps.start, 0.0f, false);
  EXPECT_EQ(device_->gammaRamp[0], 1000);
}

}  // namespace
