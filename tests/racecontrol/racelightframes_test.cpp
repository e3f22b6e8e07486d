// A race light over the real scene engine: the video manager loads a scene
// whose start light is an instance with a three-frame animated texture, and
// the light's states choose the frame its section shows.
#include <memory>

#include "engine/materials/materiallibrary.h"
#include "engine/materials/stagetextures.h"
#include "engine/materials/textureanimation.h"
#include "engine/meshes/kvmwriter.h"
#include "engine/scenefiles/actorregistry.h"
#include "engine/textures/textureops.h"
#include "platform/process.h"
#include "scene/sceneengine.h"
#include "scene/vidman.h"
#include "smalltga.h"
#include "stewardfixture.h"
#include "tempfolder.h"

namespace {

class RaceLightFramesTest : public StewardFixture {
 protected:
  void SetUp() override {
    previous_ = platform::WorkingFolder();
    ASSERT_TRUE(platform::ChangeWorkingFolder(folder_.path()));
    for (const char* frame : {"light00.tga", "light01.tga", "light02.tga"}) WriteWholeFile(folder_ / frame, SmallTga());
    KvmWriter writer;
    KvmWriter::Material material = KvmWriter::PlainMaterial("LAMPS", "light.tga");
    KvmWriter::Stage& stage = material.stages[0];
    stage.head.frameCount = 3;
    stage.frameTable = {0, 1, 2};
    stage.animMode = 1;
    stage.rate = 10.0f;
    writer.AddMaterial(material);
    writer.AddFacesFor(writer.AddSection(KvmWriter::StreamSection({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 2, 1}, 0)));
    writer.FitBounds();
    ASSERT_TRUE(writer.WriteFile(folder_ / "light.kvm"));
    WriteWholeFile(folder_ / "lights.scn", "INSTANCE=STARTLIGHT\n{\n  MESHFILE=light.kvm\n}\n");
    settings.sceneFile.Set("lights.scn");
    ASSERT_EQ(vidMan_.Init(), 0);
  }
  void TearDown() override {
    vidMan_.Post();
    ClearMaterialLibrary(GlobalMaterialLibrary(), true);
    ReleaseAllTextures();
    ClearActorRegistry();
    platform::ChangeWorkingFolder(previous_);
  }

  MeshSection& Section() { return steward.startLight.light->meshes[0]->sections[0]; }
  // The frame the light's section shows.
  std::int32_t Shown() {
    MeshSection& section = Section();
    const Surface* surface = GetStageTextureSurface(*section.material, section, section.material->stages[0]);
    return surface != nullptr ? static_cast<const Texture*>(surface)->frameIndex : -1;
  }
  // A second of drawing at 25 frames a second: the animations advance.
  void RunAnimations() {
    for (int n = 0; n < 25; ++n) {
      AdvanceTextureAnimations(GlobalMaterialLibrary(), 0.04f);
      AnimateSectionTextures(Section());
    }
  }

  TempFolder folder_;
  std::string previous_;
  VidMan vidMan_;
  SceneEngine engine_{vidMan_};
  LinkRegistration<SceneEngineService> engineLink_{engine_};
  StatefulReplay replay_;
  LinkRegistration<ReplayService> replayLink_{replay_};
};

TEST_F(RaceLightFramesTest, StatesChooseTheLightsFrame) {
  ASSERT_TRUE(steward.startLight.Attach("STARTLIGHT", "STARTGLOW"));
  EXPECT_EQ(Shown(), 0);
  RunAnimations();
  EXPECT_EQ(Shown(), 0);  // attached: stopped on its first frame

  steward.startLight.SetState(2);
  EXPECT_EQ(Shown(), 2);
  steward.startLight.SetState(0);
  EXPECT_EQ(Shown(), 0);
  RunAnimations();
  EXPECT_EQ(Shown(), 0);  // state 0 holds the base frame
  steward.startLight.SetState(1);
  EXPECT_EQ(Shown(), 1);
  // Any other state lets the light's own animation run on from its frame.
  std::vector<std::int32_t> seen;
  for (int n = 0; n < 100 && seen.size() < 3; ++n) {
    AdvanceTextureAnimations(GlobalMaterialLibrary(), 0.04f);
    AnimateSectionTextures(Section());
    if (seen.empty() || seen.back() != Shown()) seen.push_back(Shown());
  }
  EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2, 0}));
}

}  // namespace
