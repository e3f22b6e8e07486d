// The AI database on a track of about 10,000 waypoints: the nearest-waypoint
// query from a hint whose cell holds the point (target below 0.5 us), the
// same query with a full scan (below 40 us), and the session-start
// derivation of the line geometry (below 100 ms); and, for reference, the
// reading of the Kestrel Ridge file at session load.
#include <benchmark/benchmark.h>

#include <string>

#include "ai/aidatabase.h"
#include "ai/waypointground.h"
#include "aiwfile.h"
#include "aiwsamples.h"
#include "contentfolder.h"
#include "foundation/base/link.h"
#include "tempfolder.h"

namespace {

constexpr int kWaypoints = 10000;

// A 1.4 km radius circle with its pit lane, waypoints spaced to make about
// kWaypoints of them, read from its file and derived once.
struct LargeTrack {
  LargeTrack() {
    const AIWLayout layout = CircleLayout(1400.0, 24);
    const double spacing = (layout.lapLength + layout.pitLane.back().distance) / kWaypoints;
    std::string error;
    WriteAIWFile(BuildAIWFile(layout, spacing), folder / "large.aiw", error);
    db.InitFrom(folder / "large.aiw", 100);
    db.Restart();
  }
  TempFolder folder;
  AIDatabase db;
  WaypointGround ground{db};
  LinkRegistration<AIGround> groundLink{ground};
};

LargeTrack& Track() {
  static LargeTrack track;
  return track;
}

void BM_NearestWaypointFromHint(benchmark::State& state) {
  AIDatabase& db = Track().db;
  Waypoint* hint = db.GetWaypoint(kWaypoints / 3);
  const Vector3 point = hint->position + hint->perp * 1.5f;
  for (auto _ : state) benchmark::DoNotOptimize(db.FindNearestWaypoint(point, hint, true));
  state.counters["waypoints"] = db.waypointCount;
}
BENCHMARK(BM_NearestWaypointFromHint);

void BM_NearestWaypointFullScan(benchmark::State& state) {
  AIDatabase& db = Track().db;
  const Waypoint* near = db.GetWaypoint(kWaypoints / 3);
  const Vector3 point = near->position + near->perp * 1.5f;
  for (auto _ : state) benchmark::DoNotOptimize(db.FindNearestWaypoint(point, nullptr, true));
}
BENCHMARK(BM_NearestWaypointFullScan)->Unit(benchmark::kMicrosecond);

void BM_RestartDerivation(benchmark::State& state) {
  AIDatabase& db = Track().db;
  for (auto _ : state) db.Restart();
}
BENCHMARK(BM_RestartDerivation)->Unit(benchmark::kMillisecond);

void BM_ReadKestrelRidge(benchmark::State& state) {
  const std::string path = ContentFolder() + "GameData/Locations/KestrelRidge/KestrelRidge.aiw";
  AIDatabase db;
  for (auto _ : state) db.InitFrom(path, 100);
  state.counters["waypoints"] = db.waypointCount;
}
BENCHMARK(BM_ReadKestrelRidge)->Unit(benchmark::kMillisecond);

}  // namespace
