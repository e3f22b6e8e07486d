// The cameras' per-frame work: the swingman following a car that weaves
// through bends, one frame at a time.
#include <benchmark/benchmark.h>

#include <cmath>

#include "camera/definitions/localcam.h"

namespace {

void BM_SwingmanUpdate(benchmark::State& state) {
  LocalCam swingman;
  swingman.name = "SWINGMAN";
  swingman.orientationRate = {2.0f, 2.0f, 2.0f};
  swingman.radiusLimits[1] = 10.0f;
  swingman.SetRadius(5.0f);
  swingman.positionOffset = {0.0f, 1.2f, 0.0f};
  swingman.SetOrientationOffset(-0.2f, 0.0f, 0.0f);
  swingman.Activate();
  constexpr float kFrame = 1.0f / 60.0f;
  float time = 0.0f;
  for (auto _ : state) {
    time += kFrame;
    const Vector3 anchor{std::sin(time) * 200.0f, 0.5f, std::cos(time) * 200.0f};
    const Vector3 angles{0.02f * std::sin(time * 3.0f), time, 0.05f * std::sin(time * 2.0f)};
    swingman.Update(anchor, angles, {40.0f, 0.0f, 0.0f}, kFrame, kFrame);
    benchmark::DoNotOptimize(swingman.position);
  }
}
BENCHMARK(BM_SwingmanUpdate);

}  // namespace
