// Expanding a car's graphics description of 2,000 lines (tokens of every
// kind, an upgrade override on each instance line) for a racing car
// (target: under 2 ms).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "profile/content/upgradelist.h"
#include "profile/content/vehicleentry.h"
#include "vehiclegfx/genexpansion.h"

namespace {

// Writes the description file and sets up the car that refers to it; the file lives exactly as
// long as the object. The entry points to this object's own upgrade list, so the object must stay
// where it was built and must not be copied.
struct LongDescription {
  LongDescription() {
    path = (std::filesystem::temp_directory_path() / "velora_genexpansion_bench.gen").string();
    std::ofstream file(path, std::ios::binary);
    // Four lines a round, 500 rounds, 2,000 lines. Round 3 writes PART3_<ID> and part3<WING>.kvm.
    for (int n = 0; n < 500; ++n) {
      file << "Instance=PART" << n << "_<ID> // part " << n << "\n"
           << "<HIGH>MeshFile=<TEAMDIR>part" << n << "<WING>.kvm\n"
           << "<LOW>MeshFile=<VEHDIR>low.kvm Number=<1><2>\n"
           << "<DASHHIGH>Dash=dash.kvm\n";
    }
    upgrades.types.resize(1);
    upgrades.types[0].name = "Aero";
    upgrades.types[0].levels.resize(2);
    // Level 0 stays without overrides. Level 1, selected below, carries the pair for the WING
    // token that stands in every <HIGH> line.
    upgrades.types[0].levels[1].gen.emplace_back("WING", "_low");
    selection.SetLevel("Aero", 1);
    entry.fileName = "GameData\\Vehicles\\Team\\Car.veh";
    entry.graphicsFile = path;
    entry.genString = "AB";
    entry.upgradeList = &upgrades;
  }
  ~LongDescription() { std::filesystem::remove(path); }
  std::string path;
  UpgradeList upgrades;
  UpgradeSelection selection;
  VehicleEntry entry;
};

// The description is built once, outside the timing, and the same string takes the result of every
// round. A failed expansion ends the whole program, so no time is ever reported for one.
void BM_ExpandTwoThousandLines(benchmark::State& state) {
  LongDescription description;
  std::string text;
  for (auto _ : state) {
    if (!ExpandVehicleGenFile(text, description.entry, 7, nullptr, &description.selection, {0, 2, 2})) std::abort();
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_ExpandTwoThousandLines)->Unit(benchmark::kMicrosecond);

}  // namespace
