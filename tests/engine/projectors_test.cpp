// Projectors: the scene file's PROJECTOR blocks, the shader each kind
// takes, the view a projector throws through, the visibility tests and the
// geometry both collection modes gather for the device's pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "enginecontentfixture.h"
#include "reportederrors.h"
#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/materials/textureanimation.h"
#include "engine/meshes/mesh.h"
#include "engine/projectors/headlightlimit.h"
#include "engine/projectors/projectorlinks.h"
#include "engine/projectors/projectorops.h"
#include "engine/projectors/projectorview.h"
#include "engine/views/viewops.h"
#include "foundation/engine/texture.h"
#include "gfxdevice/scenedrawlinks.h"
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

// The device's pass hands over the receiver sets: a lamp's pool takes the
// static scenery once (the static set is part of it already, and a section
// taken twice would be lit twice) and the moving receivers, but not the
// instance it hangs on (a car's headlight does not light its own body).
TEST_F(ProjectorsTest, TheReceiverSetsAddEachSectionOnceAndNotTheOwner) {
  WriteBytes("floor.kvm", TriangleMesh({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}}, {0, 1, 2}).Build());
  Scene* scene = Load("INSTANCE=FLOOR\n{\nMESHFILE=floor.kvm\n}\n"
                      "INSTANCE=OWNER\n{\nMOVEABLE=TRUE\nMESHFILE=floor.kvm\n}\n"
                      "INSTANCE=OTHER\n{\nMOVEABLE=TRUE\nMESHFILE=floor.kvm\n}\n");
  ASSERT_NE(scene, nullptr) << LastErrorText();
  Instance* floor = FindInstance(*scene, "FLOOR");
  Instance* owner = FindInstance(*scene, "OWNER");
  Instance* other = FindInstance(*scene, "OTHER");
  ASSERT_TRUE(floor != nullptr && owner != nullptr && other != nullptr);
  for (Instance* instance : {floor, owner, other}) instance->meshes[0]->flags |= Mesh::kLit;
  Projector& lamp = Bare(*scene, Projector::kWholeSections, 10.0f);
  lamp.receiverMask = Mesh::kLit;
  lamp.attachedInstance = owner;
  lamp.rebuildInterval = 0.0f;
  EnableProjector(lamp);
  UpdateProjectorFrustum(lamp);
  SceneDrawLinks links;
  RegisterProjectorLinks(&links);
  std::vector<Instance*> statics{floor}, moving{owner, other};
  ASSERT_TRUE(links.buildProjectorSections(lamp, *scene, &statics, &moving));
  EXPECT_EQ(lamp.sections, (std::vector<DeviceSection*>{&floor->meshes[0]->sections[0], &other->meshes[0]->sections[0]}));
  // Without the moving set (the scene keeps the beams off the cars) the
  // scenery alone.
  ASSERT_TRUE(links.buildProjectorSections(lamp, *scene, &statics, nullptr));
  EXPECT_EQ(lamp.sections, (std::vector<DeviceSection*>{&floor->meshes[0]->sections[0]}));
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

namespace {

// An animated projector steps through its frames once a period, only while
// it is on, and leaves the engine's animated stages when it goes.
TEST_F(ProjectorsTest, AnAnimatedTextureStepsThroughItsFrames) {
  WriteBytes("tri.kvm", UnitTriangle().Build());
  for (const char* frame : {"flame00.tga", "flame01.tga", "flame02.tga"}) MakeFile(frame, SmallTga());
  Scene* scene = Load("INSTANCE=LAMP\n{\nMESHFILE=tri.kvm\nPROJECTOR=Flicker\n{\nTEXMAP=flame.tga\nFRAMES=3\n"
                      "ANIMTYPE=CYCLE\nBLEND=(ONE, ONE)\n}\n}\n");
  ASSERT_NE(scene, nullptr) << LastErrorText();
  auto& flicker = static_cast<Projector&>(*scene->projectors[0]);
  ASSERT_TRUE(flicker.textureStage);
  TextureStage& stage = *flicker.textureStage;
  EXPECT_NE(flicker.flags & Projector::kAnimated, 0u);
  ASSERT_EQ(stage.frameCount, 3);
  MaterialLibrary& library = GlobalMaterialLibrary();
  ASSERT_EQ(std::count(library.animatedStages.begin(), library.animatedStages.end(), &stage), 1);
  EXPECT_EQ(flicker.texture, &stage.textures[0]);

  // A second each: a frame change is due in the frame after the period.
  const auto frame = [&](float step) {
    AdvanceTextureAnimations(library, step);
    AnimateSceneProjectors(*scene);
    return static_cast<std::int32_t>(static_cast<Texture*>(flicker.texture) - stage.textures);
  };
  EXPECT_EQ(frame(0.6f), 0);
  EXPECT_EQ(frame(0.6f), 0);
  EXPECT_EQ(frame(0.0f), 1);
  EXPECT_EQ(flicker.projection.texture, flicker.texture);
  frame(1.0f);
  EXPECT_EQ(frame(0.0f), 2);
  frame(1.0f);
  EXPECT_EQ(frame(0.0f), 0) << "round again";
  // Switched off it holds its frame.
  DisableProjector(flicker);
  frame(1.0f);
  EXPECT_EQ(frame(0.0f), 0);

  UnloadScene(nullptr, scene);
  EXPECT_EQ(std::count(library.animatedStages.begin(), library.animatedStages.end(), &stage), 0);
}

// Taking an instance out of the scene takes the projectors hanging on it,
// and the others forget what they collected (it may be the instance's).
TEST_F(ProjectorsTest, AReleasedInstanceTakesItsProjectorsAlong) {
  WriteBytes("tri.kvm", UnitTriangle().Build());
  Scene* scene = Load(
      "INSTANCE=CAR\n{\nMOVEABLE=TRUE\nMESHFILE=tri.kvm\nPROJECTOR=HEADLIGHT\n{\nTEXMAP=stone.tga\nBLEND=(ONE, ONE)\n}\n}\n"
      "INSTANCE=LAMP\n{\nMESHFILE=tri.kvm\nPROJECTOR=POOL\n{\nTEXMAP=stone.tga\nBLEND=(ONE, ONE)\n}\n}\n");
  ASSERT_NE(scene, nullptr) << LastErrorText();
  ASSERT_EQ(scene->projectors.size(), 2u);
  EXPECT_EQ(scene->enabledProjectors[1], 2);
  Instance* car = FindInstance(*scene, "CAR");
  Instance* lamp = FindInstance(*scene, "LAMP");
  Projector* pool = FindProjector(*scene, "POOL", lamp, true);
  ASSERT_NE(pool, nullptr);
  scene->currentProjector = FindProjector(*scene, "HEADLIGHT", car, true);
  pool->sections.push_back(&car->meshes[0]->sections[0]);
  pool->flags &= ~Projector::kCollect;
  ReleaseInstance(*car);
  ASSERT_EQ(scene->projectors.size(), 1u);
  EXPECT_EQ(scene->projectors[0], pool);
  EXPECT_EQ(scene->enabledProjectors[1], 1);
  EXPECT_EQ(scene->currentProjector, nullptr);
  EXPECT_TRUE(pool->sections.empty());
  EXPECT_NE(pool->flags & Projector::kCollect, 0u);
}

// The device letting go of its resources takes a projector's render
// target (its video copy) and has it collect again.
TEST_F(ProjectorsTest, ADeviceReleaseInvalidatesTheTargets) {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  WriteBytes("tri.kvm", UnitTriangle().Build());
  Scene* scene = Load("INSTANCE=LAMP\n{\nMESHFILE=tri.kvm\nPROJECTOR=SCREEN\n{\nTEXMAP=stone.tga\n}\n}\n");
  ASSERT_NE(scene, nullptr) << LastErrorText();
  auto& screen = static_cast<Projector&>(*scene->firstProjectors[0]);
  screen.flags = (screen.flags | Projector::kTargetAllocated) & ~Projector::kCollect;
  RegisterProjectorLinks(&device.sceneLinks);
  device.ReleaseDeviceResources(true, false, false, false);
  device.sceneLinks = SceneDrawLinks{};
  EXPECT_EQ(screen.flags & Projector::kTargetAllocated, 0u);
  EXPECT_NE(screen.flags & Projector::kCollect, 0u);
}

// Four cars in a row with their headlights on and a lamp's pool: the
// scene's headlight limit lets the viewed car's own and then the nearest
// cars' headlights be seen; the lamp is no headlight and a switched-off car
// takes no place.
TEST_F(ProjectorsTest, TheHeadlightLimitKeepsTheViewedCarsAndTheNearestOnes) {
  WriteBytes("tri.kvm", UnitTriangle().Build());
  std::string text;
  for (int n = 0; n < 4; ++n)
    text += "INSTANCE=CAR" + std::to_string(n) + "\n{\nMOVEABLE=TRUE\nMESHFILE=tri.kvm\nPOS=(" +
            std::to_string(10 * n) + ", 0, 0)\nPROJECTOR=HEADLIGHT\n{\nTEXMAP=stone.tga\nBLEND=(ONE, ONE)\n}\n}\n";
  text += "INSTANCE=LAMP\n{\nMESHFILE=tri.kvm\nPROJECTOR=POOL\n{\nTEXMAP=stone.tga\nBLEND=(ONE, ONE)\n}\n}\n";
  Scene* scene = Load(text);
  ASSERT_NE(scene, nullptr) << LastErrorText();
  Projector* lights[4] = {};
  for (int n = 0; n < 4; ++n) {
    Instance* car = FindInstance(*scene, ("CAR" + std::to_string(n)).c_str());
    ASSERT_NE(car, nullptr);
    lights[n] = FindProjector(*scene, "HEADLIGHT", car, true);
    ASSERT_NE(lights[n], nullptr);
  }
  Projector* pool = FindProjector(*scene, "POOL", FindInstance(*scene, "LAMP"), true);
  ASSERT_NE(pool, nullptr);
  struct Case {
    const char* what;
    int viewed;  // -1: no viewed car
    std::int32_t limit;
    int switchedOff;  // -1: none
    bool held[4];
  };
  const Case cases[] = {
      {"room for all", 0, 256, -1, {false, false, false, false}},
      {"the viewed car and its nearest", 2, 2, -1, {true, false, false, true}},
      {"from the first car", 0, 2, -1, {false, false, true, true}},
      {"a car switched off takes no place", 0, 2, 1, {false, false, false, true}},
      {"only the viewed car", 3, 1, -1, {true, true, true, false}},
      {"none", 1, 0, -1, {true, true, true, true}},
      {"no viewed car: list order", -1, 3, -1, {false, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene->viewedCarInstance = c.viewed >= 0 ? lights[c.viewed]->attachedInstance : nullptr;
    scene->maxHeadlights = c.limit;
    if (c.switchedOff >= 0) DisableProjector(*lights[c.switchedOff]);
    LimitHeadlights(*scene);
    for (int n = 0; n < 4; ++n) {
      if (n == c.switchedOff) continue;
      EXPECT_EQ(lights[n]->beyondHeadlightLimit, c.held[n]) << "car " << n;
    }
    EXPECT_FALSE(pool->beyondHeadlightLimit);
    if (c.switchedOff >= 0) EnableProjector(*lights[c.switchedOff]);
  }
  // Later frames rank the lights in the same buffer: a frame allocates nothing.
  const HeadlightRank* ranks = scene->headlightRanks.data();
  ASSERT_NE(ranks, nullptr);
  for (int frame = 0; frame < 3; ++frame) {
    LimitHeadlights(*scene);
    EXPECT_EQ(scene->headlightRanks.data(), ranks);
  }
  // A car whose place is no number ranks behind every other.
  Instance& lost = *lights[1]->attachedInstance;
  SetInstancePosition(lost, std::nanf(""), 0.0f, 0.0f);
  scene->viewedCarInstance = lights[0]->attachedInstance;
  scene->maxHeadlights = 3;
  LimitHeadlights(*scene);
  for (int n = 0; n < 4; ++n) EXPECT_EQ(lights[n]->beyondHeadlightLimit, n == 1) << "car " << n;
  SetInstancePosition(lost, 10.0f, 0.0f, 0.0f);
  // A held-back headlight is not seen, whatever the view.
  View view;
  view.eye = lights[0]->position;
  for (Plane& plane : view.worldPlanes) plane = {0, 0, 0, -1};
  scene->viewedCarInstance = lights[0]->attachedInstance;
  scene->maxHeadlights = 1;
  LimitHeadlights(*scene);
  EXPECT_EQ(IsProjectorInView(*lights[0], &view, false), 1);
  EXPECT_EQ(IsProjectorInView(*lights[1], &view, false), 0);
}

}  // namespace
