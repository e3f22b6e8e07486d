// The cost of the collision trees: building a track-sized tree of triangles
// (once per session load) and searching it with a car's 13-segment probe
// tree (every physics step with body collision on, 360 times a second).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include "physics/boundingtree.h"

namespace {

// A rolling n x n terrain of unit squares, facing up, with shared corners.
class Terrain {
 public:
  explicit Terrain(int n) {
    for (int j = 0; j <= n; ++j) {
      for (int i = 0; i <= n; ++i) {
        const double x = i, y = j;
        corners_.push_back({x, y, 0.3 * std::sin(0.11 * x) * std::cos(0.07 * y) + 0.02 * ((i * 7 + j * 13) % 5)});
      }
    }
    auto at = [&](int i, int j) -> const Vector3d& { return corners_[static_cast<std::size_t>(j * (n + 1) + i)]; };
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        pieces_.push_back(BoundingPiece::Triangle(at(i, j), at(i + 1, j + 1), at(i + 1, j)));
        pieces_.push_back(BoundingPiece::Triangle(at(i, j), at(i, j + 1), at(i + 1, j + 1)));
      }
    }
  }
  BoundingPiece* Pieces() { return BoundingPiece::Link(pieces_); }
  std::size_t Size() const { return pieces_.size(); }

 private:
  std::deque<Vector3d> corners_;
  std::vector<BoundingPiece> pieces_;
};

// Squares per side for about the wanted number of triangles.
int SideFor(std::int64_t triangles) { return static_cast<int>(std::lround(std::sqrt(triangles / 2.0))); }

// A car-like probe: segments from the origin to points of a body shell.
BoundingTree Probe(int segments) {
  std::vector<BoundingPiece> pieces;
  for (int i = 0; i < segments; ++i) {
    const double angle = 6.283185307179586 * i / segments;
    pieces.push_back(BoundingPiece::Segment({0, 0, 0}, {2.2 * std::cos(angle), 0.9 * std::sin(angle), -0.35 - 0.03 * (i % 4)}));
  }
  BoundingTree tree;
  tree.Build(BoundingPiece::Link(pieces));
  return tree;
}

void BM_BuildTerrainTree(benchmark::State& state) {
  Terrain terrain(SideFor(state.range(0)));
  BoundingTree tree;
  for (auto _ : state) {
    tree.Build(terrain.Pieces());
    benchmark::DoNotOptimize(tree.Nodes().data());
  }
  state.counters["triangles"] = static_cast<double>(terrain.Size());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(terrain.Size()));
}

// range(0): triangles; range(1): probe segments; range(2): 1 = resting on
// the surface (several contacts), 0 = a metre above it (none).
void BM_OverlapProbe(benchmark::State& state) {
  Terrain terrain(SideFor(state.range(0)));
  BoundingTree track;
  track.Build(terrain.Pieces());
  const BoundingTree probe = Probe(static_cast<int>(state.range(1)));
  const bool resting = state.range(2) != 0;
  Matrix3d orientation;
  orientation.FromEuler({0.02, 0.4, -0.01});
  TreeContacts contacts;
  std::int64_t found = 0;
  int step = 0;
  for (auto _ : state) {
    // Drive across the terrain so that each search meets other nodes.
    const double x = 20.0 + 0.05 * (step % 1000);
    ++step;
    const Vector3d position{x, 30.0 + 0.01 * (step % 700), resting ? 0.55 : 1.6};
    BoundingTree::Overlap(contacts, track, {}, Matrix3d::Identity(), probe, position, orientation);
    found += contacts.count;
    benchmark::DoNotOptimize(contacts.count);
  }
  state.counters["contacts/search"] = static_cast<double>(found) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_BuildTerrainTree)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlapProbe)
    ->Args({20000, 13, 1})
    ->Args({100000, 13, 1})
    ->Args({100000, 13, 0})
    ->Args({100000, 70, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
