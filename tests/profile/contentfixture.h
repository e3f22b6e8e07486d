#pragma once
// A temporary installation for the content lists: the configuration's
// vehicles, tracks and mods folders point into a temporary folder, the trace
// log (level 1) is written there too, and the global lists, data tree and
// the content choices start empty and are emptied again afterwards.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/config.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/datatree/datatree.h"
#include "profile/content/contentservices.h"
#include "profile/content/scenelist.h"
#include "profile/content/vehiclefilterlist.h"
#include "profile/content/vehiclelist.h"
#include "profile/playerfile/playerfileitems.h"
#include "tempfolder.h"
#include "testtrace.h"

// Content services that a test can answer and watch.
class RecordingServices : public ContentServices {
 public:
  bool RequestMissingFile(const char* path, bool) override {
    requested.emplace_back(path);
    return false;
  }
  void MarkTrackFilesMissing() override { ++trackFilesMarked; }
  int NetworkState() override { return networkState; }
  bool QuerySessionInfo(SessionContentInfo& out) override {
    out = info;
    return infoArrived;
  }
  bool FindOwnedVehicle(const char* fileName) override {
    for (const std::string& owned : ownedFiles) {
      if (owned == fileName) return true;
    }
    return false;
  }
  bool CanUseVehicle(const VehicleEntry& entry) override {
    for (const std::string& locked : lockedFiles) {
      if (locked == entry.fileName) return false;
    }
    return true;
  }
  void ClassifyOwnedVehicles() override { ++classified; }
  void RemapVehicleSlots(std::span<const std::int32_t> remap) override {
    remaps.emplace_back(remap.begin(), remap.end());
  }

  std::vector<std::string> requested;
  int trackFilesMarked = 0;
  int networkState = 0;
  SessionContentInfo info;
  bool infoArrived = false;
  std::vector<std::string> ownedFiles;
  std::vector<std::string> lockedFiles;
  int classified = 0;
  std::vector<std::vector<std::int32_t>> remaps;
};

class ContentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    config.VehiclesDir = root.folder() + "GameData/Vehicles/";
    config.TracksDir = root.folder() + "GameData/Locations/";
    config.GamesDir = root.folder() + "SKM/";
    trace.Close();
    trace.logTime = -1.0f;
    trace.SetLogFolder(root.folder() + "Log/");
    trace.ParseCommandLine("trace=1");
  }
  void TearDown() override {
    trace.Close();
    trace.level = 0;
    ResetGlobals();
  }

  static void ResetGlobals() {
    vehicleFilterList = VehicleFilterList();
    vehicleList.Clear();
    vehicleList.found = 0;
    sceneList = SceneList();
    dataTree.DeleteChildren();
  }

  std::string TraceText() const { return ReadWholeFile(root / "Log/trace.txt"); }
  // The trace lines without their prefixes.
  std::vector<std::string> TraceMessages() const { return TraceFileMessages(root / "Log/trace.txt"); }
  bool Traced(const std::string& message) const { return HasTraceMessage(TraceMessages(), message); }

  // Writes a file below the temporary folder, creating its folders.
  void Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    WriteWholeFile(path.string(), text);
  }
  std::string Vehicles(const std::string& relative) const { return "GameData/Vehicles/" + relative; }
  std::string Tracks(const std::string& relative) const { return "GameData/Locations/" + relative; }
  // The identity a vehicle file gets in the list: the folder and the name below it, upper case.
  std::string VehicleKey(const std::string& belowVehicles) const {
    std::string key = config.VehiclesDir + belowVehicles;
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
  }

  // The companions every test vehicle shares, in the vehicles folder itself
  // (found by walking up from each vehicle's folder).
  void WriteSharedCompanions() const {
    Write(Vehicles("shared.hdv"), "[GENERAL]\nTireBrand=shared\nDamageFile=damage\nPhysicalModelFile=chassis\n");
    Write(Vehicles("shared.tbc"), "// tyres\n");
    Write(Vehicles("damage.ini"), "// damage\n");
    Write(Vehicles("chassis.pm"), "// model\n");
    Write(Vehicles("head.ini"), "// head physics\n");
    Write(Vehicles("car.sfx"), "// sounds\n");
    Write(Vehicles("car.gen"), "// graphics\n");
    Write(Vehicles("default.cam"),
          "LocalCam=Cockpit\n{\n  Size=(1.0,1.0)\n}\nLocalCam=Swingman\n{\n  Center=(0.0,1.2,-4.0)\n}\n"
          "LocalCam=Bumper\n{\n  Size=(2.0,2.0)\n}\n");
  }
  // A vehicle file of class GTM naming the shared companions, with further lines.
  static std::string VehicleText(const std::string& lines) {
    return "Classes=GTM\nHDVehicle=shared.hdv\nHeadPhysics=head.ini\nSounds=car.sfx\nGraphics=car.gen\n" + lines;
  }

  TempFolder root;
  // The player file's content choices the lists read and write, from their
  // defaults in each test.
  PlayerFileItems choices;
  LinkRegistration<PlayerFileItems> choicesLink{choices};
};
