// A whole quick race of computer-driven cars through the real program and its
// real modules, 2 laps of each sample circuit, with the frame clock injected: every
// frame reports its full half-second step, so the race runs as fast as the
// processor allows. The race watch traces the session time raced and the wall
// time it took; the counters give simulated seconds per wall second and
// car-seconds per wall second, of the race loop and of the whole process
// (start-up, loading and shutting down included). The race loop's figures per
// second of the main thread's processor time ("_per_cpu_s") show what one
// processor delivers when the machine is shared and the wall time also
// counts the time the program waited for one.
// Target, race loop on one core: 20 cars above 250 times real time, the full
// field (103 cars, the most a quick race has) above 45 times, the cost per
// car flat from 6 cars to the full field.
//
// The benchmark's copy of the content gets as many entries as the field needs.
//
// The program runs unpinned ("+fullproc", as every run the tests start): it
// still races on one thread, but not on the lowest processor, where every
// other instance on a shared machine would queue and the wall time would
// measure their load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>

#include "programrun.h"
#include "racefolder.h"

namespace {

constexpr int kLaps = 2;
constexpr const char* kCircuits[] = {"KestrelRidge", "PortHalloran"};

// Arguments: the number of cars and the circuit (an index of kCircuits).
void BM_QuickRace(benchmark::State& state) {
  const auto cars = static_cast<int>(state.range(0));
  const std::string circuit = kCircuits[state.range(1)];
  TempFolder folder;
  TempFolder locks;
  InstallQuickRace(folder, cars, circuit, kLaps, 3);
  const std::regex raced(
      "Race over: ([0-9.]+) s of session time in ([0-9.]+) s of wall time \\(([0-9.]+) s of processor time\\)");
  const std::regex field("Race: [0-9]+ laps and [0-9]+ s of [0-9]+ m with ([0-9]+) cars");
  double simulated = 0.0;
  double wall = 0.0;
  double processor = 0.0;
  double processWall = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ProgramRun run(folder.path(), locks.path(), "frametime 0.5\nquickrace\nrace\nquit\n", {"trace=1"});
    const int status = run.Wait();
    processWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) {
      state.SkipWithError(("the race did not finish: " + run.Errors()).c_str());
      return;
    }
    const std::string trace = run.TraceText();
    std::smatch match;
    if (!std::regex_search(trace, match, field) || std::stoi(match[1].str()) != cars) {
      state.SkipWithError("the race did not start with the whole field");
      return;
    }
    if (!std::regex_search(trace, match, raced)) {
      state.SkipWithError("no race timing in the trace");
      return;
    }
    simulated += std::stod(match[1].str());
    const double seconds = std::stod(match[2].str());
    wall += seconds;
    processor += std::stod(match[3].str());
    state.SetIterationTime(seconds);
  }
  state.counters["simulated_s_per_wall_s"] = simulated / wall;
  state.counters["car_s_per_wall_s"] = cars * simulated / wall;
  state.counters["simulated_s_per_cpu_s"] = simulated / processor;
  state.counters["car_s_per_cpu_s"] = cars * simulated / processor;
  state.counters["process_simulated_s_per_wall_s"] = simulated / processWall;
  state.counters["process_car_s_per_wall_s"] = cars * simulated / processWall;
  state.counters["session_s"] = simulated / static_cast<double>(state.iterations());
}
BENCHMARK(BM_QuickRace)
    ->ArgsProduct({{6, 20, 40, 103}, {0, 1}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
