// Projectors: the scene file's PROJECTOR blocks, the shader each kind
// takes, the view a projector throws through, the visibility tests and the
// geometry both collection modes gather for the device's pass.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "enginecontentfixture.h"
#include "reportederrors.h"
#include "engine/instances/instanceops.h"
#include "engine/meshes/mesh.h"
#include "engine/projectors/projectorops.h"
#include "engine/projectors/projectorview.h"
#include "engine/views/viewops.h"
#include "gfxdevice/shader.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

class ProjectorsTest : public EngineContentTest {
 protected:
  void TearDown() override {
    for (Projector* projector : loose_) DestroyProjector(projector);
    loose_.clear();
    CurrentGraphicsDevice().combinedLevel = savedLevel_;
    EngineContentTest::TearDown();
  }

  Scene* Load(const std::string& text) {
    MakeFile("p.scn", text);
    Scene* scene = nullptr;
    return LoadScene(nullptr, &scene, "p.scn", 0) == 0 ? scene : nullptr;
  }

  // A projector of the scene without a texture: origin above the ground,
  // looking straight down.
  Projector& Bare(Scene& scene, std::uint32_t flags, float size = 2.0f, float eyeDistance = 6.0f) {
    auto* projector = new Projector;
    InitProjector(*projector, -1);
    loose_.push_back(projector);
    EXPECT_EQ(SetupProjector(*projector, &scene, {0, 6, 0}, {0, -1, 0}, size, eyeDistance, flags), 0);
    return *projector;
  }

  Scene scene_;
  std::vector<Projector*> loose_;
  std::int32_t savedLevel_ = CurrentGraphicsDevice().combinedLevel;
};

TEST_F(ProjectorsTest, ABlockMakesAProjectorOnItsInstance) {
  WriteBytes("tri.kvm", UnitTriangle().Build());
  Scene* scene = Load(
      "INSTANCE=LAMP\n{\nMESHFILE=tri.kvm\n"
      "PROJECTOR=Pool\n{\nPOS=(1, 6, 2)\nDIR=(0, -1, 0)\nRADIUS=2\nOFFSET=6\nLODOUT=50\nTEXMAP=stone.tga\n"
      "FILTER=OMNILIGHT\nBLEND=(ONE, ONE)\nDYN=TRUE\n}\n"
      "PROJECTOR=Plain\n{\nTEXMAP=stone.tga\nBLEND=(ONE, NOSUCHBLEND)\nFILTER=SHADOW\nACTIVE=FALSE\n}\n}\n");
  ASSERT_NE(scene, nullptr) << LastErrorText();
  Instance* lamp = FindInstance(*scene, "LAMP");
  // Blended: the list the device draws; (ONE, ZERO) after the unknown name:
  // the other list.
  ASSERT_EQ(scene->projectors.size(), 1u);
  ASSERT_EQ(scene->firstProjectors.size(), 1u);
  EXPECT_EQ(scene->enabledProjectors[1], 1);
  EXPECT_EQ(scene->enabledProjectors[0], 0);
  auto& pool = static_cast<Projector&>(*scene->projectors[0]);
  EXPECT_STREQ(pool.name, "POOL");
  EXPECT_EQ(FindProjector(*scene, "pool", lamp, true), &pool);
  EXPECT_EQ(FindProjector(*scene, "POOL", nullptr, true), nullptr);
  EXPECT_EQ(pool.sourceBlend, 2);
  EXPECT_EQ(pool.destBlend, 2);
  EXPECT_EQ(pool.range, 50.0f);
  EXPECT_EQ(pool.receiverMask, 0x4000000u);
  EXPECT_EQ(pool.flags & (Projector::kLoaded | Projector::kEnabled | Projector::kWholeSections |
                          Projector::kSecondList | Projector::kDynamicReceivers),
            Projector::kLoaded | Projector::kEnabled | Projector::kWholeSections | Projector::kSecondList |
                Projector::kDynamicReceivers);
  ASSERT_NE(pool.texture, nullptr);
  EXPECT_EQ(pool.textureWidth, pool.texture->width);
  ASSERT_NE(pool.view, nullptr);
  EXPECT_STREQ(pool.view->name, "PROJ000VIEW");
  EXPECT_EQ(pool.projection.view, pool.view);
  auto& plain = static_cast<Projector&>(*scene->firstProjectors[0]);
  EXPECT_EQ(plain.receiverMask, 1024u);
  EXPECT_EQ(plain.flags & Projector::kEnabled, 0u);
}

TEST_F(ProjectorsTest, BadBlocksFailTheFileWithTheirMessage) {
  WriteBytes("tri.kvm", UnitTriangle().Build());
  struct Case {
    const char* body;
    const char* message;
  };
  const Case cases[] = {
      {"TEXMAP=nosuch.tga", "Error creating projector LOST"},
      {"TEXMAP=..\\outside.tga", "Scene file p.scn: TEXMAP names a file outside the data folders: ..\\OUTSIDE.TGA"},
  };
  for (const Case& c : cases) {
    ReportedErrors reported;
    EXPECT_EQ(Load(std::string("INSTANCE=LAMP\n{\nMESHFILE=tri.kvm\nPROJECTOR=Lost\n{\n") + c.body + "\n}\n}\n"),
              nullptr);
    ASSERT_FALSE(reported.Messages().empty());
    EXPECT_NE(reported.Messages().front().find(c.message), std::string::npos) << reported.Messages().front();
  }
}

TEST_F(ProjectorsTest, TheShaderFollowsTheKindAndTheShaderModel) {
  Scene& scene = scene_;
  ShaderPass passes[4];
  Shader* level0 = reinterpret_cast<Shader*>(&passes[0]);
  Shader* level1 = reinterpret_cast<Shader*>(&passes[1]);
  Shader* level2 = reinterpret_cast<Shader*>(&passes[2]);
  scene.shadowProject[0] = level0;
  scene.shadowProject[1] = level1;
  scene.shadowProject[2] = level2;
  struct Case {
    std::int32_t code;
    std::int32_t textureWidth;
    Shader* expected;
  };
  const Case cases[] = {
      {0x101, 128, level0}, {0x202, 128, level1}, {0x404, 128, level2},
      {0x408, 128, level2}, {0x408, 2048, level1},  // wider than the scene's shadow maps
  };
  for (const Case& c : cases) {
    CurrentGraphicsDevice().combinedLevel = c.code;
    auto* projector = new Projector;
    InitProjector(*projector, -1);
    loose_.push_back(projector);
    projector->textureWidth = c.textureWidth;
    ASSERT_EQ(SetupProjector(*projector, &scene, {}, {0, -1, 0}, 1.0f, 100.0f, Projector::kShadow), 0);
    EXPECT_EQ(projector->shader, c.expected) << c.code << " " << c.textureWidth;
  }
  Projector orphan;
  EXPECT_EQ(SetupProjector(orphan, nullptr, {}, {0, -1, 0}, 1.0f, 1.0f, 0), -1);
  EXPECT_EQ(LastErrorText(), "Invalid scene parameter.");
}

TEST_F(ProjectorsTest, TheViewLooksFromBehindTheOrigin) {
  Scene& scene = scene_;
  // A far eye (a sun) leaves a thin clip range about the origin.
  Projector& sun = Bare(scene, 0, 4.0f, 100000.0f);
  EXPECT_FLOAT_EQ(sun.view->nearDistance, 100000.0f - 10.0f);
  EXPECT_FLOAT_EQ(sun.view->farDistance, 100000.0f + 600.0f);
  Projector& lamp = Bare(scene, 0);
  EXPECT_NEAR(lamp.view->eye.y, 12.0f, 1e-3f);  // 6 m behind the origin along its direction
  UpdateProjectorFrustum(lamp);
  // The near corners sit near - eye below the eye, the far ones far below.
  EXPECT_NEAR(lamp.corners[0].y, 12.0f - lamp.nearDistance, 1e-3f);
  EXPECT_NEAR(lamp.corners[1].y, 12.0f - lamp.farDistance, 1e-2f);
  EXPECT_NEAR(std::fabs(lamp.corners[0].x), lamp.nearHalfWidth, 1e-3f);
}

TEST_F(ProjectorsTest, VisibilityByRangeAndByTheViewsPlanes) {
  Scene& scene = scene_;
  Projector& projector = Bare(scene, 0);
  View view;
  view.eye = {0, 2, -20};
  // One plane: x > 10 lies outside.
  for (Plane& plane : view.worldPlanes) plane = {0, 0, 0, -1};
  view.worldPlanes[0] = {1, 0, 0, -10};
  projector.flags &= ~Projector::kEnabled;  // made on (uncounted outside a scene list): off
  EXPECT_EQ(IsProjectorInView(projector, &view, false), 0);
  EnableProjector(projector);
  EnableProjector(projector);
  EXPECT_EQ(scene.enabledProjectors[0], 1);
  UpdateProjectorFrustum(projector);
  struct Case {
    const char* what;
    float shift;         // the corners moved along x
    float rangeScale;
    std::int32_t seen;
  };
  const Case cases[] = {
      {"inside", 0.0f, 1.0f, 1},
      {"every corner beyond the first plane", 100.0f, 1.0f, 0},
      {"first corner outside, second inside", 0.0f, 1.0f, 1},
      {"beyond range x scale", 0.0f, 0.1f, 0},
      {"within range x a larger scale", 0.0f, 2.0f, 1},
  };
  for (const Case& c : cases) {
    for (Vector3& corner : projector.corners) corner.x = c.shift;
    if (std::string(c.what).find("second") != std::string::npos) projector.corners[0].x = 11.0f;
    view.lodMultiplier = c.rangeScale;
    projector.range = 200.0f;
    EXPECT_EQ(IsProjectorInView(projector, &view, false), c.seen) << c.what;
  }
  DisableProjector(projector);
  DisableProjector(projector);
  EXPECT_EQ(scene.enabledProjectors[0], 0);
  EnableProjector(projector);  // the counts stay balanced for the scene's unload
}

TEST_F(ProjectorsTest, BothModesCollectWhatTheLightFallsOn) {
  // Three faces under a lamp looking down: the floor, a wall turned 90
  // degrees away from the light (kept) and one turned 100 degrees (dropped).
  const float tilt = std::tan(10.0f * 3.14159265f / 180.0f);
  KvmWriter writer = TriangleMesh({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1},                    // floor, facing up
                                   {-2, -1, 0}, {-2, -1, 1}, {-2, 1, 0},                  // wall facing +x
                                   {-3, -1, 0}, {-3, -1, 1}, {-3 + 2 * tilt, 1, 0}},      // wall facing +x, a bit down
                                  {0, 1, 2, 3, 4, 5, 6, 7, 8});
  WriteBytes("floor.kvm", writer.Build());
  Scene* scene = Load("INSTANCE=FLOOR\n{\nMESHFILE=floor.kvm\n}\n");
  ASSERT_NE(scene, nullptr) << LastErrorText();
  Instance& floor = *scene->staticInstances[0];
  Mesh& mesh = *floor.meshes[0];
  mesh.flags |= 0x4000000;
  const std::vector<Instance*> statics{&floor};
  for (const bool whole : {true, false}) {
    Projector& lamp = Bare(*scene, whole ? Projector::kWholeSections : 0, 10.0f);
    lamp.receiverMask = 0x4000000;
    EnableProjector(lamp);
    UpdateProjectorFrustum(lamp);
    lamp.flags |= Projector::kCollect;
    lamp.rebuildInterval = 0.0f;
    ASSERT_EQ(UpdateProjectorGeometry(lamp, &statics, nullptr, nullptr, 1), 0u) << whole;
    ASSERT_EQ(lamp.sections.size(), 1u);
    EXPECT_EQ(lamp.sections[0], &mesh.sections[0]);
    if (!whole) {
      ASSERT_EQ(lamp.listCount, 1);
      const ProjectorIndexList& list = lamp.lists[0];
      ASSERT_EQ(list.count, 6);  // the floor and the upright wall
      EXPECT_EQ(std::vector<std::uint16_t>(list.indices.begin(), list.indices.begin() + 6),
                (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5}));
    }
    // Not a receiver of this filter: nothing to draw.
    lamp.receiverMask = 0x400;
    lamp.flags |= Projector::kCollect;
    EXPECT_EQ(UpdateProjectorGeometry(lamp, &statics, nullptr, nullptr, 1), 0x100000u);
  }
}

TEST_F(ProjectorsTest, AStripsListHoldsItsTriangles) {
  struct Case {
    std::uint32_t flags;
    std::int32_t indices;
    std::int32_t capacity;
  };
  const Case cases[] = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 5, 9}, {MeshSection::kTriangleList, 6, 6}};
  for (const Case& c : cases) EXPECT_EQ(ProjectorListCapacity(c.flags, c.indices), c.capacity) << c.indices;
}

}  // namespace
