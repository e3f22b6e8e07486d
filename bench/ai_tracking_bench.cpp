// One AI step of a full field over Kestrel Ridge: the path tracking of 105
// cars (104 and the safety car), the order ring's sort and the nearby-car
// search of the 104 (target below 250 us on one core). The cars are
// kinematic stand-ins steered along the racing line between the timed parts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ai/aidatabase.h"
#include "contentfolder.h"
#include "drivingfield.h"

namespace {

constexpr int kCars = 105;

struct FullField {
  FullField() {
    db.InitFrom(ContentFolder() + "GameData/Locations/KestrelRidge/KestrelRidge.aiw", 100);
    db.Restart();
    std::vector<const Waypoint*> path;
    for (const Waypoint& w : db.waypoints)
      if (w.branchId == 0) path.push_back(&w);
    run = std::make_unique<DrivingField>(db);
    for (int k = 0; k < kCars; ++k)
      run->AddCar(*path[path.size() * static_cast<std::size_t>(k) / kCars], (k % 3 - 1) * 2.0f, 25.0f);
    run->cars.back()->safetyCar = true;
    run->Step();
  }
  AIDatabase db;
  std::unique_ptr<DrivingField> run;
};

void BM_TrackPathRingAndNearCars(benchmark::State& state) {
  FullField f;
  DrivingField& run = *f.run;
  for (auto _ : state) {
    run.field.now += run.field.dt;
    for (auto& d : run.drivers) benchmark::DoNotOptimize(d->TrackPath());
    run.field.ring.Update(std::span(run.field.activeIds.data(), static_cast<std::size_t>(run.field.activeCars)));
    run.field.cache.MarkAllStale();
    for (int k = 0; k < kCars - 1; ++k) run.drivers[static_cast<std::size_t>(k)]->UpdateNearCars();
    state.PauseTiming();
    run.field.now -= run.field.dt;
    run.Step();
    state.ResumeTiming();
  }
  state.counters["cars"] = kCars;
}
BENCHMARK(BM_TrackPathRingAndNearCars)->Unit(benchmark::kMicrosecond);

}  // namespace
