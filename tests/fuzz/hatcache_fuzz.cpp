// Height cache files lie in the user's log folder, where anything may change
// them: reading one must never crash, overrun or hang, and a tree it accepts
// must answer queries safely.
#include <cstdint>
#include <string>

#include "../support/hatmeshes.h"
#include "fuzzinput.h"
#include "fuzzseeds.h"
#include "world/heighttree/heighttree.h"

namespace {

constexpr std::int32_t kFuzzDigest = 0x5EED;

std::vector<std::uint8_t> SeedCache(const HatGround& ground) {
  HeightTree tree;
  tree.digest = kFuzzDigest;
  tree.ComputeBounds(ground);
  const std::string name = "?|seed.hat";
  tree.WriteCache(name, ground);
  const std::string bytes = MemoryFileBytes(name);
  return {bytes.begin(), bytes.end()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const std::string corpus = FuzzCorpusFolder(*argc, *argv);
  HatGround plane;
  AddPatch(plane, RectangleMap(0, 0, 30, 20), 3, 3, PlaneHeight);
  WriteFuzzSeed(corpus, "seed-plane.hat", SeedCache(plane));
  HatGround bridge;
  AddPatch(bridge, RectangleMap(-10, -2, 10, 2), 2, 1, [](double, double) { return 0.0; }, 1, 1);
  AddPatch(bridge, RectangleMap(-2, -10, 2, 10), 1, 2, [](double, double) { return 5.0; }, 2, 1);
  WriteFuzzSeed(corpus, "seed-bridge.hat", SeedCache(bridge));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = WriteMemoryInput(data, size, "input.hat");
  HeightTree tree;
  tree.digest = kFuzzDigest;
  if (tree.ReadCache(name) != 0) return 0;
  tree.BuildGrid();
  // Queries over and around the grid, each starting from the last answer.
  const double widthX = tree.inverseCellX == 0.0 ? 1.0 : 1.0 / tree.inverseCellX;
  const double widthZ = tree.inverseCellZ == 0.0 ? 1.0 : 1.0 / tree.inverseCellZ;
  HeightQuery query;
  for (int i = -2; i < 66; i += 3) {
    for (int j = -2; j < 66; j += 5) {
      query.Init(tree.originX + widthX * i, 0.0, tree.originZ + widthZ * j, 1e6, query.lastPolygon);
      tree.FindPolygonSticky(query);
    }
  }
  return 0;
}
