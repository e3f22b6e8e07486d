// The computer drivers' work over Kestrel Ridge, laid out with about
// 10,000 waypoints: the reference speeds and times for one point-mass car
// (target below 20 ms on one core), and, for reference, the same with the
// racing line smoothed first. And one whole AI step of 104 point-mass cars
// spread over the sample circuit, and of 104 cars in one pack within 400 m
// (target below 1 ms on one core for both). One sample car's preparation on
// the circuit's real ground with the line smoothing on, for reference. And
// the pack again with real cars: their body model, performance tables and
// ground queries on the circuit's height tree, stepped by the dynamics
// manager; the drivers' part of each tick is timed (target below 1 ms on one
// core).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include "ai/aidatabase.h"
#include "ai/driver/slotaidriver.h"
#include "ai/heighttreeaiground.h"
#include "ai/waypointground.h"
#include "aiwfile.h"
#include "aiwtrack.h"
#include "bodymodelfield.h"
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

// The program's ground for the AI, counting the look-ups that reach it.
class CountedGround final : public AIGround {
 public:
  explicit CountedGround(const HeightTree& tree) : inner_(tree) {}
  bool Find(GroundQuery& query) override {
    ++lookups;
    return inner_.Find(query);
  }
  std::int64_t lookups = 0;

 private:
  HeightTreeAIGround inner_;
};

// One sample car's preparation as the program pays for it at a session's
// start: its reference values over Kestrel Ridge's own waypoints and its real
// ground (the height tree of the generated scene), with the default line
// smoothing on, as the drivers' preparation asks for them; with the number of
// ground look-ups that reached the height tree.
void BM_PrepareCarOnKestrelRidge(benchmark::State& state) {
  static CircuitGround ground("KestrelRidge");
  if (!ground.loaded) {
    state.SkipWithError(("Kestrel Ridge's scene did not load: " + ground.error).c_str());
    return;
  }
  BodyModelField field("KestrelRidge", ground.tree, 0.0f);
  CountedGround aiGround(ground.tree);
  LinkRegistration<AIGround> aiGroundLink(aiGround);
  field.db.lineSmoothing = 1;
  const std::array<FieldPlace, 1> places{FieldPlace{"Meridian/Arvane/A9GT.hdv", field.db.GetWaypoint(10), 0.0f}};
  if (!field.Place(places)) {
    state.SkipWithError("the sample car did not load");
    return;
  }
  const DriverCar& car = *dynamic_cast<const SlotAIDriver&>(field.dynMan.GetSlot(0)->AI()).Driver().vehicle;
  aiGround.lookups = 0;
  for (auto _ : state) {
    field.db.ComputeReferenceValues(car);
    benchmark::ClobberMemory();
  }
  state.counters["ground_lookups"] = static_cast<double>(aiGround.lookups) / static_cast<double>(state.iterations());
  state.counters["waypoints"] = field.db.waypointCount;
  state.counters["refLapTime"] = field.db.refLapTime;
}
BENCHMARK(BM_PrepareCarOnKestrelRidge)->Unit(benchmark::kMillisecond)->Iterations(10);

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

// A pack of kCars, three abreast in rows over 400 m: car k's waypoint on the
// main path and its distance to the right of the racing line.
struct PackSpot {
  const Waypoint* waypoint;
  float lateral;
};
PackSpot PackPlace(const std::vector<const Waypoint*>& path, int k) {
  constexpr int kAbreast = 3;
  constexpr float kPackLength = 400.0f;
  const float rowStep = kPackLength / static_cast<float>(kCars / kAbreast + 1);
  const float behind = rowStep * static_cast<float>(k / kAbreast);
  std::size_t at = 0;
  while (at + 1 < path.size() && path[at]->scoreDistance < kPackLength - behind) ++at;
  return {path[at], 3.0f * static_cast<float>(k % kAbreast - 1)};
}

// What the drivers saw at the end: records holding a car, records of a car
// that mattered (not ignored), and the pack's length along the lap.
void CountNearRecords(benchmark::State& state, std::span<const AIDriver* const> drivers) {
  int held = 0;
  int relevant = 0;
  float first = 1e9f;
  float last = -1e9f;
  for (const AIDriver* d : drivers) {
    for (const NearCar& n : d->near) {
      held += n.other >= 0 ? 1 : 0;
      relevant += n.other >= 0 && n.distSq < NearCar::kIgnoredDistSq ? 1 : 0;
    }
    first = std::min(first, d->lapDistance);
    last = std::max(last, d->lapDistance);
  }
  const auto records = static_cast<double>(drivers.size() * AIDriver::kNearCars);
  state.counters["near_held"] = static_cast<double>(held) / records;
  state.counters["near_relevant"] = static_cast<double>(relevant) / records;
  state.counters["pack_m"] = static_cast<double>(last - first);
}

// The cars in one pack, every near record of every driver filled with a car
// that matters. A fixed number of steps (3 s rolling, 5 s timed) keeps the
// pack together.
void BM_PackAIStep(benchmark::State& state) {
  DecidingField run(DecidingField::SampleCircuit("KestrelRidge"));
  const std::vector<const Waypoint*> path = MainPath(run.db);
  for (int k = 0; k < kCars; ++k) {
    const PackSpot spot = PackPlace(path, k);
    const std::int32_t id = run.AddCar(*spot.waypoint, AIState::Racing);
    run.cars[static_cast<std::size_t>(id)]->position += spot.waypoint->perp * spot.lateral;
  }
  for (auto& d : run.drivers) d->PreparePerformanceAll();
  for (int k = 0; k < 120; ++k) run.Step();
  TimeAISteps(state, run);
  std::vector<const AIDriver*> drivers;
  for (const auto& d : run.drivers) drivers.push_back(d.get());
  CountNearRecords(state, drivers);
}
BENCHMARK(BM_PackAIStep)->Unit(benchmark::kMicrosecond)->Iterations(200);

// Stands between the dynamics manager and the computer drivers and times
// the drivers' part of each tick: from its start (path tracking, controls,
// the track order) to the last driver's decisions, wall and processor time.
class AIStepWatch final : public VehicleAI {
 public:
  explicit AIStepWatch(VehicleAI& drivers) : inner_(drivers) {}

  void BeginTick(double stepTime) override {
    wallStart_ = std::chrono::steady_clock::now();
    cpuStart_ = std::clock();
    inner_.BeginTick(stepTime);
  }
  void Update(Slot& slot) override {
    inner_.Update(slot);
    wallEnd_ = std::chrono::steady_clock::now();
    cpuEnd_ = std::clock();
  }
  // The last tick's figures, in seconds.
  double Wall() const { return std::chrono::duration<double>(wallEnd_ - wallStart_).count(); }
  double Processor() const { return static_cast<double>(cpuEnd_ - cpuStart_) / CLOCKS_PER_SEC; }

  void Control(Slot& slot, DriverControls& controls) override { inner_.Control(slot, controls); }
  void ResetPathState(Slot& slot, std::int32_t start) override { inner_.ResetPathState(slot, start); }
  void ResetState(Slot& slot) override { inner_.ResetState(slot); }
  void CancelPitRequest(Slot& slot) override { inner_.CancelPitRequest(slot); }
  void ResetForSession(Slot& slot, bool reload) override { inner_.ResetForSession(slot, reload); }
  void LoadPersonality(Slot& slot, const char* driver) override { inner_.LoadPersonality(slot, driver); }
  void Resume(Slot& slot) override { inner_.Resume(slot); }
  void SetState(Slot& slot, std::int32_t aiState) override { inner_.SetState(slot, aiState); }
  std::int32_t State(const Slot& slot) override { return inner_.State(slot); }
  void SetPerformancePrepared(Slot& slot, bool prepared) override { inner_.SetPerformancePrepared(slot, prepared); }
  void SetDefinitionValues(Slot& slot, const float* aimSpeeds, const float* slipReaction) override {
    inner_.SetDefinitionValues(slot, aimSpeeds, slipReaction);
  }
  void PreparePerformanceAll() override { inner_.PreparePerformanceAll(); }
  void ResetTrackOrder() override { inner_.ResetTrackOrder(); }
  void UpdateTrackOrder() override { inner_.UpdateTrackOrder(); }
  void MarkNeighbourCacheStale() override { inner_.MarkNeighbourCacheStale(); }
  bool HasReferenceValues() override { return inner_.HasReferenceValues(); }
  void ComputeReferenceValues(Vehicle& vehicle) override { inner_.ComputeReferenceValues(vehicle); }
  bool PitLocationSet(std::int32_t group) override { return inner_.PitLocationSet(group); }
  bool GarageLocationSet(std::int32_t group, std::int32_t spot) override {
    return inner_.GarageLocationSet(group, spot);
  }

 private:
  VehicleAI& inner_;
  std::chrono::steady_clock::time_point wallStart_{};
  std::chrono::steady_clock::time_point wallEnd_{};
  std::clock_t cpuStart_ = 0;
  std::clock_t cpuEnd_ = 0;
};

// The pack of real cars: the three sample cars in turn, placed at rest, the
// green at once; 3 s rolling, then 5 s of ticks with the drivers' part
// timed (the manual time is its wall time).
void BM_RealPackAIStep(benchmark::State& state) {
  constexpr const char* kDefinitions[] = {"Meridian/Arvane/A9GT.hdv", "Meridian/Tessaro/VentoPace.hdv",
                                          "Meridian/Korrel/K17GT.hdv"};
  static CircuitGround ground("KestrelRidge");
  if (!ground.loaded) {
    state.SkipWithError(("Kestrel Ridge's scene did not load: " + ground.error).c_str());
    return;
  }
  BodyModelField field("KestrelRidge", ground.tree, 0.0f);
  const std::vector<const Waypoint*> path = MainPath(field.db);
  std::vector<FieldPlace> places;
  for (int k = 0; k < kCars; ++k) {
    const PackSpot spot = PackPlace(path, k);
    places.push_back({kDefinitions[k % 3], spot.waypoint, spot.lateral});
  }
  if (!field.Place(places)) {
    state.SkipWithError("a sample car did not load");
    return;
  }
  AIStepWatch watch(Linked<VehicleAI>());
  LinkRegistration<VehicleAI> watchLink(watch);
  // One tick of the dynamics manager per call.
  int tick = 0;
  const auto nextTick = [&] { field.RunTo((DynMan::kTickSteps * tick++ + 0.5) / DynMan::kStepsPerSecond); };
  for (int k = 0; k < 120; ++k) nextTick();
  double processor = 0.0;
  for (auto _ : state) {
    nextTick();
    state.SetIterationTime(watch.Wall());
    processor += watch.Processor();
  }
  const auto cars = static_cast<double>(kCars);
  const auto ticks = static_cast<double>(state.iterations());
  state.counters["cars"] = cars;
  state.counters["time_per_car"] =
      benchmark::Counter(cars, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["processor_us"] = 1e6 * processor / ticks;
  state.counters["processor_per_car_us"] = 1e6 * processor / ticks / cars;
  std::vector<const AIDriver*> drivers;
  double speed = 0.0;
  for (int id = 0; id < kCars; ++id) {
    Slot& slot = *field.dynMan.GetSlot(id);
    drivers.push_back(&dynamic_cast<const SlotAIDriver&>(slot.AI()).Driver());
    speed += slot.vehicle.Speed() / cars;
  }
  CountNearRecords(state, drivers);
  // The pack's mean speed at the end (m/s): the cars are racing.
  state.counters["speed"] = speed;
}
BENCHMARK(BM_RealPackAIStep)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseManualTime();

}  // namespace
