// The cost of the physics core's inner operations: one rigid-body step of the
// midpoint rule (predictor and corrector, run twice per body per physics step
// at 360 steps a second), a small dense solve and the principal axes of an
// inertia tensor. None of them may allocate.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "foundation/math/linearsolver.h"
#include "physics/matrix3d.h"
#include "physics/rigidbody.h"

namespace {

constexpr double kStep = 1.0 / 360.0;

void BM_RigidBodyMidpointStep(benchmark::State& state) {
  RigidBody body;
  body.Init("chassis", 1350.0, {400.0, 1200.0, 1500.0});
  body.SetOrientation({0.1, -0.2, 0.3});
  body.velocity = {20, 0, 1};
  body.SetAngularVelocity({0.5, -1, 2});
  for (auto _ : state) {
    body.force = body.torque = {};
    body.AddForceAtOffset({1, -0.3, 2}, {100, -13243.5, 20});
    body.Integrate(kStep / 2);
    body.force = body.torque = {};
    body.AddForceAtOffset({1, -0.3, 2}, {101, -13243.5, 19});
    benchmark::DoNotOptimize(body.Reintegrate(kStep));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_SolveLinearSystemPivoted6(benchmark::State& state) {
  constexpr int kSize = 6;
  const std::array<std::array<double, kSize + 1>, kSize> system{{
      {4, 1, 0, 2, 0, 1, 3},
      {1, 5, 1, 0, 2, 0, -1},
      {0, 1, 6, 1, 0, 2, 4},
      {2, 0, 1, 7, 1, 0, 0},
      {0, 2, 0, 1, 8, 1, 2},
      {1, 0, 2, 0, 1, 9, -5},
  }};
  std::array<std::array<double, kSize + 1>, kSize> work{};
  std::array<double*, kSize> rows{};
  for (int i = 0; i < kSize; ++i) rows[static_cast<std::size_t>(i)] = work[static_cast<std::size_t>(i)].data();
  for (auto _ : state) {
    work = system;
    benchmark::DoNotOptimize(SolveLinearSystemPivoted(rows.data(), kSize));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_PrincipalAxes(benchmark::State& state) {
  Matrix3d orientation;
  orientation.FromEuler({0.3, -1.2, 2.0});
  Matrix3d tensor;
  tensor.SetRotatedDiagonal(orientation, {1, 2, 3});
  for (auto _ : state) {
    Matrix3d axes = tensor;
    axes.PrincipalAxes();
    benchmark::DoNotOptimize(axes);
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_RigidBodyMidpointStep);
BENCHMARK(BM_SolveLinearSystemPivoted6);
BENCHMARK(BM_PrincipalAxes);

}  // namespace
