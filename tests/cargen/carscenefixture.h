#pragma once
// The sample cars as the build made them, loaded the way a race loads a
// car: the car's graphics description expanded by the program's expansion
// (its detail, dash and upgrade choices) into a scene file (in a temporary
// folder) that the engine's scene loader reads in the content folder.
#include <gtest/gtest.h>

#include <strings.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/config.h"
#include "contentfolder.h"
#include "engine/enginecontentfixture.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "foundation/text/lasterror.h"
#include "platform/process.h"
#include "profile/content/upgradefilereader.h"
#include "profile/content/upgradelist.h"
#include "profile/content/upgradeselection.h"
#include "profile/content/vehicleentry.h"
#include "samplecars.h"
#include "tempfolder.h"
#include "vehiclegfx/genexpansion.h"

// The car's files below the content folder, with forward slashes.
inline std::string CarPath(const SampleCar& car, const std::string& file) {
  return "GameData/Vehicles/" + car.folder + "/" + file;
}

// The car's graphics description expanded for a slot (7 unless given; the
// working folder being the content folder): a racing car with the given
// detail choice and upgrade levels, or the showroom's (every upgrade level
// once).
inline std::string ExpandSampleCar(const SampleCar& car, const GenDetail& detail, bool showroom,
                                   const UpgradeSelection* selection = nullptr, std::int32_t slot = 7) {
  config.SetVehiclesDir("GameData\\Vehicles\\");
  UpgradeList::SetReader(ReadUpgradeFile);
  VehicleEntry entry;
  std::string veh = "GameData\\Vehicles\\" + car.folder + "\\" + car.model + ".veh";
  for (char& c : veh) c = c == '/' ? '\\' : c;
  entry.fileName = veh;
  entry.graphicsFile = entry.spinnerFile = CarPath(car, car.model + ".gen");
  UpgradeList upgrades;
  if (car.upgrades) {
    upgrades.Read(CarPath(car, car.model + "_Upgrades.ini").c_str());
    entry.upgradeList = &upgrades;
  }
  const std::string prefix = std::string(VELORA_TEST_DATA) + "/showroom.scn";
  std::string text;
  EXPECT_TRUE(ExpandVehicleGenFile(text, entry, slot, showroom ? prefix.c_str() : nullptr, selection, detail))
      << car.model;
  return text;
}

// Loads the text as one scene into scene (written to a file of the folder
// first).
inline void LoadSceneText(const std::string& text, const TempFolder& folder, Scene*& scene) {
  const std::string name = folder.path() + "/car.scn";
  std::ofstream(name, std::ios::binary | std::ios::trunc) << text;
  std::string error;
  ASSERT_EQ(LoadScene(nullptr, &scene, name.c_str(), Scene::kNoReport), 0) << (GetError(nullptr, &error), error);
}

class CarSceneTest : public EngineContentTest {
 protected:
  void SetUp() override {
    EngineContentTest::SetUp();
    ASSERT_TRUE(platform::ChangeWorkingFolder(ContentFolder()));
  }

  std::string Expand(const SampleCar& car, const GenDetail& detail, bool showroom,
                     const UpgradeSelection* selection = nullptr) {
    return ExpandSampleCar(car, detail, showroom, selection);
  }

  // Loads the text as one scene into scene_; Unload frees it.
  void Load(const std::string& text) { LoadSceneText(text, folder_, scene_); }
  void Unload() {
    UnloadScene(nullptr, scene_);
    scene_ = nullptr;
  }

  // The instance of that name, the root's or a child of the parent's;
  // case ignored (the expansion writes names in upper case).
  Instance* Find(const char* name, const Instance* parent = nullptr) {
    if (parent == nullptr) {
      for (auto* list : {&scene_->staticInstances, &scene_->moveableInstances})
        for (Instance* instance : *list)
          if (strcasecmp(instance->name, name) == 0) return instance;
      return nullptr;
    }
    for (const auto& child : parent->children)
      if (strcasecmp(child->name, name) == 0) return child.get();
    return nullptr;
  }

  Scene* scene_ = nullptr;
  TempFolder folder_;
};
