#pragma once
// A temporary installation for the career tests: the content folders of
// ContentFixture with four vehicles and three tracks, a mod data file read
// into the global data tree, a profile folder, the player file and its
// career joined through links the way the program joins them, and vehicle
// slots (TestSlots) for a scripted session.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/game.h"
#include "app/services/content.h"
#include "contentfixture.h"
#include "foundation/base/link.h"
#include "foundation/base/randgenerator.h"
#include "platform/paths.h"
#include "profile/career/career.h"
#include "profile/career/careerlinks.h"
#include "profile/content/scenelist.h"
#include "profile/content/treelookups.h"
#include "profile/content/upgradelist.h"
#include "profile/content/vehiclelist.h"
#include "profile/links/profileplayerfilelinks.h"
#include "profile/playerfile/playerfile.h"
#include "profile/playerfile/playerfilelinks.h"
#include "profile/session/sessioncar.h"
#include "profile/session/sessionslots.h"
#include "scopedenvironment.h"
#include "sessionfixture.h"

// The player file's and the career's links: the program's own player-file
// links (answered from the real lists and the test's career) with a session
// result always ready, and the lap leads, ratings, driving amounts and loaded
// scene that the test scripts.
class CareerTestLinks : public ProfilePlayerFileLinks, public CareerLinks {
 public:
  explicit CareerTestLinks(Career& career) : ProfilePlayerFileLinks(career) {}

  // Player file.
  bool SessionResultReady() override { return true; }

  // Career.
  bool LedLap(const SessionCar& car, std::int32_t lap) override {
    const auto found = lapsLed.find(car.slotId);
    return found != lapsLed.end() && lap < static_cast<std::int32_t>(found->second.size()) &&
           found->second[static_cast<std::size_t>(lap)];
  }
  float PerformanceRating(const SessionCar& car) override {
    const auto found = ratings.find(car.slotId);
    return found != ratings.end() ? found->second : 1.0f;
  }
  void DrivingAmounts(const SessionCar&, float& player, float& computer) override {
    player = playerDriven;
    computer = computerDriven;
  }
  std::string LoadedSceneFile() override { return sceneFile; }

  std::map<std::int32_t, std::vector<bool>> lapsLed;
  std::map<std::int32_t, float> ratings;  // 1 when not given
  float playerDriven = 1.0f;
  float computerDriven = 0.0f;
  std::string sceneFile;
};

// The content loading as Game::LoadMod reaches it: the mods and seasons asked for.
class RecordingContentLoading : public ContentLoadingService {
 public:
  int LoadMod(const char* modFile, const char* seasonFile, bool saveCareer) override {
    loads.push_back(std::string(modFile) + "|" + seasonFile + (saveCareer ? "|save" : ""));
    Linked<PlayerFileItems>().season.Set(seasonFile);
    return kLoaded;
  }
  std::vector<std::string> loads;
};

class CareerFixture : public ContentFixture {
 protected:
  static constexpr const char* kMod = "Velora.skm";

  void SetUp() override {
    ContentFixture::SetUp();
    saved_ = {config.SaveDir, config.ControllerDir};
    config.SaveDir = root.folder() + "UserData/";
    config.ControllerDir = root.folder() + "Controller/";
    std::filesystem::create_directories(root / "UserData");
    randGenerator.Seed(1);
    game.sessionType = 1;
  }
  void TearDown() override {
    config.SaveDir = saved_[0];
    config.ControllerDir = saved_[1];
    game.sessionType = 1;
    platform::ForgetCachedFolders();
    ContentFixture::TearDown();
  }

  // Four GTM vehicles in category order A9, K17, T5, V2 (their file names),
  // with prices, unlock experience, teams and drivers.
  void InstallVehicles() {
    WriteSharedCompanions();
    auto vehicle = [&](const std::string& path, const std::string& lines) { Write(Vehicles(path), VehicleText(lines)); };
    vehicle("Arvane/A9.veh",
            "Team=\"Scuderia Lumen\"\nDriver=\"Ada Vance\"\nCategory=\"GT1\"\nBaseVehiclePrice=40000\n");
    vehicle("Korrel/K17.veh",
            "Team=\"Northgate Racing\"\nDriver=\"Kai Moreno\"\nCategory=\"GT2\"\nBaseVehiclePrice=55000\n"
            "UnlockExperience=500\n");
    vehicle("Tessaro/T5.veh",
            "Team=\"Tessaro Works\"\nDriver=\"Tomas Berg\"\nCategory=\"GT3\"\nBaseVehiclePrice=30000\n");
    vehicle("Vireo/V2.veh",
            "Team=\"Northgate Racing\"\nDriver=\"Vera Lind\"\nCategory=\"GT4\"\nBaseVehiclePrice=25000\n");
    ASSERT_EQ(vehicleList.Scan(), 4);
  }
  // The listed file name of a vehicle file name ("A9.veh").
  static std::string ListedFile(const char* name) {
    const VehicleEntry* entry = FindVehicleByFile(name);
    return entry != nullptr ? entry->fileName : std::string();
  }

  // Three tracks whose season races carry the given lines.
  void InstallTracks(const std::string& raceLines = "") {
    for (const char* race : {"Alder", "Brisk", "Corran"}) {
      const std::string name(race);
      Write(Tracks(name + "/" + name + ".scn"), "MASFile=cmaps.mas\n");
      Write(Tracks(name + "/" + name + ".gdb"),
            name + "\n{\n  TrackName = " + name + " Park\n  RaceLaps = 12\n" + raceLines + "}\n");
    }
    ASSERT_EQ(sceneList.Scan(), 3);
  }

  // Writes the mod's data file and reads it into the global data tree.
  void InstallMod(const std::string& text) {
    Write("mod.txt", text);
    ASSERT_TRUE(dataTree.ReadFile((root / "mod.txt").c_str(), nullptr));
  }

  std::string CareerPath() const { return root / "UserData/career.cch"; }

  TempFolder home;
  ScopedEnvironment configHome{"XDG_CONFIG_HOME", home.path()};
  PlayerFile playerFile;
  Career career{playerFile};
  CareerTestLinks links{career};
  TestSlots slots;
  RecordingContentLoading content;

 private:
  LinkRegistration<PlayerFileItems> choicesLink_{playerFile};
  LinkRegistration<PlayerFileLinks> playerFileLinksLink_{links};
  LinkRegistration<CareerLinks> careerLinksLink_{links};
  LinkRegistration<SessionSlots> slotsLink_{slots};
  LinkRegistration<ContentLoadingService> contentLink_{content};
  std::array<std::string, 2> saved_;
};
