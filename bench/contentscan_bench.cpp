// The start-up content scans over a generated installation (installation.h) of
// 1000 vehicles and 100 tracks whose folders settled long ago. The scans must
// stay linear in the number of files: the complexity runs scan a quarter, half
// and all of the vehicles.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "app/config.h"
#include "foundation/datatree/datatree.h"
#include "platform/process.h"
#include "profile/content/scenelist.h"
#include "profile/content/vehiclefilterlist.h"
#include "profile/content/vehiclelist.h"
#include "installation.h"

namespace {

constexpr int kTracks = Installation::kTracks;

// Content on disk is older than the scan: the folder listing cache trusts
// only listings of settled folders.
struct ScannedInstallation {
  explicit ScannedInstallation(int vehicles) : installation(vehicles) {
    installation.DateFolders(std::chrono::hours(1));
  }

  // Runs in the installation with the default folders, as the program does.
  void Use() const {
    platform::ChangeWorkingFolder(installation.root.path());
    config.VehiclesDir = "GameData\\Vehicles\\";
    config.TracksDir = "GameData\\Locations\\";
  }

  Installation installation;
};

const ScannedInstallation& InstallationOf(int vehicles) {
  static std::map<int, std::unique_ptr<ScannedInstallation>> installations;
  auto& installation = installations[vehicles];
  if (installation == nullptr) installation = std::make_unique<ScannedInstallation>(vehicles);
  return *installation;
}

// A full scan, as when a mod is loaded: every vehicle file is read.
void BM_VehicleScan(benchmark::State& state) {
  const int vehicles = static_cast<int>(state.range(0));
  InstallationOf(vehicles).Use();
  for (auto _ : state) {
    vehicleList.Clear();
    if (vehicleList.Scan() != vehicles) state.SkipWithError("not every vehicle was listed");
  }
  state.SetComplexityN(vehicles);
  state.SetItemsProcessed(state.iterations() * vehicles);
  vehicleList.Clear();
  vehicleFilterList = VehicleFilterList();
}
BENCHMARK(BM_VehicleScan)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// A rescan after a file transfer: every entry is kept, no vehicle file is read.
void BM_VehicleRescan(benchmark::State& state) {
  InstallationOf(1000).Use();
  vehicleList.Clear();
  vehicleList.Scan();
  for (auto _ : state) {
    if (vehicleList.Scan() != 1000) state.SkipWithError("not every vehicle was listed");
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  vehicleList.Clear();
  vehicleFilterList = VehicleFilterList();
}
BENCHMARK(BM_VehicleRescan)->Unit(benchmark::kMillisecond);

void BM_SceneScan(benchmark::State& state) {
  InstallationOf(1000).Use();
  for (auto _ : state) {
    if (sceneList.Scan() != kTracks) state.SkipWithError("not every track was listed");
  }
  state.SetItemsProcessed(state.iterations() * kTracks);
  sceneList = SceneList();
  dataTree.DeleteChildren();
}
BENCHMARK(BM_SceneScan)->Unit(benchmark::kMillisecond);

}  // namespace
