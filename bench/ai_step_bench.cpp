// The computer drivers' work over Kestrel Ridge, laid out with about
// 10,000 waypoints: the reference speeds and times for one point-mass car
// (target below 20 ms on one core), and, for reference, the same with the
// racing line smoothed first. And one whole AI step of 104 point-mass cars
// spread over the sample circuit, and of 104 cars in one pack within 400 m
// (target below 1 ms on one core for both).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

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
    const AIWLayout layout = LayoutOfTrack(model, "KestrelRidge");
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

// The main path's waypoints in order.
std::vector<const Waypoint*> MainPath(const AIDatabase& db) {
  std::vector<const Waypoint*> path;
  for (const Waypoint& w : db.waypoints)
    if (w.branchId == 0) path.push_back(&w);
  return path;
}

// Path tracking, the ring, and every driver's decisions, steering, speed
// and gears; the cars' physics runs outside the timing.
void TimeAISteps(benchmark::State& state, DecidingField& run) {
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
  const auto cars = static_cast<double>(run.cars.size());
  state.counters["cars"] = cars;
  state.counters["time_per_car"] =
      benchmark::Counter(cars, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

constexpr int kCars = 104;

// The cars spread evenly over the lap: few of them near each other.
void BM_WholeAIStep(benchmark::State& state) {
  DecidingField run(DecidingField::SampleCircuit("KestrelRidge"));
  const std::vector<const Waypoint*> path = MainPath(run.db);
  for (int k = 0; k < kCars; ++k)
    run.AddCar(*path[path.size() * static_cast<std::size_t>(k) / kCars], AIState::Racing);
  for (auto& d : run.drivers) d->PreparePerformanceAll();
  for (int k = 0; k < 200; ++k) run.Step();
  TimeAISteps(state, run);
}
BENCHMARK(BM_WholeAIStep)->Unit(benchmark::kMicrosecond);

// The cars in one pack, three abreast in rows over 400 m, every near
// record of every driver filled with a car that matters. A fixed number
// of steps (3 s rolling, 5 s timed) keeps the pack together.
void BM_PackAIStep(benchmark::State& state) {
  constexpr int kAbreast = 3;
  constexpr float kPackLength = 400.0f;
  DecidingField run(DecidingField::SampleCircuit("KestrelRidge"));
  const std::vector<const Waypoint*> path = MainPath(run.db);
  const float rowStep = kPackLength / static_cast<float>(kCars / kAbreast + 1);
  for (int k = 0; k < kCars; ++k) {
    const float behind = rowStep * static_cast<float>(k / kAbreast);
    std::size_t at = 0;
    while (at + 1 < path.size() && path[at]->scoreDistance < kPackLength - behind) ++at;
    const Waypoint& w = *path[at];
    const std::int32_t id = run.AddCar(w, AIState::Racing);
    run.cars[static_cast<std::size_t>(id)]->position += w.perp * (3.0f * static_cast<float>(k % kAbreast - 1));
  }
  for (auto& d : run.drivers) d->PreparePerformanceAll();
  for (int k = 0; k < 120; ++k) run.Step();
  TimeAISteps(state, run);
  // What the drivers saw at the end: records holding a car, records of a
  // car that mattered (not ignored), and the pack's length along the lap.
  int held = 0;
  int relevant = 0;
  float first = 1e9f;
  float last = -1e9f;
  for (const auto& d : run.drivers) {
    for (const NearCar& n : d->near) {
      held += n.other >= 0 ? 1 : 0;
      relevant += n.other >= 0 && n.distSq < NearCar::kIgnoredDistSq ? 1 : 0;
    }
    first = std::min(first, d->lapDistance);
    last = std::max(last, d->lapDistance);
  }
  state.counters["near_held"] = static_cast<double>(held) / (5.0 * kCars);
  state.counters["near_relevant"] = static_cast<double>(relevant) / (5.0 * kCars);
  state.counters["pack_m"] = static_cast<double>(last - first);
}
BENCHMARK(BM_PackAIStep)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
