// One physics step of the sample cars' multibody models (360 steps a second,
// two solves each), with the precomputed solver each binds and with the
// general solver; the inner loop of the player car runs up to 181 of them in
// one frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../tests/physics/multibodycar.h"
#include "physics/constraintfeedback.h"
#include "physics/multibodymodel.h"

namespace {

constexpr double kStep = 1.0 / 360.0;

// A loaded car that has settled on its springs, with the vehicle's gains.
struct SettledCar {
  SettledCar(const char* file, bool general) {
    constraintFeedback = {82944.0, 576.0};
    const std::string errors = std::filesystem::temp_directory_path().string() + "/";
    if (model.Load(CarModelPath(file), 0, errors) != 0) return;
    if (general) model.UseGeneralSolver();
    forces = std::make_unique<CarForces>(model);
    for (int i = 0; i < 720; ++i) Step();
    loaded = true;
  }
  double Step() { return model.Step(kStep, CarForces::ApplyTo, forces.get()); }

  MultibodyModel model;
  std::unique_ptr<CarForces> forces;
  bool loaded = false;
};

void Run(benchmark::State& state, const char* file, bool general, int stepsPerIteration) {
  SettledCar car(file, general);
  if (!car.loaded) {
    state.SkipWithError("model did not load");
    return;
  }
  for (auto _ : state) {
    for (int i = 0; i < stepsPerIteration; ++i) benchmark::DoNotOptimize(car.Step());
  }
  state.SetItemsProcessed(state.iterations() * stepsPerIteration);
}

void BM_Step_Independent_Precomputed0(benchmark::State& s) { Run(s, "velora_ind4.pm", false, 1); }
void BM_Step_Independent_General(benchmark::State& s) { Run(s, "velora_ind4.pm", true, 1); }
void BM_Step_RigidAxle_Precomputed1(benchmark::State& s) { Run(s, "velora_rigidrear.pm", false, 1); }
void BM_Step_RigidAxle_General(benchmark::State& s) { Run(s, "velora_rigidrear.pm", true, 1); }
void BM_Step_FourLink_Precomputed2(benchmark::State& s) { Run(s, "velora_rigidrear4link.pm", false, 1); }
void BM_Step_FourLink_General(benchmark::State& s) { Run(s, "velora_rigidrear4link.pm", true, 1); }
// The most steps one frame can ask for.
void BM_Frame181Steps_Independent_Precomputed0(benchmark::State& s) { Run(s, "velora_ind4.pm", false, 181); }
void BM_Frame181Steps_Independent_General(benchmark::State& s) { Run(s, "velora_ind4.pm", true, 181); }

// One solve alone (clear, fill, factorise), without the forces and the
// integration around it.
void Solve(benchmark::State& state, bool general) {
  SettledCar car("velora_ind4.pm", general);
  if (!car.loaded) {
    state.SkipWithError("model did not load");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(car.model.Solve());
}
void BM_Solve_Independent_Precomputed0(benchmark::State& s) { Solve(s, false); }
void BM_Solve_Independent_General(benchmark::State& s) { Solve(s, true); }

}  // namespace

BENCHMARK(BM_Step_Independent_Precomputed0);
BENCHMARK(BM_Step_Independent_General);
BENCHMARK(BM_Step_RigidAxle_Precomputed1);
BENCHMARK(BM_Step_RigidAxle_General);
BENCHMARK(BM_Step_FourLink_Precomputed2);
BENCHMARK(BM_Step_FourLink_General);
BENCHMARK(BM_Frame181Steps_Independent_Precomputed0);
BENCHMARK(BM_Frame181Steps_Independent_General);
BENCHMARK(BM_Solve_Independent_Precomputed0);
BENCHMARK(BM_Solve_Independent_General);
