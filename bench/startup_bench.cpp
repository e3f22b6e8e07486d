// The program's start over a generated installation of 1000 vehicles
// (installation.h): the real program, headless, whose menus quit at once. The
// installation's folders are dated just before each start, as after an install
// or a download, or long before; "listings" counts the folder listings the
// path layer read during the start.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "installation.h"
#include "programrun.h"

namespace {

constexpr int kVehicles = 1000;

Installation& SharedInstallation() {
  static Installation installation(kVehicles);
  return installation;
}

// The count in the run's "Folder listings read: N" trace line; -1 without one.
double ListingsRead(const std::string& trace) {
  const std::string label = "Folder listings read: ";
  const std::size_t at = trace.rfind(label);
  return at == std::string::npos ? -1.0 : std::strtod(trace.c_str() + at + label.size(), nullptr);
}

void BM_StartUp(benchmark::State& state, std::chrono::seconds folderAge) {
  Installation& installation = SharedInstallation();
  TempFolder locks;
  {
    // The first start writes the configuration and the user's folders.
    ProgramRun first(installation.root.path(), locks.path(), "quit\n", {"trace=2"});
    if (first.Wait() != 0) {
      state.SkipWithError(("the first start failed: " + first.Errors()).c_str());
      return;
    }
  }
  double listings = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    installation.DateFolders(folderAge);
    state.ResumeTiming();
    ProgramRun run(installation.root.path(), locks.path(), "quit\n", {"trace=2"});
    if (run.Wait() != 0) {
      state.SkipWithError(("the start failed: " + run.Errors()).c_str());
      break;
    }
    state.PauseTiming();
    listings = ListingsRead(run.TraceText());
    state.ResumeTiming();
  }
  state.counters["listings"] = listings;
}
BENCHMARK_CAPTURE(BM_StartUp, installed_just_now, std::chrono::seconds(0))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_StartUp, installed_a_second_ago, std::chrono::seconds(1))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_StartUp, installed_an_hour_ago, std::chrono::seconds(3600))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
