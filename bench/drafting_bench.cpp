// A full field of 104 cars running as a pack, four abreast in rows 7 m apart
// through a long bend, every car in reach of the wakes of the rows ahead.
// Drafting: one wake computation, run 8 times a simulated second.
// Target: under 2 ms a computation (1.6 % of a second of one core at 8 Hz).
// The frame's presentation of every car (pose, lights, wheels, sounds), run
// once a drawn frame.
// Target: under 1 ms a frame (6 % of a frame at 60 frames a second).
#include <benchmark/benchmark.h>

#include <cmath>

#include "foundation/base/link.h"
#include "vehicle/dynamics/draftingparams.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

namespace {

void PlacePack(DynMan& dynMan) {
  const WakeTable* table = dynMan.ReadDraftingParams(DraftingParams::kNoneGiven.data());
  // The bend: radius 300 m around the origin, the cars at 55 m/s.
  constexpr float kRadius = 300.0f;
  constexpr float kSpeed = 55.0f;
  for (std::int32_t id = 0; id < DynMan::kRaceSlots; ++id) {
    Vehicle& car = dynMan.GetSlot(id)->vehicle;
    car.SetHoldState(1, false);
    const float radius = kRadius + 2.5f * static_cast<float>(id % 4);
    const float angle = 7.0f * static_cast<float>(id / 4) / kRadius;
    const float c = std::cos(angle), s = std::sin(angle);
    car.position = {radius * c, 0.5f, radius * s};
    // Driving anticlockwise: forward is (-sin, cos); the body's z axis
    // points backwards.
    car.worldVelocity = {-kSpeed * s, 0.0f, kSpeed * c};
    car.worldAcceleration = {-kSpeed * kSpeed / radius * c, 0.0f, -kSpeed * kSpeed / radius * s};
    car.orientation.m[0][2] = s;
    car.orientation.m[1][2] = 0.0f;
    car.orientation.m[2][2] = -c;
    car.draftingTable = table;
  }
  dynMan.RebuildActiveList();
}

void BM_ComputeWakesPack(benchmark::State& state) {
  DynMan dynMan;
  dynMan.Enter();
  PlacePack(dynMan);
  for (auto _ : state) {
    dynMan.ComputeWakes();
    benchmark::DoNotOptimize(dynMan.GetSlot(DynMan::kRaceSlots - 1)->vehicle.wakeMean);
  }
  state.SetItemsProcessed(state.iterations() * DynMan::kRaceSlots);
}

BENCHMARK(BM_ComputeWakesPack)->Unit(benchmark::kMicrosecond);

void BM_FrameUpdatePack(benchmark::State& state) {
  DynMan dynMan;
  dynMan.Enter();
  PlacePack(dynMan);
  double time = 0.0;
  for (auto _ : state) {
    time += 1.0 / 60.0;
    dynMan.FrameUpdate(time);
    benchmark::DoNotOptimize(dynMan.GetSlot(DynMan::kRaceSlots - 1)->vehicle.drawn.position);
  }
  state.SetItemsProcessed(state.iterations() * DynMan::kRaceSlots);
}

BENCHMARK(BM_FrameUpdatePack)->Unit(benchmark::kMicrosecond);

}  // namespace
