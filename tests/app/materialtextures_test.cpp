/*
 * Checks how textures of a scene material are replaced, using a fake engine that keeps materials
 * in a map and real files in a temporary tree. The calls try up to three candidate files in turn
 * and report which one loaded, or -1 for none. The tests then look at the material's stages and
 * name, the restored search state and the trace.
 */
#include "app/materialtextures.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fakesceneengine.h"
#include "foundation/enginestatefixture.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/base/trace.h"

namespace {

class MaterialTexturesTest : public EngineStateTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first and torn down last, so its engine state surrounds
    // everything done here.
    EngineStateTest::SetUp();
    trace.Close();
    trace.SetLogFolder(logs.folder());
    trace.ParseCommandLine("trace=1");
    engine.Screen().sceneLoaded = true;
    // Stage 0 starts with a known texture, so a failed replacement can be shown to leave it alone.
    engine.materials["SPONSOR"] = {"SPONSOR", {{0, "old.dds"}}};
    MakeFolder("Liveries/Team");
    MakeFile("Liveries/Team/red_board.dds", "pixels");
    MakeFile("Liveries/Team/blue.dds", "pixels");
  }
  void TearDown() override {
    trace.Close();
    // The level is global and would otherwise stay raised for later tests.
    trace.level = 0;
    EngineStateTest::TearDown();
  }
  std::string TraceText() const { return ReadWholeFile(logs / "trace.txt"); }
  const FakeSceneEngine::Material& Sponsor() { return engine.materials["SPONSOR"]; }

  TempFolder logs;
  FakeSceneEngine engine;
};

TEST_F(MaterialTexturesTest, FirstTextureThatLoadsIsTakenFromItsOwnFolder) {
  // Starts from true, so a call that switched the lookup off and did not restore it would be
  // noticed.
  SetGlobalLookup(true);
  // The first candidate does not exist and the second does, so the result is index 1. The true
  // asks for a rename, which turns "red_board.dds" into "RED_BOARD".
  EXPECT_EQ(AdjustMaterialTextures("SPONSOR", 0, "Liveries\\Team\\missing.dds", "Liveries\\Team\\red_board.dds",
                                   "Liveries\\Team\\blue.dds", true, nullptr),
            1);
  EXPECT_EQ(Sponsor().stages.at(0), "red_board.dds");
  EXPECT_EQ(Sponsor().name, "RED_BOARD");
  // The folder was only searched during the call, and the lookup is as it was.
  EXPECT_EQ(SearchPathList(true).Count(), 0);
  EXPECT_TRUE(engineSwitches.globalLookup);
  EXPECT_EQ(TraceText().find("Unable to adjust"), std::string::npos);

  // Here 0 means success, and with false the material keeps its name.
  EXPECT_EQ(ReplaceMaterialTexture(reinterpret_cast<SceneMaterial*>(&engine.materials["SPONSOR"]), 2,
                                   "Liveries/Team/blue.dds", false),
            0);
  EXPECT_EQ(Sponsor().stages.at(2), "blue.dds");
  EXPECT_EQ(Sponsor().name, "RED_BOARD");
}

TEST_F(MaterialTexturesTest, MissingMaterialIsSilentAndMissingTexturesAreTraced) {
  // The texture exists, so the failure comes from the unknown material alone.
  EXPECT_EQ(AdjustMaterialTextures("NOSUCH", 0, "Liveries\\Team\\blue.dds", nullptr, nullptr, false, nullptr), -1);
  EXPECT_EQ(TraceText().find("Unable to adjust"), std::string::npos);
  EXPECT_EQ(AdjustMaterialTextures(nullptr, 0, "a.dds", nullptr, nullptr, false, nullptr), -1);

  EXPECT_EQ(AdjustMaterialTextures("SPONSOR", 0, "a.dds", "Liveries\\b.dds", nullptr, true, nullptr), -1);
  EXPECT_NE(TraceText().find("Unable to adjust texture for material: SPONSOR, tex0=a.dds, tex1=Liveries\\b.dds, "
                             "tex2=(none)"),
            std::string::npos)
      << TraceText();
  EXPECT_EQ(Sponsor().stages.at(0), "old.dds");
  EXPECT_EQ(Sponsor().name, "SPONSOR");
  EXPECT_EQ(ReplaceMaterialTexture(nullptr, 0, "a.dds", false), 1);
}

TEST_F(MaterialTexturesTest, NoLibraryWithoutALoadedScene) {
  engine.Screen().sceneLoaded = false;
  EXPECT_EQ(MaterialLibraryFor(nullptr), nullptr);
  EXPECT_EQ(AdjustMaterialTextures("SPONSOR", 0, "Liveries\\Team\\blue.dds", nullptr, nullptr, false, nullptr), -1);
  // A scene passed in explicitly provides a library even though the screen has none loaded, so the
  // same call now succeeds with candidate 0.
  const Scene scene;
  EXPECT_NE(MaterialLibraryFor(&scene), nullptr);
  EXPECT_EQ(AdjustMaterialTextures("SPONSOR", 0, "Liveries\\Team\\blue.dds", nullptr, nullptr, false, &scene), 0);
}

}  // namespace
