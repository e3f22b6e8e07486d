// A track scene's height cache through real scene and mesh files: moving a
// vertex of legal track makes the next load rebuild even when the file
// times would allow the cache; other ground does not.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "world/heightcache/hatcacheinputs.h"
#include "world/heightcache/scenegroundsource.h"
#include "world/heighttree/heighttree.h"
#include "worldscenefixture.h"

namespace {

class SceneHeightCacheTest : public WorldSceneTest {
 protected:
  // ASPHALT is legal track, GRASS is not.
  GroundSource Source() {
    GroundSource source;
    source.scene = scene_;
    source.sceneName = "track.scn";
    source.materials = [](const char* name) {
      const std::string n = name;
      if (n == "ASPHALT") return GroundMaterial{0, 1.0f, true, 0};
      if (n == "GRASS") return GroundMaterial{1, 0.6f, false, 0};
      return GroundMaterial{};
    };
    return source;
  }

  // Loads a scene of the faces (the one before unloaded), its files written
  // an hour ago; then builds or loads the tree. True when it was read.
  bool LoadSession(const std::vector<Face>& faces) {
    if (scene_ != nullptr) UnloadScene(nullptr, scene_);
    WriteMesh("ground.kvm", faces);
    scene_ = Load(InstanceBlock("Ground", "ground.kvm HATTARGET=TRUE"));
    MakeFile("terrain.tdf", "[FEEDBACK]\n");
    namespace fs = std::filesystem;
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time("track.scn", old);
    fs::last_write_time("terrain.tdf", old);
    tree.BuildOrLoad(HeightTree::kPrepareSmoothRefine, inputs, source);
    return tree.loadedFromCache;
  }

  static std::vector<Face> Faces(Vector3 asphaltCorner, Vector3 grassCorner) {
    return {Facing(asphaltCorner, {10, 0, 0}, {0, 0, 10}, "ASPHALT"),
            Facing({10, 0, 0}, {10, 0, 10}, {0, 0, 10}, "ASPHALT"),
            Facing(grassCorner, {30, 0, 0}, {20, 0, 10}, "GRASS")};
  }

  Scene* scene_ = nullptr;
  SceneGroundSource source{[this] { return Source(); }};
  HatCacheInputs inputs{"HAT/track.hat", "track.scn", "terrain.tdf", false};
  HeightTree tree;
};

TEST_F(SceneHeightCacheTest, AMovedLegalVertexForcesARebuildAndOtherGroundDoesNot) {
  struct Step {
    const char* name;
    Vector3 asphaltCorner, grassCorner;
    bool read;
  };
  const Step steps[] = {
      {"first load", {0, 0, 0}, {20, 0, 0}, false},
      {"the same scene again", {0, 0, 0}, {20, 0, 0}, true},
      {"a grass vertex moved", {0, 0, 0}, {20, 0.5f, 0}, true},
      {"a legal vertex moved 1 cm up", {0, 0.01f, 0}, {20, 0.5f, 0}, false},
      {"the moved scene again", {0, 0.01f, 0}, {20, 0.5f, 0}, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(LoadSession(Faces(step.asphaltCorner, step.grassCorner)), step.read);
    ASSERT_TRUE(std::filesystem::exists("HAT/track.hat"));
    // The written cache is newer than the scene and terrain data.
    std::filesystem::last_write_time("HAT/track.hat", std::filesystem::file_time_type::clock::now());
    HeightQuery query;
    query.Init(2, 1, 2, 5, nullptr);
    ASSERT_NE(tree.FindPolygon(query), nullptr);
    EXPECT_NEAR(query.resultHeight, 0.0, 0.02);
  }
}

}  // namespace
