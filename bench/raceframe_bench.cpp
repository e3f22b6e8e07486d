// One frame of a 20-car quick race at Kestrel Ridge through the real program
// and every module a frame runs (physics, computer drivers, the cars'
// presentation, the camera, culling and drawing), in 60 frames a second of
// session time, just after the standing start:
// - on the null device (the headless main job): target under 5 ms;
// - on Mesa's llvmpipe (SDL's offscreen driver, a window of the size given)
//   with the program's own default settings: target under 33 ms at
//   1280 x 720 on 8 cores; 640 x 480 is the size the picture tests use.
// A frame's time is the difference between two runs of the same race, one
// stopped kShortFrames after the start of the script and one kMeasured
// frames later, divided by kMeasured: start-up, loading and shutting down
// cancel out; the processor time of every thread of the program is given
// beside it, the same difference. The runs are unpinned ("+fullproc", as every run the tests
// start), so the figure shows what the machine's processors give.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>

#include "programrun.h"
#include "racefolder.h"

namespace {

constexpr int kCars = 20;
// 12 s of session time: the cars have left the grid (the lights go green
// at about 10 s).
constexpr int kShortFrames = 720;
constexpr int kMeasured = 600;

// The processor time (every thread) of the runs waited for so far.
double ChildProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct RunTimes {
  double wall = -1.0;
  double processor = 0.0;
};

// The wall and processor time of one run of the race stopped after the
// frames; a negative wall time when the run failed, or drew on the null
// device when asked for a window.
RunTimes RunFor(const TempFolder& folder, const TempFolder& locks, int frames, int width) {
  const std::string script =
      "frametime 0.0166667\nquickrace\nrun " + std::to_string(frames) + "\nquit\n";
  std::vector<std::pair<std::string, std::string>> environment;
  if (width > 0) environment = {{"VELORA_HEADLESS", "0"}, {"SDL_VIDEODRIVER", "offscreen"}};
  const double processor = ChildProcessorSeconds();
  const auto start = std::chrono::steady_clock::now();
  ProgramRun run(folder.path(), locks.path(), script, {"trace=1"}, environment);
  if (run.Wait() != 0) return {};
  RunTimes times;
  times.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  times.processor = ChildProcessorSeconds() - processor;
  if (width > 0 && run.TraceText().find("No OpenGL device") != std::string::npos) return {};
  return times;
}

// Argument: the window's width (0: the null device), its height.
void BM_RaceFrame(benchmark::State& state) {
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  TempFolder folder;
  TempFolder locks;
  InstallQuickRace(folder, kCars, "KestrelRidge", 1, 0);
  if (width > 0) {
    WriteWholeFile(folder / "Config.ini", "[COMPONENTS]\nWindowedMode=1\nCustomVidRes=(" + std::to_string(width) +
                                              ", " + std::to_string(height) + ")\nMinimumVidRes=(640, 480)\n");
  }
  double processor = 0.0;
  for (auto _ : state) {
    const RunTimes shorter = RunFor(folder, locks, kShortFrames, width);
    const RunTimes longer = RunFor(folder, locks, kShortFrames + kMeasured, width);
    if (shorter.wall < 0.0 || longer.wall < 0.0) {
      state.SkipWithError("the race did not run (or found no OpenGL 4.5 device)");
      return;
    }
    state.SetIterationTime((longer.wall - shorter.wall) / kMeasured);
    processor += (longer.processor - shorter.processor) / kMeasured;
  }
  // Every thread's processor time a frame (the renderer's threads summed):
  // what the frame costs on a machine shared with other work.
  state.counters["processor_ms_per_frame"] = 1000.0 * processor / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaceFrame)
    ->Args({0, 0})
    ->Args({640, 480})
    ->Args({1280, 720})
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
