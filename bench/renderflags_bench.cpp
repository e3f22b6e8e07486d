// The render-flag word on the null device and on the OpenGL device (SDL's
// offscreen driver, Mesa's llvmpipe): a call with the word, pair and alpha
// reference of the previous call must stay under 50 ns; the recorded
// sequence mixes the words the draw paths pass.
#include <benchmark/benchmark.h>

#include "offscreengl.h"

namespace {

struct FlagCall {
  std::uint32_t word, pair, alphaRef;
};

// Section after section of a frame: opaque, two-sided, alpha-tested,
// blended and additive materials, most repeating their predecessor.
constexpr FlagCall kRecorded[] = {
    {0x100, 0x00010002, 63}, {0x100, 0x00010002, 63}, {0x100, 0x00010002, 63}, {0x104, 0x00010002, 63},
    {0x104, 0x00010002, 63}, {0x101, 0x00010002, 128}, {0x101, 0x00010002, 128}, {0x100, 0x00010002, 63},
    {0x900, 0x00060005, 63}, {0x900, 0x00060005, 63}, {0x904, 0x00020002, 63}, {0x100, 0x00010002, 63},
};

void RunRecorded(benchmark::State& state, vornGraphicsDevice& device) {
  for (auto _ : state) {
    for (const FlagCall& call : kRecorded) device.SetRenderFlags(call.word, call.pair, call.alphaRef);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(kRecorded)));
}

void RunUnchanged(benchmark::State& state, vornGraphicsDevice& device) {
  device.SetRenderFlags(0x901, 0x00060005, 100);
  for (auto _ : state) device.SetRenderFlags(0x901, 0x00060005, 100);
  state.SetItemsProcessed(state.iterations());
}

void BM_NullDeviceRecorded(benchmark::State& state) {
  vornGraphicsDevice device;
  RunRecorded(state, device);
}
BENCHMARK(BM_NullDeviceRecorded);

void BM_NullDeviceUnchanged(benchmark::State& state) {
  vornGraphicsDevice device;
  RunUnchanged(state, device);
}
BENCHMARK(BM_NullDeviceUnchanged);

void RunOnGl(benchmark::State& state, void (*run)(benchmark::State&, vornGraphicsDevice&)) {
  OffscreenGl gl;
  if (gl.DeviceOrSkip(state) == nullptr) return;
  run(state, *gl.Device());
}

void BM_OpenGlRecorded(benchmark::State& state) { RunOnGl(state, RunRecorded); }
BENCHMARK(BM_OpenGlRecorded);

void BM_OpenGlUnchanged(benchmark::State& state) { RunOnGl(state, RunUnchanged); }
BENCHMARK(BM_OpenGlUnchanged);

}  // namespace
