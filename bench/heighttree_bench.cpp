// The terrain height tree on a generated circuit of 200,000 triangles:
// preparing the ground and building the tree (each session load without a
// current cache), loading the cache file (target: under 0.5 s), and queries:
// a wheel rolling 0.1 m per query with its last polygon as hint (target: 30
// million a second) and cold queries without a hint (target: 3 million a
// second), on one core. The query counters are the figures to read.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "hatmeshes.h"
#include "tempfolder.h"
#include "world/ground/groundmesh.h"
#include "world/ground/meshrefine.h"
#include "world/heightcache/hatgroundfrommesh.h"
#include "world/heighttree/heighttree.h"

namespace {

// An undulating oval about 3.5 km round, 60 m wide (road and verges),
// banked and crowned: 2000 x 50 cells of two triangles.
constexpr int kAlong = 2000;
constexpr int kAcross = 50;
constexpr double kHalfWidth = 30.0;

void CentreLine(double u, double& x, double& z, double& nx, double& nz) {
  const double angle = 2.0 * std::numbers::pi * u;
  x = 700.0 * std::cos(angle);
  z = 400.0 * std::sin(angle);
  // The outward normal of the ellipse.
  nx = 400.0 * std::cos(angle);
  nz = 700.0 * std::sin(angle);
  const double length = std::sqrt(nx * nx + nz * nz);
  nx /= length;
  nz /= length;
}

double CircuitHeight(double x, double z) {
  const double angle = std::atan2(z / 400.0, x / 700.0);
  const double across = std::sqrt((x / 700.0) * (x / 700.0) + (z / 400.0) * (z / 400.0)) - 1.0;
  return 8.0 * std::sin(2.0 * angle) + 0.05 * std::sin(3.0 * angle) * across * 500.0 - 0.3 * across * across * 2500.0;
}

HatGround& Circuit() {
  static HatGround ground = [] {
    HatGround g;
    AddPatch(
        g,
        [](double u, double v, double& x, double& z) {
          double cx = 0, cz = 0, nx = 0, nz = 0;
          CentreLine(u, cx, cz, nx, nz);
          const double offset = (2.0 * v - 1.0) * kHalfWidth;
          x = cx + nx * offset;
          z = cz + nz * offset;
        },
        kAlong, kAcross, CircuitHeight);
    return g;
  }();
  return ground;
}

// The ground prepared as a session load prepares it: every triangle added
// with the long-edge rule, then smoothed, refined and cleaned.
HatGround Prepare(const HatGround& source) {
  GroundMesh mesh;
  for (const HatTriangle& t : source.triangles) {
    GroundPoint p[3];
    for (int k = 0; k < 3; ++k) {
      const HatVertex& v = source.vertices[static_cast<std::size_t>(t.corners[static_cast<std::size_t>(k)])];
      p[k] = {v.x, v.height, v.z};
    }
    mesh.AddSplitTriangle(p[0], p[1], p[2], TriangleSpec{255, t.material});
  }
  PrepareMesh(HeightTree::kPrepareSmoothRefine, mesh);
  HatGround prepared;
  HatGroundFromMesh(mesh, prepared);
  return prepared;
}

HatGround& Prepared() {
  static HatGround prepared = Prepare(Circuit());
  return prepared;
}

HeightTree& Tree() {
  static HeightTree tree;
  static const bool built = [] {
    InitSplitDirections();
    tree.ComputeBounds(Prepared());
    tree.Build(Prepared());
    tree.BuildGrid();
    return true;
  }();
  (void)built;
  return tree;
}

void BM_PrepareGround(benchmark::State& state) {
  for (auto _ : state) {
    HatGround prepared = Prepare(Circuit());
    benchmark::DoNotOptimize(prepared.triangles.data());
    state.counters["triangles_in"] = static_cast<double>(Circuit().triangles.size());
    state.counters["triangles_out"] = static_cast<double>(prepared.triangles.size());
  }
}
BENCHMARK(BM_PrepareGround)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BuildTree(benchmark::State& state) {
  const HatGround& ground = Prepared();
  for (auto _ : state) {
    HeightTree tree;
    InitSplitDirections();
    tree.ComputeBounds(ground);
    tree.Build(ground);
    tree.BuildGrid();
    benchmark::DoNotOptimize(tree.Nodes().data());
  }
  state.counters["polygons"] = static_cast<double>(ground.triangles.size());
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LoadCacheFile(benchmark::State& state) {
  TempFolder folder;
  const std::string path = folder / "circuit.hat";
  HeightTree written;
  written.ComputeBounds(Prepared());
  written.WriteCache(path, Prepared());
  for (auto _ : state) {
    HeightTree tree;
    if (tree.ReadCache(path) != 0) state.SkipWithError("the cache was not read back");
    tree.BuildGrid();
    benchmark::DoNotOptimize(tree.Polygons().data());
  }
  state.counters["bytes"] = static_cast<double>(ReadWholeFile(path).size());
}
BENCHMARK(BM_LoadCacheFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// Points on the road: (along, across) in [0, 1] x [-0.4, 0.4] of the width.
std::vector<HeightQuery> RoadPoints(const std::vector<std::pair<double, double>>& at) {
  std::vector<HeightQuery> queries;
  for (const auto& [u, v] : at) {
    double cx = 0, cz = 0, nx = 0, nz = 0;
    CentreLine(u, cx, cz, nx, nz);
    const double x = cx + nx * v * kHalfWidth, z = cz + nz * v * kHalfWidth;
    HeightQuery query;
    query.Init(x, CircuitHeight(x, z) + 0.3, z, 0.35, nullptr);
    queries.push_back(query);
  }
  return queries;
}

// The query rate, and the share of queries that found ground.
void ReportQueries(benchmark::State& state, std::int64_t found, std::size_t perIteration) {
  benchmark::DoNotOptimize(found);
  const auto queries = static_cast<double>(state.iterations()) * static_cast<double>(perIteration);
  state.counters["queries_per_second"] = benchmark::Counter(queries, benchmark::Counter::kIsRate);
  state.counters["found_share"] = static_cast<double>(found) / queries;
}

void BM_HintedQueries(benchmark::State& state) {
  const HeightTree& tree = Tree();
  // A wheel 3 m right of the centre line, 0.1 m further each query, round the
  // whole circuit (about 35,000 queries).
  std::vector<std::pair<double, double>> at;
  constexpr double kLength = 3500.0;
  for (double s = 0.0; s < kLength; s += 0.1) at.push_back({s / kLength, 0.1});
  const std::vector<HeightQuery> points = RoadPoints(at);
  HeightQuery query = points[0];
  std::int64_t found = 0;
  for (auto _ : state) {
    for (const HeightQuery& p : points) {
      query.Init(p.x, p.y, p.z, p.maxAbove, query.lastPolygon);
      found += tree.FindPolygon(query) != nullptr;
    }
  }
  ReportQueries(state, found, points.size());
}
BENCHMARK(BM_HintedQueries)->Unit(benchmark::kMicrosecond);

// Queries without a hint: arg 0 at random over the whole circuit (every
// query misses the caches: the worst case), arg 1 in order along the
// circuit, spread across its width (the way particles and cars ask).
void BM_ColdQueries(benchmark::State& state) {
  const HeightTree& tree = Tree();
  std::mt19937 random(11);
  std::uniform_real_distribution<double> along(0.0, 1.0), across(-0.9, 0.9);
  std::vector<std::pair<double, double>> at;
  constexpr int kCount = 100000;
  for (int i = 0; i < kCount; ++i) {
    at.push_back({state.range(0) == 0 ? along(random) : static_cast<double>(i) / kCount, across(random)});
  }
  const std::vector<HeightQuery> points = RoadPoints(at);
  std::int64_t found = 0;
  for (auto _ : state) {
    for (HeightQuery query : points) found += tree.FindPolygon(query) != nullptr;
  }
  ReportQueries(state, found, points.size());
}
BENCHMARK(BM_ColdQueries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
