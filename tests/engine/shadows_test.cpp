// Shadows through real scene files on the null device: what the SHADOW lines
// make (and skip), the maps a view pass draws, sub-shadows of attached
// instances, the switches, the order of dynamic shadows and the receiver
// geometry a map falls on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "boxmesh.h"
#include "enginecontentfixture.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/lights/lightops.h"
#include "engine/shadows/shadowcache.h"
#include "engine/shadows/shadowcachelevel.h"
#include "engine/shadows/shadowops.h"
#include "engine/shadows/shadowpass.h"
#include "engine/views/viewops.h"
#include "gfxdevice/vorngraphicsdevice.h"
#include "shadowshaders.h"
#include "testtrace.h"

namespace {

constexpr std::uint32_t kBothLists = Scene::kStaticShadows | Scene::kDynamicShadows;

class ShadowSceneTest : public EngineContentTest {
 protected:
  void SetUp() override {
    EngineContentTest::SetUp();
    MakeLevelZeroShadowShaders();
    CurrentGraphicsDevice().combinedLevel = 0x101;
    // A 40 x 40 road facing up, and a 1 x 1 x 1 box for casters.
    WriteBytes("road.kvm", TriangleMesh({{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}}, {0, 1, 2, 0, 2, 3})
                               .Build());
    ASSERT_TRUE(WriteBoxMesh((temp_ / "box.kvm"), {MeshBox{}}, "STONE"));
  }
  void TearDown() override {
    CurrentGraphicsDevice().combinedLevel = savedLevel_;
    EngineContentTest::TearDown();
  }

  // Loads a scene with a sun shining straight down and the blocks given.
  Scene* Load(const std::string& blocks, std::uint32_t flags = kBothLists) {
    MakeFile("test.scn", "LIGHT=SUN\n{\nTYPE=DIRECTIONAL\nDIR=(0,-1,0)\n}\n" + blocks);
    Scene* scene = nullptr;
    EXPECT_EQ(LoadScene(nullptr, &scene, "test.scn", flags | Scene::kNoReport), 0) << LastErrorText();
    return scene;
  }
  static std::string Block(const std::string& name, const std::string& meshLine, bool moveable,
                           const Vector3& at = {}) {
    return "INSTANCE=" + name + "\n{\n" + (moveable ? "MOVEABLE=TRUE\n" : "") + "POS=(" + std::to_string(at.x) +
           "," + std::to_string(at.y) + "," + std::to_string(at.z) + ")\n" + meshLine + "\n}\n";
  }
  static std::string Road() { return Block("ROAD", "MESHFILE=road.kvm SHADOWRECEIVER=(TRUE)", false); }
  static SceneShadow* ShadowOf(Scene& scene, const char* instance) {
    Instance* found = FindInstance(scene, instance);
    return found != nullptr && !found->meshes.empty() ? found->meshes.front()->shadow : nullptr;
  }
  // A view 30 units behind the origin, looking along +z at it.
  View& MainView(Scene& scene) {
    View* view = nullptr;
    EXPECT_EQ(CreateView(&scene, &view, "MAIN", 0), 0);
    SetViewRect(*view, 0, 0, 640, 480, 0);
    SetViewClip(*view, 1.0f, 1000.0f, 0);
    SetViewFOV(*view, 1.0f, 0.8f, 0);
    SetViewPosition(*view, 0.0f, -2.0f, 30.0f);
    view->flags |= View::kActive | View::kDrawShadows;
    UpdateView(*view, kUpdatePose | kUpdateProjection);
    return *view;
  }

  const std::int32_t savedLevel_ = CurrentGraphicsDevice().combinedLevel;
};

TEST_F(ShadowSceneTest, SceneFileLinesMakeShadowsAndReceivers) {
  struct Case {
    const char* name;
    std::string blocks;
    std::uint32_t sceneFlags;
    std::size_t staticShadows;
    std::size_t dynamicShadows;
    std::uint32_t shadowFlags;  // all present on the first instance's shadow (0: no shadow)
    const char* trace;          // a message the load traces, or null
  };
  const Case cases[] = {
      {"static caster", Block("WALL", "MESHFILE=box.kvm SHADOWCASTER=(STATIC, NONE, 128, 128)", false), kBothLists,
       1, 0, SceneShadow::kStatic | SceneShadow::kEnabled, nullptr},
      {"moveable caster", Block("CAR", "MESHFILE=box.kvm SHADOWCASTER=(TRUE, NONE, 64, 64)", true), kBothLists, 0,
       1, SceneShadow::kEnabled, nullptr},
      {"dynamic textured caster", Block("CAR", "MESHFILE=box.kvm SHADOWCASTER=(DYNAMIC, TEXTURE, 64, 64)", true),
       kBothLists, 0, 1, SceneShadow::kDynamic | SceneShadow::kTextureShadow, nullptr},
      {"moveable caster in a scene of static shadows",
       Block("CAR", "MESHFILE=box.kvm SHADOWCASTER=(TRUE, NONE, 64, 64)", true), Scene::kStaticShadows, 0, 0, 0,
       nullptr},
      {"unknown kind", Block("WALL", "MESHFILE=box.kvm SHADOWCASTER=(BRIGHT, NONE, 64, 64)", false), kBothLists, 0, 0,
       0, "Scene file test.scn: SHADOWCASTER kind BRIGHT is unknown; skipped"},
      {"negative size", Block("WALL", "MESHFILE=box.kvm SHADOWCASTER=(TRUE, NONE, -5, 64)", false), kBothLists, 0, 0,
       0, "Scene file test.scn: SHADOWCASTER size -5 is not a map edge of 0 to 4096; skipped"},
      {"texture outside the data folders",
       Block("WALL", "MESHFILE=box.kvm SHADOWCASTER=(TRUE, NONE, 64, 64, ..\\..\\SECRET.TGA)", false), kBothLists, 1,
       0, SceneShadow::kStatic, "Scene file test.scn: SHADOWCASTER texture ..\\..\\SECRET.TGA lies outside the data folders; skipped"},
      {"missing texture", Block("WALL", "MESHFILE=box.kvm SHADOWCASTER=(TRUE, NONE, 64, 64, GONE.TGA)", false),
       kBothLists, 1, 0, SceneShadow::kStatic, "Scene file test.scn: SHADOWCASTER texture GONE.TGA not loaded"},
      {"shadow object", Block("CAR", "MESHFILE=box.kvm SHADOWOBJECT=(TRUE, NONE, 64, 64)", true), kBothLists, 0, 1,
       SceneShadow::kEnabled, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTestTrace trace(temp_.path());
    Scene* scene = Load(c.blocks, c.sceneFlags);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->staticShadows.size(), c.staticShadows);
    EXPECT_EQ(scene->dynamicShadows.size(), c.dynamicShadows);
    Instance* first = scene->moveableInstances.empty() ? scene->staticInstances.front() : scene->moveableInstances.front();
    SceneShadow* shadow = first->meshes.front()->shadow;
    if (c.shadowFlags == 0) {
      EXPECT_EQ(shadow, nullptr);
    } else {
      ASSERT_NE(shadow, nullptr);
      EXPECT_EQ(shadow->flags & c.shadowFlags, c.shadowFlags);
      ASSERT_NE(shadow->projector, nullptr);
      EXPECT_EQ(shadow->object, shadow->projector.get());
      EXPECT_EQ(shadow->ownTexture, nullptr);
    }
    if (c.trace != nullptr) {
      const auto messages = trace.Messages();
      EXPECT_NE(std::find(messages.begin(), messages.end(), c.trace), messages.end()) << c.trace;
    }
    UnloadScene(nullptr, scene);
  }
}

TEST_F(ShadowSceneTest, ShadowObjectsAndReceiversFollowTheScenesShadows) {
  const std::string blocks =
      Road() + Block("CAR", "MESHFILE=box.kvm SHADOWOBJECT=(TRUE, NONE, 64, 64)\nMESHFILE=box.kvm", true) +
      Block("PAINT", "MESHFILE=road.kvm SHADOWRECEIVER=(TRUE, TEXTURE)", false) +
      Block("BUMP", "MESHFILE=box.kvm COLLTARGET=TRUE SHADOWOBJECT=(TRUE, NONE, 64, 64)\nMESHFILE=box.kvm", true) +
      Block("CASTS", "MESHFILE=box.kvm SHADOWOBJECT=(STATIC, NONE, 64, 64)\nMESHFILE=box.kvm SHADOWOBJECT=(STATIC)", false);
  struct Case {
    const char* name;
    std::uint32_t flags;
    std::size_t carMeshes;  // the shadow object is dropped without shadows
    std::size_t receivers;
    bool bumpHidden;  // a colliding shadow object stays, hidden
    bool casts;       // an instance of shadow objects only is left out without shadows
  };
  const Case cases[] = {{"with shadows", kBothLists, 2, 2, false, true}, {"without shadows", 0, 1, 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene* scene = Load(blocks, c.flags);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(FindInstance(*scene, "CAR")->meshes.size(), c.carMeshes);
    EXPECT_EQ(scene->staticReceivers.size(), c.receivers);
    const Mesh& bump = *FindInstance(*scene, "BUMP")->meshes.front();
    EXPECT_EQ((bump.flags & Mesh::kHidden) != 0, c.bumpHidden);
    EXPECT_EQ(FindInstance(*scene, "CASTS") != nullptr, c.casts);
    if (c.receivers > 0) {
      const Mesh& road = *FindInstance(*scene, "ROAD")->meshes.front();
      const Mesh& paint = *FindInstance(*scene, "PAINT")->meshes.front();
      EXPECT_NE(road.flags & Mesh::kShadowReceiver, 0u);
      EXPECT_EQ(paint.flags & Mesh::kShadowReceiver, 0u);
      EXPECT_NE(paint.flags & Mesh::kShadowTexture, 0u);
      EXPECT_NE(FindInstance(*scene, "ROAD")->flags & Instance::kStaticReceiver, 0u);
    }
    UnloadScene(nullptr, scene);
  }
}

TEST_F(ShadowSceneTest, StaticMapsStopAtTheLimitWhileDynamicOnesStillDraw) {
  std::string blocks = Road();
  for (int n = 0; n < 10; ++n)
    blocks += Block("WALL" + std::to_string(n), "MESHFILE=box.kvm SHADOWCASTER=(TRUE, NONE, 64, 64)", false,
                    {static_cast<float>(n) - 5.0f, 1.0f, 0.0f});
  blocks += Block("CAR", "MESHFILE=box.kvm SHADOWCASTER=(TRUE, NONE, 64, 64)", true, {0, 1, 5});
  Scene* scene = Load(blocks);
  ASSERT_NE(scene, nullptr);
  View& view = MainView(*scene);
  DrawViewShadowMaps(*scene, view);
  int rendered = 0;
  for (ShadowItem* item : scene->staticShadows) rendered += (item->flags & SceneShadow::kRendered) != 0 ? 1 : 0;
  EXPECT_EQ(rendered, scene->shadowMapLimit);
  EXPECT_NE(ShadowOf(*scene, "CAR")->flags & SceneShadow::kRendered, 0u);
  EXPECT_EQ(scene->shadowMapsDrawn, scene->shadowMapLimit + 1);

  // Kept static maps are not drawn again while the sun keeps its direction
  // (a frame's end forgets the sun's turn).
  for (auto& light : scene->directionalLights) light->flags &= ~Light::kChangeBits;
  DrawViewShadowMaps(*scene, view);
  EXPECT_EQ(scene->shadowMapsDrawn, 2 + 1);
}

// Pieces of a wall at different distances from the eye, listed far and near
// mixed: each pass draws the maps of the nearest pieces not yet drawn, up to
// the pass's limit; a drawn map is kept and projected in later passes
// without being drawn again while the sun keeps its direction; a turn of the
// sun draws the nearest pieces first again.
TEST_F(ShadowSceneTest, StaticMapsAreDrawnOnceNearestFirstAndKeptWhileNothingMoves) {
  // The pieces along the view's axis, listed far and near mixed; as a
  // circuit's walls, each mesh lies where it stands.
  const float depths[] = {12.0f, 0.0f, 8.0f, 2.0f, 16.0f, 6.0f, 4.0f, 10.0f, 14.0f};
  constexpr int kPieces = static_cast<int>(std::size(depths));
  std::string blocks = Road();
  for (int n = 0; n < kPieces; ++n) {
    const std::string file = "piece" + std::to_string(n) + ".kvm";
    ASSERT_TRUE(WriteBoxMesh(temp_ / file, {MeshBox{{0.0f, 1.0f, -depths[n]}}}, "STONE"));
    blocks += Block("PIECE" + std::to_string(n), "MESHFILE=" + file + " SHADOWOBJECT=(STATIC, NONE, 64, 64)", false);
  }
  Scene* scene = Load(blocks);
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(static_cast<int>(scene->staticShadows.size()), kPieces);
  scene->shadowMapLimit = 3;
  View& view = MainView(*scene);
  auto shadow = [&](int n) { return ShadowOf(*scene, ("PIECE" + std::to_string(n)).c_str()); };
  for (int n = 0; n < kPieces; ++n) shadow(n)->projector->rebuildInterval = 0.0f;  // collect on every call
  // The pieces' numbers nearest the eye first.
  std::vector<int> nearest(kPieces);
  for (int n = 0; n < kPieces; ++n) nearest[n] = n;
  auto distanceSq = [&](int n) { return (Vector3{0.0f, 1.0f, -depths[n]} - view.eye).LengthSquared(); };
  std::sort(nearest.begin(), nearest.end(), [&](int a, int b) { return distanceSq(a) < distanceSq(b); });
  auto drawn = [&] {
    std::vector<int> pieces;
    for (int n : nearest)
      if ((shadow(n)->flags & SceneShadow::kRendered) != 0) pieces.push_back(n);
    return pieces;
  };
  auto firstOf = [&](int count) { return std::vector<int>(nearest.begin(), nearest.begin() + count); };
  auto pass = [&] {
    DrawViewShadowMaps(*scene, view);
    // A frame's end forgets the sun's turn.
    for (auto& light : scene->directionalLights) light->flags &= ~Light::kChangeBits;
  };

  pass();
  EXPECT_EQ(scene->shadowMapsDrawn, 3);
  EXPECT_EQ(drawn(), firstOf(3));
  pass();
  EXPECT_EQ(scene->shadowMapsDrawn, 3);
  EXPECT_EQ(drawn(), firstOf(6));
  pass();
  EXPECT_EQ(drawn(), firstOf(kPieces));
  pass();
  EXPECT_EQ(scene->shadowMapsDrawn, 0) << "every map drawn: nothing is drawn again";
  EXPECT_EQ(drawn(), firstOf(kPieces));
  // The kept maps are still projected onto the road under them.
  for (int n = 0; n < kPieces; ++n)
    EXPECT_EQ(PrepareShadowProjection(*shadow(n), scene->staticReceivers, nullptr), 0u) << n;

  // The sun turns: the nearest maps are drawn again first.
  for (auto& light : scene->directionalLights) SetLightDirection(*light, 0.3f, -1.0f, 0.0f);
  DrawViewShadowMaps(*scene, view);
  EXPECT_EQ(scene->shadowMapsDrawn, 3);
  EXPECT_EQ(drawn(), firstOf(3));
}

TEST_F(ShadowSceneTest, ACacheWithoutAFreeTargetDrawsNoMapAndCountsNone) {
  Scene* scene = Load(Road());
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(InitShadowCache(*scene, true, false, 4), 0);
  Instance* figure = nullptr;
  ASSERT_EQ(CreateInstance(scene, &figure, "FIGURE", "box.kvm", 0, kCreateMoveable), 0) << LastErrorText();
  SetInstancePosition(*figure, 0.0f, 1.0f, 0.0f);
  ASSERT_EQ(AttachShadowCaster(*scene, *figure->meshes.front(), figure, 0, 0, 0), 0) << LastErrorText();
  SceneShadow& shadow = *figure->meshes.front()->shadow;
  ASSERT_NE(shadow.projector, nullptr);
  EXPECT_NE(shadow.projector->flags & ShadowProjector::kTextureNotOwned, 0u);
  View& view = MainView(*scene);

  DrawViewShadowMaps(*scene, view);
  EXPECT_EQ(scene->shadowMapsDrawn, 1);
  EXPECT_EQ(shadow.projector->cacheLevel, 2) << "30 units away: the level reaching to 50";

  for (std::int32_t level = 0; level < 4; ++level) ASSERT_EQ(ReinitShadowCacheLevel(*scene, level, 64, 0, 0, 5000), 0);
  DrawViewShadowMaps(*scene, view);
  EXPECT_EQ(scene->shadowMapsDrawn, 0);
  EXPECT_EQ(shadow.flags & SceneShadow::kRendered, 0u);
  EXPECT_EQ(PrepareShadowProjection(shadow, scene->staticReceivers, nullptr), kNothingToProject);
}

TEST_F(ShadowSceneTest, TheMapFallsOnTheRoadUnderTheCasterOnly) {
  Scene* scene = Load(Road() + Block("CAR", "MESHFILE=box.kvm SHADOWCASTER=(TRUE, NONE, 64, 64)", true, {0, 1, 0}));
  ASSERT_NE(scene, nullptr);
  SceneShadow& shadow = *ShadowOf(*scene, "CAR");
  shadow.projector->rebuildInterval = 0.0f;  // collect on every call
  View& view = MainView(*scene);
  RegisterShadowDrawLinks(CurrentGraphicsDevice().sceneLinks);

  DrawViewShadowMaps(*scene, view);
  ASSERT_NE(shadow.flags & SceneShadow::kRendered, 0u);
  EXPECT_EQ(PrepareShadowProjection(shadow, scene->staticReceivers, nullptr), 0u);
  ASSERT_EQ(shadow.projector->extraBatches.size(), 1u);
  EXPECT_EQ(shadow.projector->extraBatches.front().indexCount, 6) << "both road triangles face the sun";
  EXPECT_EQ(shadow.projector->projection.texture, shadow.projector->texture);

  // Lifted far above the road, the caster's frustum no longer reaches it.
  SetInstancePosition(*FindInstance(*scene, "CAR"), 0.0f, 900.0f, 0.0f);
  RefreshInstanceMatrix(*FindInstance(*scene, "CAR"), nullptr);
  UpdateShadowProjector(shadow);
  EXPECT_EQ(PrepareShadowProjection(shadow, scene->staticReceivers, nullptr), kNothingToProject);
  EXPECT_TRUE(shadow.projector->extraBatches.empty());

  // The device letting go of its resources takes the map; the next pass
  // draws it again.
  SetInstancePosition(*FindInstance(*scene, "CAR"), 0.0f, 1.0f, 0.0f);
  RefreshInstanceMatrix(*FindInstance(*scene, "CAR"), nullptr);
  CurrentGraphicsDevice().ReleaseDeviceResources(true, true, false, false);
  EXPECT_EQ(shadow.projector->flags & ShadowProjector::kTargetAllocated, 0u);
  EXPECT_EQ(shadow.flags & SceneShadow::kRendered, 0u);
  DrawViewShadowMaps(*scene, view);
  EXPECT_NE(shadow.projector->flags & ShadowProjector::kTargetAllocated, 0u);
  EXPECT_NE(shadow.flags & SceneShadow::kRendered, 0u);

  // Releasing the road leaves no collected triangle of it behind.
  ReleaseInstance(*FindInstance(*scene, "ROAD"));
  EXPECT_TRUE(shadow.projector->extraBatches.empty());
  EXPECT_NE(shadow.flags & SceneShadow::kDirty, 0u);
  CurrentGraphicsDevice().sceneLinks = SceneDrawLinks{};
}

TEST_F(ShadowSceneTest, SwitchesDirectionAndForcedMaps) {
  Scene* scene = Load(Road() + Block("CAR", "MESHFILE=box.kvm SHADOWCASTER=(TRUE, NONE, 64, 64)", true, {0, 1, 0}) +
                      Block("WALL", "MESHFILE=box.kvm SHADOWCASTER=(TRUE, NONE, 64, 64)", false, {3, 1, 0}));
  ASSERT_NE(scene, nullptr);
  SceneShadow& car = *ShadowOf(*scene, "CAR");
  SceneShadow& wall = *ShadowOf(*scene, "WALL");
  View& view = MainView(*scene);

  // The weather's direction moves the projector; a zero one hands it back
  // to the sun.
  SetSceneShadowDirection(*scene, {1.0f, -1.0f, 0.0f});
  EXPECT_NE(car.flags & SceneShadow::kCommonDirection, 0u);
  UpdateShadowProjector(car);
  EXPECT_NEAR(car.projector->direction.x, std::sqrt(0.5f), 1e-5f);
  SetSceneShadowDirection(*scene, {});
  EXPECT_EQ((car.flags | wall.flags) & SceneShadow::kCommonDirection, 0u);
  UpdateShadowProjector(car);
  EXPECT_NEAR(car.projector->direction.y, -1.0f, 1e-5f);

  // Shadows without a texture of their own are not suspended.
  const std::uint32_t before = car.flags;
  SuspendShadowMaps(*scene, true);
  EXPECT_EQ(car.flags, before);
  EXPECT_NE(car.projector->flags & ShadowProjector::kTargetAllocated, 0u);

  // A disabled shadow draws nothing unless forced; forced, it draws once and
  // then behaves like the others.
  DisableShadow(car);
  DrawViewShadowMaps(*scene, view);
  EXPECT_EQ(car.flags & SceneShadow::kRendered, 0u);
  EXPECT_EQ(PrepareShadowProjection(car, scene->staticReceivers, nullptr), kNothingToProject);
  car.flags |= SceneShadow::kForced;
  DrawViewShadowMaps(*scene, view);
  EXPECT_NE(car.flags & SceneShadow::kRendered, 0u);
  car.projector->rebuildInterval = 0.0f;
  EXPECT_EQ(PrepareShadowProjection(car, scene->staticReceivers, nullptr), 0u);
  EXPECT_EQ(car.flags & SceneShadow::kForced, 0u);
  DrawViewShadowMaps(*scene, view);
  EXPECT_EQ(PrepareShadowProjection(car, scene->staticReceivers, nullptr), kNothingToProject);

  DisableSceneShadows(*scene);
  EXPECT_EQ(scene->flags & Scene::kAnyShadows, 0u);
}

TEST_F(ShadowSceneTest, AttachedCastersDrawIntoTheParentsMap) {
  Scene* scene = Load(Road() + "INSTANCE=CAR\n{\nMOVEABLE=TRUE\nPOS=(0,1,0)\n"
                               "MESHFILE=box.kvm SHADOWCASTER=(TRUE, NONE, 64, 64)\n" +
                      Block("WHEEL", "MESHFILE=box.kvm SHADOWCASTER=(TRUE, NONE, 32, 32)", true) + "}\n");
  ASSERT_NE(scene, nullptr);
  Instance& car = *FindInstance(*scene, "CAR");
  Instance& wheel = *FindInstance(*scene, "WHEEL");
  SceneShadow& parent = *car.meshes.front()->shadow;
  SceneShadow* child = wheel.meshes.front()->shadow;
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->projector, nullptr) << "a parented caster has no projector";
  EXPECT_EQ(child->parent, &parent);
  EXPECT_NE(child->flags & SceneShadow::kSubShadow, 0u);
  EXPECT_EQ(scene->dynamicShadows.size(), 1u);

  View& view = MainView(*scene);
  DrawViewShadowMaps(*scene, view);
  EXPECT_NE(child->flags & SceneShadow::kRendered, 0u) << "drawn into the parent's map";
  EXPECT_EQ(PrepareShadowProjection(*child, scene->staticReceivers, nullptr), 0u);

  // Detached with its own shadow kept: listed again, with a projector.
  DetachInstance(car, wheel, true);
  EXPECT_EQ(child->parent, nullptr);
  EXPECT_EQ(scene->dynamicShadows.size(), 2u);
  EXPECT_NE(child->projector, nullptr);
  EXPECT_TRUE(parent.children.empty());
  // Attached again it is a sub-shadow once more, in one list only.
  AttachInstance(car, wheel);
  EXPECT_EQ(scene->dynamicShadows.size(), 1u);
  EXPECT_EQ(parent.children.size(), 1u);
  // Detached without keeping it, its mesh holds it unlisted until released.
  DetachInstance(car, wheel, false);
  EXPECT_EQ(scene->dynamicShadows.size(), 1u);
  EXPECT_EQ(wheel.meshes.front()->shadow, child);
  ReleaseInstance(wheel);
}

TEST_F(ShadowSceneTest, AReplacedShadowLeavesNoTrace) {
  Scene* scene = Load(Road() + Block("CAR", "MESHFILE=box.kvm SHADOWCASTER=(TRUE, NONE, 64, 64)", true));
  ASSERT_NE(scene, nullptr);
  Instance& car = *FindInstance(*scene, "CAR");
  SceneShadow* old = car.meshes.front()->shadow;
  const std::size_t views = scene->secondViews.size();
  ASSERT_EQ(AttachShadowCaster(*scene, *car.meshes.front(), &car, 0, 0, 0), 0);
  SceneShadow* replaced = car.meshes.front()->shadow;
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(scene->dynamicShadows.size(), 1u);
  EXPECT_EQ(scene->dynamicShadows.front(), replaced);
  EXPECT_EQ(scene->secondViews.size(), views) << "the old projector's view went with it";
  EXPECT_EQ(replaced->projector->textureWidth, 64) << "callers' size 0 gives a 64-pixel map";
  (void)old;
}

TEST_F(ShadowSceneTest, DynamicShadowsGoNearestFirstAndUnknownDistancesLast) {
  std::string blocks;
  for (int n = 0; n < 5; ++n)
    blocks += Block("CAR" + std::to_string(n), "MESHFILE=box.kvm SHADOWCASTER=(TRUE, NONE, 64, 64)", true);
  Scene* scene = Load(blocks);
  ASSERT_NE(scene, nullptr);
  const float distances[5] = {9.0f, NAN, 1.0f, INFINITY, 4.0f};
  for (int n = 0; n < 5; ++n) ShadowOf(*scene, ("CAR" + std::to_string(n)).c_str())->projector->lastDistanceSq = distances[n];
  SortDynamicShadows(*scene);
  std::vector<float> order;
  for (ShadowItem* item : scene->dynamicShadows) order.push_back(static_cast<SceneShadow*>(item)->projector->lastDistanceSq);
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(order[0], 1.0f);
  EXPECT_EQ(order[1], 4.0f);
  EXPECT_EQ(order[2], 9.0f);
  EXPECT_FALSE(std::isfinite(order[3]));
  EXPECT_FALSE(std::isfinite(order[4]));
}

}  // namespace
