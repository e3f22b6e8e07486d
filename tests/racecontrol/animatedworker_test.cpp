// The track workers and grid figures of the sample content played by the
// real scene engine: their child objects come with the mesh, each takes its
// own animation of the motion file, and a wave turns the arm; the grid
// sign finds the pictures race control dresses it with, each sign its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/materialtextures.h"
#include "app/services/input.h"
#include "contentfolder.h"
#include "engine/animation/keyframeanimation.h"
#include "engine/instances/instance.h"
#include "engine/materials/materiallibrary.h"
#include "engine/materials/materialops.h"
#include "engine/meshes/mesh.h"
#include "foundation/base/link.h"
#include "foundation/text/lasterror.h"
#include "platform/process.h"
#include "profile/content/nationalitylist.h"
#include "profile/playerfile/playerfileitems.h"
#include "racecontrol/gridfigures/gridfigures.h"
#include "racecontrol/pitarea/animatedobject.h"
#include "racecontrol/pitarea/numberedname.h"
#include "racecontrol/pitarea/scopedpitarchive.h"
#include "scene/sceneengine.h"
#include "scene/vidman.h"
#include "sceneloadlinks.h"
#include "tempfolder.h"

namespace {

class AnimatedWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = platform::WorkingFolder();
    ASSERT_TRUE(platform::ChangeWorkingFolder(folder_.path()));
    std::filesystem::create_directories(folder_ / "Tracks/Ridge");
    WriteWholeFile(folder_ / "Tracks/Ridge/Ridge.scn", "");
    ASSERT_TRUE(items_.sceneFile.Set("Tracks\\Ridge\\Ridge.scn"));
    items_.pitcrewDetail.value = 1;
    ASSERT_EQ(vidMan_.Init(), 0);
  }
  void TearDown() override {
    vidMan_.Post();
    ClearMaterialLibrary(GlobalMaterialLibrary(), true);
    platform::ChangeWorkingFolder(previous_);
  }

  // The arm's highest vertex once the object's channel reaches time t.
  static float ArmTop(AnimatedObject& object, float t) {
    object.Evaluate(t);
    const Mesh& arm = *object.targets.back()->meshes.front();
    float top = -1e9f;
    for (const MeshSection& section : arm.sections)
      for (std::int32_t n = 0; n < section.vertexCount; ++n) top = std::max(top, section.Position(n).y);
    return top;
  }

  TempFolder folder_;
  std::string previous_;
  SceneLoadLinks links_;
  PlayerFileItems& items_ = links_.items;
  VidMan& vidMan_ = links_.vidMan;
  SceneEngine& engine_ = links_.engine;
};

TEST_F(AnimatedWorkerTest, AWorkersWaveTurnsItsArmAndItsHoldBarelyMovesIt) {
  ScopedPitArchive pits(ContentFolder() + "GameData/Scripts/PITS.MAS");
  ASSERT_TRUE(pits.IsOpen());
  AnimatedObject worker;
  ASSERT_EQ(worker.Load("PitDirRight001", "TRACKWORKERRIGHT.KVM", nullptr, false), 0) << lastError.errorText;
  ASSERT_EQ(worker.targets.size(), 2u);
  EXPECT_STREQ(engine_.InstanceName(worker.targets[1]), "PITDIRRIGHT001_02");
  worker.AddChannel("HOLDRIGHT", "HOLDRIGHT.ANM");
  worker.AddChannel("WAVERIGHT", "WAVERIGHT.ANM");
  ASSERT_EQ(worker.channels.size(), 2u);
  EXPECT_EQ(worker.channels[0].handles[0], nullptr);  // the torso takes none
  ASSERT_NE(worker.channels[1].handles[1], nullptr);
  EXPECT_TRUE(engine_.AnimationHasKeys(worker.channels[1].handles[1]));
  EXPECT_FLOAT_EQ(worker.channels[0].toFrame, 2.0f);
  EXPECT_FLOAT_EQ(worker.channels[1].toFrame, 1.0f);

  // Hold only over the first window, then wave over the second.
  worker.SetChannelWindow(0, 0.0f, 10.0f);
  worker.SetChannelWindow(1, 10.0f, 20.0f);
  const float rest = ArmTop(worker, 0.0f);
  const float held = ArmTop(worker, 5.0f);
  const float waved = ArmTop(worker, 15.0f);
  EXPECT_NEAR(held, rest, 0.06f);
  EXPECT_GT(waved, rest + 0.2f);
  EXPECT_NEAR(ArmTop(worker, 20.0f), rest, 1e-3f);  // down again at the end
  worker.Reset();
}

TEST_F(AnimatedWorkerTest, AGridFigureFindsItsIdleInTheSharedArchive) {
  ScopedPitArchive figures(ContentFolder() + "GameData/Shared/CDB.MAS");
  ScopedPitArchive maps(ContentFolder() + "GameData/Shared/CMAPS.MAS");
  ASSERT_TRUE(figures.IsOpen() && maps.IsOpen());
  AnimatedObject figure;
  ASSERT_EQ(figure.Load("GridModel01", "GRIDGIRLB.KVM", nullptr, false), 0) << lastError.errorText;
  ASSERT_EQ(figure.targets.size(), 2u);
  figure.AddChannel("GIRLA", "GIRLA.ANM");
  EXPECT_FLOAT_EQ(figure.channels[0].toFrame, 3.0f);
  figure.SetChannelWindow(0, 0.0f, 3.0f);
  const float rest = ArmTop(figure, 0.0f);
  EXPECT_NE(ArmTop(figure, 1.5f), rest);
  figure.Reset();
}

// Every car number up to 99 and every nationality has its picture in the
// shared maps; a number past them falls back to the sign's plain board.
TEST_F(AnimatedWorkerTest, TheGridSignHasAPictureForEveryNumberAndNationality) {
  ScopedPitArchive figures(ContentFolder() + "GameData/Shared/CDB.MAS");
  ScopedPitArchive maps(ContentFolder() + "GameData/Shared/CMAPS.MAS");
  ASSERT_TRUE(figures.IsOpen() && maps.IsOpen());
  SceneInstance* sign = engine_.CreateInstance("GridSign00", "GGIRLSIGN.KVM", nullptr, 0);
  ASSERT_NE(sign, nullptr) << lastError.errorText;
  // The sign's scene stands for the loaded track's.
  const Scene* scene = sign->scene;
  ASSERT_NE(scene, nullptr);
  for (int n = 0; n <= 99; ++n) {
    const std::optional<std::string> texture = NumberTexture(std::to_string(n));
    ASSERT_TRUE(texture.has_value());
    EXPECT_EQ(AdjustMaterialTextures("WCNUMBER", 0, texture->c_str(), "WCNUMBER.BMP", nullptr, false, scene), 0)
        << *texture;
  }
  for (const char* nationality : kNationalities) {
    const std::optional<std::string> texture = FlagTexture(nationality);
    ASSERT_TRUE(texture.has_value());
    EXPECT_EQ(AdjustMaterialTextures("WCFLAG", 0, texture->c_str(), "WCFLAG.BMP", nullptr, false, scene), 0)
        << *texture;
  }
  EXPECT_EQ(AdjustMaterialTextures("WCNUMBER", 0, "100.BMP", "WCNUMBER.BMP", nullptr, false, scene), 1);
  engine_.DestroyInstance(sign);
}

// Race control dresses each sign as it makes it; a sign made later loads
// materials of its own, so every sign keeps its own car's pictures.
TEST_F(AnimatedWorkerTest, EachGridSignKeepsItsOwnCarsNumberAndFlag) {
  ScopedPitArchive figures(ContentFolder() + "GameData/Shared/CDB.MAS");
  ScopedPitArchive maps(ContentFolder() + "GameData/Shared/CMAPS.MAS");
  ASSERT_TRUE(figures.IsOpen() && maps.IsOpen());
  struct Car {
    const char* number;
    const char* nationality;
    const char* numberTexture;
    const char* flagTexture;
  };
  // The stages keep the texture names without their extension.
  const Car cars[] = {{"7", "American", "7", "AMERICAN"},
                      {"12", "Japanese", "12", "JAPANESE"},
                      {"..\\3", "Brazilian", "WCNUMBER", "BRAZILIAN"}};
  // The signs stand in the loaded track's scene.
  LinkRegistration<VidManService> trackScene(vidMan_);
  vidMan_.sceneLoaded = true;
  std::vector<SceneInstance*> signs;
  for (std::int32_t i = 0; i < 3; ++i) {
    const Car& car = cars[i];
    signs.push_back(engine_.CreateInstance(NumberedName("GridSign%02d", i).c_str(), "GGIRLSIGN.KVM", nullptr, 0));
    ASSERT_NE(signs.back(), nullptr) << lastError.errorText;
    DressGridSign(i, car.number, car.nationality);
  }
  for (std::int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(cars[i].number);
    for (const auto& [material, texture] : {std::pair{"WCNUMBER_%02d", cars[i].numberTexture},
                                            std::pair{"WCFLAG_%02d", cars[i].flagTexture}}) {
      Material* own = FindMaterial(GlobalMaterialLibrary(), NumberedName(material, i).c_str(), signs[i]);
      ASSERT_NE(own, nullptr) << material;
      EXPECT_STREQ(GetMaterialStage(*own, GetMaterialFirstStage(*own, 99))->textureName, texture);
    }
  }
  EXPECT_EQ(FindMaterial(GlobalMaterialLibrary(), "WCNUMBER"), nullptr);
  vidMan_.sceneLoaded = false;
  for (SceneInstance* sign : signs) engine_.DestroyInstance(sign);
}

}  // namespace
