/*
 * The constructor writes a tree of small text files below a temporary folder, and names inside the
 * files tie the tree together. Each .veh names its team's shared files, and the mod's two filters
 * use the word GTM, which the vehicle and track files carry too. DateFolders is a separate step to
 * call after construction, because creating files in a folder changes that folder's modification
 * time.
 */
#pragma once
// A generated installation for the benchmarks: `vehicles` vehicles (teams of
// 10 in series of 10 teams, each team sharing its physics, graphics and camera
// files, each car with two skins), 100 tracks and a mod that lists them all.
#include <chrono>
#include <filesystem>
#include <string>

#include "tempfolder.h"

class Installation {
 public:
  static constexpr int kTeamSize = 10;
  static constexpr int kTeamsPerSeries = 10;
  static constexpr int kTracks = 100;

  explicit Installation(int vehicles) {
    const std::filesystem::path cars = root.path() + "/GameData/Vehicles";
    // Rounds the number of teams up: 25 vehicles give teams 0 to 2, the last with five cars. With
    // 0 vehicles only the tracks and the mod are written.
    for (int team = 0; team * kTeamSize < vehicles; ++team) {
      const std::filesystem::path series = cars / ("Series" + std::to_string(team / kTeamsPerSeries));
      const std::filesystem::path folder = series / ("Team" + std::to_string(team));
      // These three belong to the series folder, so each of its teams writes them again with the
      // same text.
      Write(series / "tyres.tbc", "// tyres\n");
      Write(series / "damage.ini", "// damage\n");
      Write(series / "head.ini", "// head\n");
      Write(folder / "team.hdv", "[GENERAL]\nTireBrand=tyres\nDamageFile=damage\nPhysicalModelFile=team\n");
      Write(folder / "team.pm", "// model\n");
      Write(folder / "team.gen", "// graphics\n");
      Write(folder / "team.sfx", "// sounds\n");
      Write(folder / "team.cam", "LocalCam=Cockpit\n{\n  Size=(1.0,1.0)\n}\nLocalCam=Swingman\n{\n}\n");
      for (int car = 0; car < kTeamSize && team * kTeamSize + car < vehicles; ++car) {
        // Team numbers run on across the series, which keeps car names unique in the whole tree:
        // T12C7 lies in Series1/Team12.
        const std::string name = "T" + std::to_string(team) + "C" + std::to_string(car);
        Write(folder / (name + ".veh"),
              "HDVehicle=team.hdv\nHeadPhysics=head.ini\nSounds=team.sfx\nGraphics=team.gen\nCameras=team.cam\n"
              "Team=\"Team " +
                  std::to_string(team) + "\"\nDescription=\"Car " + name +
                  "\"\n"
                  "Classes=\"GTM Series" +
                  std::to_string(team / kTeamsPerSeries) + "\"\nCategory=\"GT,GTM\"\n");
        Write(folder / (name + ".dds"), "image");
        Write(folder / (name + ".txt"), "Description=\"Works livery\"\n");
        Write(folder / "Skins" / (name + "_alt.dds"), "image");
      }
    }
    for (int track = 0; track < kTracks; ++track) {
      const std::string name = "Track" + std::to_string(track);
      // Ten tracks share a region: Track37 goes to Region3/Track37.
      const std::filesystem::path folder =
          std::filesystem::path(root.path()) / "GameData/Locations" / ("Region" + std::to_string(track / 10)) / name;
      Write(folder / (name + ".scn"), "// scene\n");
      // The remainder makes tracks share 17 venue names: tracks 3, 20 and 37 are all at Venue 3.
      Write(folder / (name + ".gdb"), name + "\n{\n  Filter Properties = GTM\n  VenueName = Venue " +
                                          std::to_string(track % 17) + "\n  EventName = Event " + name + "\n}\n");
      if (track % 4 == 0) Write(folder / "vehicleconfig.ini", "\"GTM\"=\"Base\"\n");
    }
    Write(std::filesystem::path(root.path()) / "SKM/Bench.skm",
          "Mod Name = Bench Series\nVehicle Filter = GTM\nTrack Filter = GTM\n");
  }

  // Gives every folder the same modification time, `age` back: long ago for
  // settled content, moments ago for content installed just before.
  void DateFolders(std::chrono::seconds age) const {
    // Taken once, before the walk, so that all folders get exactly the same time.
    const auto time = std::filesystem::file_time_type::clock::now() - age;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root.path())) {
      if (item.is_directory()) std::filesystem::last_write_time(item.path(), time);
    }
    // The recursive walk does not yield the folder it starts from, so the root is dated here.
    std::filesystem::last_write_time(root.path(), time);
  }

  TempFolder root;

 private:
  static void Write(const std::filesystem::path& path, const std::string& text) {
    // Does nothing for a folder that already exists, so callers can write in any order.
    std::filesystem::create_directories(path.parent_path());
    WriteWholeFile(path.string(), text);
  }
};
