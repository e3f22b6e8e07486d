// The cost of the frame's own work: every module step of a frame with the
// modules doing nothing, with tracing off (the markers cost one test each)
// and with the frame markers written.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/game.h"
#include "foundation/base/trace.h"
#include "standinmodules.h"

namespace {

constexpr int kFrames = 1000;

void RunFrames(benchmark::State& state, int traceLevel) {
  StandInModules modules;
  const auto folder = std::filesystem::temp_directory_path() / "velora-frame-bench/";
  trace.Close();
  trace.SetLogFolder(folder.string());
  if (traceLevel > 0) trace.ParseCommandLine(traceLevel == 3 ? "trace=3" : "trace=1");
  for (auto _ : state) {
    modules.options.runFrames = kFrames;
    benchmark::DoNotOptimize(game.Run());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
  trace.Close();
  std::filesystem::remove_all(folder);
}

void BM_FrameTracingOff(benchmark::State& state) { RunFrames(state, 0); }
void BM_FrameWithMarkers(benchmark::State& state) { RunFrames(state, 3); }

BENCHMARK(BM_FrameTracingOff);
BENCHMARK(BM_FrameWithMarkers);

}  // namespace
