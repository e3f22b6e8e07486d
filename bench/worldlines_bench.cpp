// World line lists on llvmpipe: 10,000 segments (20 batches) drawn through
// a view, finished with a read-back of one pixel so the GL work is counted.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "offscreengl.h"
#include "platform/glcontext.h"

namespace {

void BM_DrawWorldLines(benchmark::State& state) {
  OffscreenGl gl;
  vornOpenGL* device = gl.DeviceOrSkip(state);
  if (device == nullptr) return;
  View view;
  view.width = 320;
  view.height = 240;
  view.centreX = 160;
  view.centreY = 120;
  view.fovVertical = 1.5707964f;
  view.fovHorizontal = 2.0f * std::atan(4.0f / 3.0f);
  view.nearDistance = 1.0f;
  view.farDistance = 1000.0f;
  const int count = static_cast<int>(state.range(0));
  std::vector<LineSegment> lines(static_cast<std::size_t>(count));
  for (int n = 0; n < count; ++n) {
    const float x = static_cast<float>(n % 100) - 50.0f, y = static_cast<float>(n / 100) - 50.0f;
    lines[n] = LineSegment{{x, y, 60.0f}, {x + 0.5f, y + 0.5f, 61.0f}, 0xFFFF0000, 0xFF0000FF};
  }
  for (auto _ : state) {
    device->DrawWorldLines(&view, nullptr, lines.data(), kPerEndColours, count);
    benchmark::DoNotOptimize(device->Gl()->ReadPixels(0, 0, 1, 1));
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DrawWorldLines)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
