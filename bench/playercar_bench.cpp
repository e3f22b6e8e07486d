// The player car's full physics step: the Arvane A9 GT at 50 m/s on a
// generated ground of 200,000 triangles (both multibody solves, four tyre
// contacts, the drivetrain and every force), a frame that catches up 181
// steps, and the drivetrain alone. The target: a step under 10 us on one
// core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "foundation/base/link.h"
#include "playercarscript.h"
#include "vehicle/links/inputlink.h"

namespace {

constexpr int kCells = 316;
constexpr double kCell = 10.0;
constexpr double kStep = 1.0 / 360.0;
constexpr double kSpeed = 50.0;

HatGround RollingGround() {
  HatGround ground;
  AddPatch(ground, RectangleMap(0.0, 0.0, kCells * kCell, kCells * kCell), kCells, kCells, [](double x, double z) {
    return 0.6 * std::sin(x / kCell * 0.21) * std::cos(z / kCell * 0.17);
  });
  return ground;
}

// A driver keeping the throttle open.
class CruisingDriver : public VehicleInput {
 public:
  void GetInputsAt(double, PlayerInputs& out, double) override {
    out = PlayerInputs{};
    out.brake = 0.0f;
    out.throttle = 1.0f;
  }
};

struct Fixture {
  Fixture() : rig(RollingGround()) {
    if (!rig.Load()) std::fprintf(stderr, "the A9 GT did not load\n");
    Restart();
  }
  // Back to the start of the run: placed on the ground and rolling.
  void Restart() {
    const double x = kCells * kCell * 0.5;
    const double z = kCells * kCell * 0.9;
    rig.car.PlaceAt({x, 0.6 * std::sin(x / kCell * 0.21) * std::cos(z / kCell * 0.17) + rig.LowestTyreDrop(), z}, {});
    rig.car.SetRollingState({0.0, 0.0, -kSpeed});
    steps = 0;
  }
  void Step() {
    ++steps;
    rig.car.PhysicsStep(rig.car.time + kStep);
  }
  CruisingDriver driver;
  LinkRegistration<VehicleInput> driverLink{driver};
  PlayerCarRig rig;
  long steps = 0;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// Restarts every 5 s, near 50 m/s and well before the car leaves the ground.
constexpr long kStepsPerRun = 360 * 5;

void BM_PlayerCarPhysicsStep(benchmark::State& state) {
  Fixture& f = Shared();
  f.Restart();
  for (auto _ : state) {
    if (f.steps >= kStepsPerRun) {
      state.PauseTiming();
      f.Restart();
      state.ResumeTiming();
    }
    f.Step();
  }
  state.counters["triangles"] = 2.0 * kCells * kCells;
  state.counters["speed_mps"] = f.rig.car.chassis->velocity.Length();
  state.counters["substeps"] = f.rig.car.step.subSteps;
}
BENCHMARK(BM_PlayerCarPhysicsStep);

void BM_PlayerCarCatchUpFrame(benchmark::State& state) {
  Fixture& f = Shared();
  f.Restart();
  for (auto _ : state) {
    if (f.steps + 181 > kStepsPerRun) {
      state.PauseTiming();
      f.Restart();
      state.ResumeTiming();
    }
    for (int i = 0; i < 181; ++i) f.Step();
  }
}
BENCHMARK(BM_PlayerCarCatchUpFrame)->Unit(benchmark::kMicrosecond);

void BM_PlayerCarDrivetrainStep(benchmark::State& state) {
  Fixture& f = Shared();
  f.Restart();
  for (int i = 0; i < 360; ++i) f.Step();
  HDVehicle& car = f.rig.car;
  car.controls.throttle = 0.6;
  for (auto _ : state) {
    car.RestoreStepState();
    car.DrivetrainStep(kStep);
    benchmark::DoNotOptimize(car.engineSpeed);
  }
}
BENCHMARK(BM_PlayerCarDrivetrainStep);

// The scripted 30 s drive once: its state hash must be the one the tests
// hold for every build (the label says whether it is).
void BM_PlayerCarScriptedDrive(benchmark::State& state) {
  PlayerCarRig rig;
  std::uint64_t hash = 0;
  std::int32_t subSteps = 0;
  for (auto _ : state) hash = DriveScript(rig, subSteps);
  char label[64];
  std::snprintf(label, sizeof label, "hash 0x%016llx %s", static_cast<unsigned long long>(hash),
                hash == kScriptedDriveHash ? "as in every build" : "DIFFERS");
  state.SetLabel(label);
  state.counters["max_substeps"] = subSteps;
}
BENCHMARK(BM_PlayerCarScriptedDrive)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
