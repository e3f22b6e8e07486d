// The start-up content scans over a generated installation: 1000 vehicles
// (100 teams of 10 in 10 series, each team sharing its physics, graphics and
// camera files, each car with two skins) and 100 tracks. The scans must stay
// linear in the number of files: the complexity runs scan a quarter, half and
// all of the vehicles.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/config.h"
#include "foundation/datatree/datatree.h"
#include "platform/process.h"
#include "profile/content/scenelist.h"
#include "profile/content/vehiclefilterlist.h"
#include "profile/content/vehiclelist.h"
#include "tempfolder.h"

namespace {

constexpr int kTeamSize = 10;
constexpr int kTeamsPerSeries = 10;
constexpr int kTracks = 100;

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  WriteWholeFile(path.string(), text);
}

// An installation with `vehicles` vehicles and kTracks tracks.
class Installation {
 public:
  explicit Installation(int vehicles) {
    const std::filesystem::path cars = root.path() + "/GameData/Vehicles";
    for (int team = 0; team * kTeamSize < vehicles; ++team) {
      const std::filesystem::path series = cars / ("Series" + std::to_string(team / kTeamsPerSeries));
      const std::filesystem::path folder = series / ("Team" + std::to_string(team));
      WriteFile(series / "tyres.tbc", "// tyres\n");
      WriteFile(series / "damage.ini", "// damage\n");
      WriteFile(series / "head.ini", "// head\n");
      WriteFile(folder / "team.hdv", "[GENERAL]\nTireBrand=tyres\nDamageFile=damage\nPhysicalModelFile=team\n");
      WriteFile(folder / "team.pm", "// model\n");
      WriteFile(folder / "team.gen", "// graphics\n");
      WriteFile(folder / "team.sfx", "// sounds\n");
      WriteFile(folder / "team.cam", "LocalCam=Cockpit\n{\n  Size=(1.0,1.0)\n}\nLocalCam=Swingman\n{\n}\n");
      for (int car = 0; car < kTeamSize && team * kTeamSize + car < vehicles; ++car) {
        const std::string name = "T" + std::to_string(team) + "C" + std::to_string(car);
        WriteFile(folder / (name + ".veh"),
                  "HDVehicle=team.hdv\nHeadPhysics=head.ini\nSounds=team.sfx\nGraphics=team.gen\nCameras=team.cam\n"
                  "Team=\"Team " +
                      std::to_string(team) + "\"\nDescription=\"Car " + name +
                      "\"\n"
                      "Classes=\"GTM Series" +
                      std::to_string(team / kTeamsPerSeries) + "\"\nCategory=\"GT,GTM\"\n");
        WriteFile(folder / (name + ".dds"), "image");
        WriteFile(folder / (name + ".txt"), "Description=\"Works livery\"\n");
        WriteFile(folder / "Skins" / (name + "_alt.dds"), "image");
      }
    }
    for (int track = 0; track < kTracks; ++track) {
      const std::string name = "Track" + std::to_string(track);
      const std::filesystem::path folder =
          std::filesystem::path(root.path()) / "GameData/Locations" / ("Region" + std::to_string(track / 10)) / name;
      WriteFile(folder / (name + ".scn"), "// scene\n");
      WriteFile(folder / (name + ".gdb"), name + "\n{\n  Filter Properties = GTM\n  VenueName = Venue " +
                                              std::to_string(track % 17) + "\n  EventName = Event " + name + "\n}\n");
      if (track % 4 == 0) WriteFile(folder / "vehicleconfig.ini", "\"GTM\"=\"Base\"\n");
    }
    Settle();
  }

  // Content on disk is older than the scan: date every folder back an hour,
  // as the folder listing cache trusts only listings of settled folders.
  void Settle() const {
    const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& item : std::filesystem::recursive_directory_iterator(root.path())) {
      if (item.is_directory()) std::filesystem::last_write_time(item.path(), past);
    }
    std::filesystem::last_write_time(root.path(), past);
  }

  // Runs in the installation with the default folders, as the program does.
  void Use() const {
    platform::ChangeWorkingFolder(root.path());
    config.VehiclesDir = "GameData\\Vehicles\\";
    config.TracksDir = "GameData\\Locations\\";
  }

  TempFolder root;
};

const Installation& InstallationOf(int vehicles) {
  static std::map<int, std::unique_ptr<Installation>> installations;
  auto& installation = installations[vehicles];
  if (installation == nullptr) installation = std::make_unique<Installation>(vehicles);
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
