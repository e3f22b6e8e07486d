// Instances the scene engine makes while a session runs, over a track scene
// the video manager loads: made in the scene and found there, placed and
// measured, nested under a parent, refused for bad names and without a
// scene, and harmless to their holders once the scene has been unloaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/services/input.h"
#include "engine/materials/materiallibrary.h"
#include "engine/meshes/kvmwriter.h"
#include "engine/instances/instance.h"
#include "foundation/base/link.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/text/lasterror.h"
#include "platform/process.h"
#include "profile/playerfile/playerfileitems.h"
#include "scene/sceneengine.h"
#include "scene/vidman.h"
#include "sceneloadlinks.h"
#include "tempfolder.h"

namespace {

class RuntimeInstancesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = platform::WorkingFolder();
    ASSERT_TRUE(platform::ChangeWorkingFolder(folder_.path()));
    std::filesystem::create_directories(folder_ / "Tracks/Ridge");
    // A post of the track and a person 1.8 m tall standing on its origin.
    WriteWholeFile(folder_ / "Tracks/Ridge/Ridge.scn", "INSTANCE=POST\n{\n  MESHFILE=person.kvm\n}\n");
    KvmWriter writer;
    writer.AddMaterial(KvmWriter::PlainMaterial("PERSON"));
    writer.AddFacesFor(writer.AddSection(
        KvmWriter::StreamSection({{-0.3f, 0.0f, -0.2f}, {0.3f, 0.0f, 0.2f}, {0.0f, 1.8f, 0.0f}}, {0, 2, 1}, 0)));
    writer.FitBounds();
    ASSERT_TRUE(writer.WriteFile(folder_ / "person.kvm"));
    ASSERT_TRUE(items_.sceneFile.Set("Tracks\\Ridge\\Ridge.scn"));
  }
  void TearDown() override {
    vidMan_.Post();
    ClearMaterialLibrary(GlobalMaterialLibrary(), true);
    platform::ChangeWorkingFolder(previous_);
  }
  bool InScene(const Instance* instance) const {
    const auto& list = vidMan_.TrackScene()->moveableInstances;
    return std::find(list.begin(), list.end(), instance) != list.end();
  }

  TempFolder folder_;
  std::string previous_;
  SceneLoadLinks links_;
  PlayerFileItems& items_ = links_.items;
  VidMan& vidMan_ = links_.vidMan;
  SceneEngine& engine_ = links_.engine;
};

TEST_F(RuntimeInstancesTest, MadeInTheSceneMeasuredPlacedNestedAndReleased) {
  ASSERT_EQ(vidMan_.Init(), 0);
  SceneInstance* figure = engine_.CreateInstance("GridModel01", "person.kvm", nullptr, 0);
  ASSERT_NE(figure, nullptr) << lastError.errorText;
  EXPECT_TRUE(InScene(figure));
  EXPECT_STREQ(engine_.InstanceName(figure), "GRIDMODEL01");
  Vector3 low, high;
  ASSERT_TRUE(engine_.InstanceBoundingBox(figure, low, high));
  EXPECT_NEAR(low.y, 0.0f, 1e-5f);
  EXPECT_NEAR(high.y, 1.8f, 1e-5f);
  EXPECT_NEAR(low.x, -0.3f, 1e-5f);
  engine_.SetInstancePose(figure, {10.0f, 2.0f, -5.0f}, {0.0f, 0.5f, 0.0f});
  EXPECT_FLOAT_EQ(figure->transform.position.z, -5.0f);
  EXPECT_NE(figure->flags & Instance::kMatrixDirty, 0u);

  SceneInstance* sign = engine_.CreateInstance("GridSign01", "person.kvm", figure, 0);
  ASSERT_NE(sign, nullptr);
  EXPECT_FALSE(InScene(sign));
  ASSERT_EQ(engine_.ChildCount(figure), 1);
  EXPECT_EQ(engine_.Child(figure, 0), sign);
  EXPECT_EQ(engine_.Child(figure, 1), nullptr);

  // Only what it made itself is released: the track's own post stays.
  SceneInstance* post = engine_.FindTrackInstance("POST");
  ASSERT_NE(post, nullptr);
  engine_.DestroyInstance(post);
  EXPECT_EQ(engine_.FindTrackInstance("POST"), post);
  engine_.DestroyInstance(figure);
  EXPECT_EQ(vidMan_.TrackScene()->moveableInstances.size(), 0u);
  EXPECT_EQ(engine_.FindTrackInstance("GRIDMODEL01"), nullptr);
}

TEST_F(RuntimeInstancesTest, RefusedWithoutSceneForBadNamesAndMissingMeshes) {
  struct Case {
    const char* name;
    const char* mesh;
    const char* error;
  };
  EXPECT_EQ(engine_.CreateInstance("EARLY", "person.kvm", nullptr, 0), nullptr);
  EXPECT_NE(std::string(lastError.errorText).find("No scene"), std::string::npos) << lastError.errorText;
  ASSERT_EQ(vidMan_.Init(), 0);
  const Case cases[] = {{"outside the data folders", "..\\..\\person.kvm", "Invalid filename"},
                        {"an absolute path", "/etc/person.kvm", "Invalid filename"},
                        {"no such mesh", "nobody.kvm", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearError();
    EXPECT_EQ(engine_.CreateInstance("FIGURE", c.mesh, nullptr, 0), nullptr);
    EXPECT_NE(std::string(lastError.errorText).find(c.error), std::string::npos) << lastError.errorText;
    EXPECT_GT(std::string(lastError.errorText).size(), 0u);
  }
  // A parent that is not one of the engine's own instances is refused too.
  EXPECT_EQ(engine_.CreateInstance("FIGURE", "person.kvm", engine_.FindTrackInstance("POST"), 0), nullptr);
}

TEST_F(RuntimeInstancesTest, HandlesOutlivingTheirSceneStayHarmless) {
  ASSERT_EQ(vidMan_.Init(), 0);
  SceneInstance* crew = engine_.CreateInstance("PITCREWNORMAL00", "person.kvm", nullptr, 0);
  SceneInstance* member = engine_.CreateInstance("MEMBER", "person.kvm", crew, 0);
  SceneInstance* worker = engine_.CreateInstance("PitDirLeft000", "person.kvm", nullptr, 0);
  ASSERT_NE(member, nullptr);
  ASSERT_NE(worker, nullptr);
  vidMan_.Post();
  // The holders still place, show, measure and finally destroy them.
  for (SceneInstance* held : {crew, member, worker}) {
    engine_.ShowInstance(held, false);
    engine_.SetInstancePose(held, {1.0f, 2.0f, 3.0f}, {});
    Vector3 low, high;
    EXPECT_FALSE(engine_.InstanceBoundingBox(held, low, high));
    EXPECT_EQ(engine_.ChildCount(held), 0);
  }
  EXPECT_STREQ(engine_.InstanceName(crew), "PITCREWNORMAL00");
  engine_.DestroyInstance(member);
  engine_.DestroyInstance(crew);
  // A scene loaded again starts without them; the last shell goes later.
  ASSERT_EQ(vidMan_.Init(), 0);
  EXPECT_EQ(vidMan_.TrackScene()->moveableInstances.size(), 0u);
  engine_.DestroyInstance(worker);
  EXPECT_NE(engine_.FindTrackInstance("POST"), nullptr);
}

}  // namespace
