// The generated Kestrel Ridge on GL: every stage of every material the scene
// binds has its pictures loaded, the flag beside the start straight steps
// through its three frames as the animations run, and the trackside screen
// plays the movie packed into the circuit's archive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contentfolder.h"
#include "engine/groups/scenegroup.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/materials/materiallibrary.h"
#include "engine/materials/stagetextures.h"
#include "engine/materials/textureanimation.h"
#include "engine/meshes/meshops.h"
#include "engine/scenefiles/actorregistry.h"
#include "engine/scenes/sceneload.h"
#include "engine/textures/textureops.h"
#include "headlessgl.h"
#include "platform/process.h"

namespace {

class KestrelRidgeTexturesTest : public HeadlessGlTest {
 protected:
  void SetUp() override {
    HeadlessGlTest::SetUp();
    if (IsSkipped()) return;
    previous_ = platform::WorkingFolder();
    ASSERT_TRUE(platform::ChangeWorkingFolder(ContentFolder()));
    RegisterActor("VEHICLE", nullptr, nullptr);
    RegisterResponse("TIMING", nullptr, nullptr);
    RegisterResponse("PITSTOP", nullptr, nullptr);
    ASSERT_EQ(LoadScene(nullptr, &scene_, "GameData\\Locations\\KestrelRidge\\KestrelRidge.scn", Scene::kNoReport), 0)
        << LastErrorText();
  }
  void TearDown() override {
    if (scene_ != nullptr) UnloadScene(nullptr, scene_);
    ClearMaterialLibrary(GlobalMaterialLibrary(), true);
    ReleaseAllTextures();
    ClearActorRegistry();
    if (!previous_.empty()) platform::ChangeWorkingFolder(previous_);
    HeadlessGlTest::TearDown();
  }

  Scene* scene_ = nullptr;
  std::string previous_;
};

TEST_F(KestrelRidgeTexturesTest, EveryStageHasItsPictures) {
  const MaterialLibrary& global = GlobalMaterialLibrary();
  ASSERT_FALSE(global.materials.empty());
  for (const Material* material : global.materials) {
    SCOPED_TRACE(material->name);
    EXPECT_EQ(material->flags & Material::kTexturesNotLoaded, 0u);
    ASSERT_FALSE(material->stages.empty());
    for (const TextureStage& stage : material->stages) {
      if ((stage.flags & TextureStage::kSamplesRenderSource) != 0) {
        // The glass's mirror stage shows its mapper's picture, none of its own.
        EXPECT_NE(material->renderSource, nullptr);
        continue;
      }
      ASSERT_NE(stage.textures, nullptr) << stage.textureName;
      if ((stage.flags & TextureStage::kVideoFed) != 0) continue;  // sized by its movie: below
      for (std::int32_t n = 0; n < stage.frameCount; ++n) {
        EXPECT_EQ(stage.textures[n].width, 64) << stage.textures[n].textureName;
        EXPECT_NE(stage.textures[n].Object(Surface::kSystemTexture), nullptr) << stage.textures[n].textureName;
      }
    }
  }
}

TEST_F(KestrelRidgeTexturesTest, TheFlagStepsItsFrames) {
  Instance* flag = FindInstance(*scene_, "FLAG");
  ASSERT_NE(flag, nullptr);
  MeshSection* cloth = nullptr;
  for (MeshSection& section : flag->meshes[0]->sections)
    if (std::string(section.material->name) == "FLAG") cloth = &section;
  ASSERT_NE(cloth, nullptr);
  TextureStage& stage = cloth->material->stages[0];
  EXPECT_STREQ(stage.textureName, "flag00");
  std::vector<std::string> names;
  for (std::int32_t n = 0; n < stage.frameCount; ++n) names.emplace_back(stage.textures[n].textureName);
  EXPECT_EQ(names, (std::vector<std::string>{"FLAG00.DDS", "FLAG01.DDS", "FLAG02.DDS"}));
  EXPECT_NE(cloth->flags & MeshSection::kAnimatedStages, 0u);

  // At 50 frames a second the flag shows each of its frames in turn.
  std::vector<std::string> shown;
  for (int frame = 0; frame < 200 && shown.size() < 4; ++frame) {
    AdvanceTextureAnimations(GlobalMaterialLibrary(), 0.02f);
    AnimateSectionTextures(*cloth);
    const auto* texture = static_cast<const Texture*>(GetStageTextureSurface(*cloth->material, *cloth, stage));
    ASSERT_NE(texture, nullptr);
    if (shown.empty() || shown.back() != texture->textureName) shown.emplace_back(texture->textureName);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"FLAG00.DDS", "FLAG01.DDS", "FLAG02.DDS", "FLAG00.DDS"}));
}

TEST_F(KestrelRidgeTexturesTest, TheScreenPlaysTheCircuitsMovie) {
  Instance* screen = FindInstance(*scene_, "SCREEN");
  ASSERT_NE(screen, nullptr);
  MeshSection* panel = nullptr;
  for (MeshSection& section : screen->meshes[0]->sections)
    if (std::string(section.material->name) == "SCREEN") panel = &section;
  ASSERT_NE(panel, nullptr);
  TextureStage& stage = panel->material->stages[0];
  EXPECT_STREQ(stage.textureName, "TRACKSCREEN");
  EXPECT_NE(stage.flags & TextureStage::kVideoFed, 0u);
  ASSERT_NE(stage.video, nullptr) << LastErrorText();
  ASSERT_NE(stage.textures, nullptr);
  EXPECT_EQ(stage.textures[0].width, 128);
  EXPECT_EQ(stage.textures[0].height, 64);
  EXPECT_EQ(GetStageTextureSurface(*panel->material, *panel, stage), &stage.textures[0]);
}

// The circuit's visibility groups: each group's box and sphere hold every
// vertex of the ground and walls it took, so no group that can be seen is
// ever answered outside a view.
TEST_F(KestrelRidgeTexturesTest, EveryGroupsBoundsHoldItsInstances) {
  ASSERT_FALSE(scene_->groups.empty());
  constexpr float kSlack = 0.05f;
  for (SceneGroup* group : scene_->groups) {
    SCOPED_TRACE(group->name);
    ASSERT_FALSE(group->instances.empty());
    int outsideBox = 0, outsideSphere = 0, vertices = 0;
    for (Instance* instance : group->instances)
      for (auto& mesh : instance->meshes)
        for (std::int32_t n = 0; n < GetMeshVertexTotal(*mesh); ++n) {
          Vector3 p;
          GetMeshVertexPosition(*mesh, n, &p.x, &p.y, &p.z);
          ++vertices;
          for (const Plane& plane : group->planes)
            if (plane.a * p.x + plane.b * p.y + plane.c * p.z + plane.d < -kSlack) {
              ++outsideBox;
              break;
            }
          if ((p - group->centre).Length() > group->radius + kSlack) ++outsideSphere;
        }
    EXPECT_GT(vertices, 0);
    EXPECT_EQ(outsideBox, 0);
    EXPECT_EQ(outsideSphere, 0);
  }
}

}  // namespace
