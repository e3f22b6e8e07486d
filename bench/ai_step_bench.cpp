// The computer drivers' work over Kestrel Ridge, laid out with about
// 10,000 waypoints: the reference speeds and times for one point-mass car
// (target below 20 ms on one core), and, for reference, the same with the
// racing line smoothed first.
#include <benchmark/benchmark.h>

#include <string>

#include "ai/aidatabase.h"
#include "ai/waypointground.h"
#include "aiwfile.h"
#include "aiwtrack.h"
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

}  // namespace
