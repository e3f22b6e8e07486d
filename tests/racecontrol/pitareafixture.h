#pragma once
// The pit-stop field with the scene-engine fake, a camera to stand at, a
// pit lane of two waypoints along +z, garage spots the test sets, and a
// content folder: "Shared\" (the figures' archives), "Vehicles\" and
// "Pits\" (the crews' and workers' meshes and motions).
#include <cmath>
#include <string>
#include <vector>

#include "../support/fakesceneengine.h"
#include "../support/tempfolder.h"
#include "../support/testtrace.h"
#include "app/config.h"
#include "app/services/camera.h"
#include "foundation/archives/maswriter.h"
#include "pitstopfixture.h"
#include "vehicle/links/racecontrollink.h"

class StandingCamera : public CamManService {
 public:
  bool CurrentCameraPosition(float (&xyz)[3]) const override {
    for (int k = 0; k < 3; ++k) xyz[k] = position[k];
    return true;
  }
  float position[3] = {0.0f, 0.0f, 0.0f};
};

// Garage spots where the test puts them; the rest as the plain form.
class GarageSpots : public VehicleRaceControl {
 public:
  void GetGarageSpot(Slot& /*slot*/, Vector3& position, Vector3& angles) override {
    position = garage;
    angles = garageAngles;
  }
  Vector3 garage;
  Vector3 garageAngles;
};

// A straight pit lane: waypoints every 10 m from z = -100 to +100 along x = 0.
class StraightPitLane : public TrackPath {
 public:
  StraightPitLane() {
    for (int n = 0; n <= 20; ++n) {
      TrackWaypoint w;
      w.position = {0.0f, 0.0f, -100.0f + 10.0f * static_cast<float>(n)};
      w.lateral = {-1.0f, 0.0f, 0.0f};
      w.kind = 1;
      w.previous = n - 1;
      w.next = n < 20 ? n + 1 : -1;
      waypoints.push_back(w);
    }
  }
  const TrackWaypoint* Waypoint(std::int32_t index) override {
    return index >= 0 && index < static_cast<std::int32_t>(waypoints.size()) ? &waypoints[static_cast<std::size_t>(index)]
                                                                              : nullptr;
  }
  std::int32_t FindNearestWaypoint(const Vector3& point, std::int32_t /*start*/) override {
    const int n = static_cast<int>(std::lround((point.z + 100.0f) / 10.0f));
    return std::clamp(n, 0, 19);
  }
  std::vector<TrackWaypoint> waypoints;
};

class PitAreaFixture : public PitStopFixture {
 protected:
  PitAreaFixture() {
    saved_ = {config.ShadersDir, config.PitsDir, config.VehiclesDir};
    config.ShadersDir = folder.folder() + "Shared/";
    config.PitsDir = folder.folder() + "Pits/";
    config.VehiclesDir = folder.folder() + "Vehicles/";
    scene.Screen().sceneLoaded = true;
    for (const char* material : {"WCNUMBER", "WCFLAG"}) scene.materials[material].name = material;
  }
  ~PitAreaFixture() override {
    config.ShadersDir = saved_[0];
    config.PitsDir = saved_[1];
    config.VehiclesDir = saved_[2];
  }

  // An archive of small text files (a mesh's text: its child count; an
  // animation's: its length in seconds).
  void Archive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    MASWriter writer;
    for (const auto& [name, text] : files) writer.Add(name, text, false);
    ASSERT_TRUE(writer.Write(path));
  }
  void Loose(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteWholeFile(path, text);
  }
  // Everything the figures need: three figure meshes of two child objects,
  // the sign, both motions (4 s) and the sign textures.
  void FigureContent() {
    Archive(folder / "Shared/CDB.MAS", {{"GRIDGIRLA.KVM", "2"},
                                        {"GRIDGIRLB.KVM", "2"},
                                        {"GRIDGIRLC.KVM", "2"},
                                        {"GGIRLSIGN.KVM", "0"},
                                        {"GIRLA.ANM", "4"},
                                        {"GIRLB.ANM", "4"}});
    Archive(folder / "Shared/CMAPS.MAS",
            {{"7.BMP", "x"}, {"AMERICAN.BMP", "x"}, {"WCNUMBER.BMP", "x"}, {"WCFLAG.BMP", "x"}});
  }
  // The crews' parent meshes in both crew folders, and the track workers
  // (two child objects; hold 1 s, wave 3 s) in the pits folder.
  void PitContent(bool withStartBox = true) {
    for (const char* crew : {"Pits/NORMAL/", "Pits/10SEC/", "Pits/LEFT/"}) {
      Loose(folder / (std::string(crew) + "PITCREW.SCR"), "");
      if (withStartBox) Loose(folder / (std::string(crew) + "STARTBOX.KVM"), "1");
    }
    for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"TRACKWORKERLEFT.KVM", "2"}, {"TRACKWORKERRIGHT.KVM", "2"}, {"HOLDLEFT.ANM", "1"},
             {"WAVELEFT.ANM", "3"}, {"HOLDRIGHT.ANM", "1"}, {"WAVERIGHT.ANM", "3"}})
      Loose(folder / ("Pits/" + name), text);
    std::filesystem::create_directories(folder / "Vehicles");
  }

  TempFolder folder;
  ScopedTestTrace trace{folder.folder()};
  FakeSceneEngine scene;
  StandingCamera camera;
  GarageSpots spots;
  StraightPitLane lane;

 private:
  std::array<std::string, 3> saved_;
  LinkRegistration<CamManService> cameraLink_{camera};
  LinkRegistration<VehicleRaceControl> spotsLink_{spots};
  LinkRegistration<TrackPath> laneLink_{lane};
};
