// The computer drivers' work over Kestrel Ridge, laid out with about
// 10,000 waypoints: the reference speeds and times for one point-mass car
// (target below 20 ms on one core), and, for reference, the same with the
// racing line smoothed first. And one whole AI step of 104 point-mass cars
// spread over the sample circuit (target below 1 ms on one core).
#include <benchmark/benchmark.h>

#include <string>

#include "ai/aidatabase.h"
#include "ai/waypointground.h"
#include "aiwfile.h"
#include "aiwtrack.h"
#include "decidingfield.h"
#include "foundation/base/link.h"
#include "kinematiccar.h"
#include "tempfolder.h"
#include "trackdescription.h"
#include "trackmodel.h"

namespace {

constexpr int kWaypoints = 10000;

struct DenseKestrelRidge {
  DenseKestrelRidge() {
    TrackDescription description;
    TrackModel model;
    std::string error;
    if (!ReadTrackDescription(std::string(VELORA_TRACKS_DIR) + "KestrelRidge.trk", description, error) ||
        !model.Build(description, error))
      return;
    const AIWLayout layout = LayoutOfTrack(model, "KestrelRidge", 24);
    const double pit = layout.pitLane.empty() ? 0.0 : layout.pitLane.back().distance;
    WriteAIWFile(BuildAIWFile(layout, (layout.lapLength + pit) / kWaypoints), folder / "dense.aiw", error);
    db.InitFrom(folder / "dense.aiw", 100);
    db.Restart();
  }
  TempFolder folder;
  AIDatabase db;
  WaypointGround ground{db};
  LinkRegistration<AIGround> groundLink{ground};
};

DenseKestrelRidge& Track() {
  static DenseKestrelRidge track;
  return track;
}

void ReferenceValues(benchmark::State& state, int smoothing) {
  AIDatabase& db = Track().db;
  const KinematicCar car(Vector3{}, 0.0f);
  db.lineSmoothing = smoothing;
  for (auto _ : state) {
    db.ComputeReferenceValues(car);
    benchmark::ClobberMemory();
  }
  state.counters["waypoints"] = db.waypointCount;
  state.counters["refLapTime"] = db.refLapTime;
}

void BM_ComputeReferenceValues(benchmark::State& state) { ReferenceValues(state, 0); }
BENCHMARK(BM_ComputeReferenceValues)->Unit(benchmark::kMillisecond);

void BM_ComputeReferenceValuesSmoothed(benchmark::State& state) { ReferenceValues(state, 1); }
BENCHMARK(BM_ComputeReferenceValuesSmoothed)->Unit(benchmark::kMillisecond)->Iterations(2);

// Path tracking, the ring, and every driver's decisions, steering, speed
// and gears; the cars' physics runs outside the timing.
void BM_WholeAIStep(benchmark::State& state) {
  constexpr int kCars = 104;
  DecidingField run(DecidingField::SampleCircuit("KestrelRidge"));
  std::vector<const Waypoint*> path;
  for (const Waypoint& w : run.db.waypoints)
    if (w.branchId == 0) path.push_back(&w);
  for (int k = 0; k < kCars; ++k)
    run.AddCar(*path[path.size() * static_cast<std::size_t>(k) / kCars], AIState::Racing);
  for (auto& d : run.drivers) d->PreparePerformanceAll();
  for (int k = 0; k < 200; ++k) run.Step();
  for (auto _ : state) {
    run.field.now += run.field.dt;
    for (auto& d : run.drivers) d->TrackPath();
    run.field.ring.Update(std::span(run.field.activeIds.data(), static_cast<std::size_t>(run.field.activeCars)));
    run.field.cache.MarkAllStale();
    for (auto& d : run.drivers) d->Update();
    state.PauseTiming();
    for (int s = 0; s < DrivingField::kPhysicsSteps; ++s)
      for (auto& car : run.cars) car->Step(DrivingField::kPhysicsStep);
    for (std::size_t i = 0; i < run.cars.size(); ++i) DrivingField::FollowGround(*run.drivers[i], *run.cars[i]);
    state.ResumeTiming();
  }
  state.counters["cars"] = kCars;
  state.counters["time_per_car"] =
      benchmark::Counter(static_cast<double>(kCars), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_WholeAIStep)->Unit(benchmark::kMicrosecond);

}  // namespace
