// Visibility groups: the reader's GROUP blocks resolved at load, the bounds
// fitted to their instances, the eye group and the frustum tests, the
// global masks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "enginecontentfixture.h"
#include "engine/groups/groupbounds.h"
#include "engine/groups/groupculling.h"
#include "engine/groups/groupops.h"
#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/meshes/meshfile.h"
#include "engine/reflections/reflectionmappers.h"
#include "engine/views/viewops.h"
#include "foundation/engine/engineswitches.h"

namespace {

constexpr std::uint32_t kFrustum = 0x6;

class GroupsTest : public EngineContentTest {
 protected:
  // A closed box mesh between the two corners.
  static KvmWriter BoxMesh(const Vector3& low, const Vector3& high) {
    std::vector<Vector3> p;
    for (int k = 0; k < 8; ++k) p.push_back({k & 1 ? high.x : low.x, k & 2 ? high.y : low.y, k & 4 ? high.z : low.z});
    return TriangleMesh(
      p, {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1, 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3});
  }

  // Three 10 m boxes along +z at 0, 100 and 200 m, each in a group: A sees
  // B, B sees A and C, C sees B; a fourth box stays ungrouped.
  Scene* LoadStrip(const std::string& extra = "") {
    std::string text = "GROUPMETHOD=LINKSINGLE\nVIEW=MAIN\n{\nFOV=(60, 60)\nCLIPPLANES=(0.5, 1000)\nSIZE=(64, 64)\n}\n";
    const char* names[4] = {"A", "B", "C", "LOOSE"};
    for (int k = 0; k < 4; ++k) {
      const float z = 100.0f * static_cast<float>(k);
      const std::string file = std::string("box") + names[k] + ".kvm";
      WriteBytes(file, BoxMesh({-5, -5, z - 5}, {5, 5, z + 5}).Build());
      text += std::string("INSTANCE=BOX") + names[k] + "\n{\nMESHFILE=" + file + "\n}\n";
    }
    text += "GROUP=A\n{\nINSTANCE=BOXA\nLINK=B\nLINK=MISSING\nADJACENT=B\n}\n"
            "GROUP=B\n{\nINSTANCE=BOXB\nLINK=A\nLINK=C\nADJACENT=A\nADJACENT=C\n}\n"
            "GROUP=C\n{\nINSTANCE=BOXC\nINSTANCE=NOSUCHBOX\nLINK=B\nADJACENT=B\n}\n" +
            extra;
    MakeFile("strip.scn", text);
    Scene* scene = nullptr;
    EXPECT_EQ(LoadScene(nullptr, &scene, "strip.scn", Scene::kStaticCullTree), 0);

    return scene;
  }

  // The eye at (0, 0, z); the view's position is the negated eye.
  static View& PlaceView(Scene& scene, float z, float yaw) {
    View& view = *scene.views[0];
    SetViewPose(view, 0.0f, 0.0f, -z, 0.0f, yaw, 0.0f);
    UpdateView(view, kFrustum);
    return view;
  }

  // The instance names the group pass hands to culling.
  static std::vector<std::string> Culled(Scene& scene, const View& view) {
    std::vector<std::string> names;
    CullSceneGroups(scene, view, [&names](Instance& instance) { names.emplace_back(instance.name); });
    return names;
  }
};

TEST_F(GroupsTest, TheLoadResolvesGroupsAndKeepsTheTrackWalkInReadOrder) {
  Scene* scene = LoadStrip();
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->groups.size(), 3u);
  // The groups took their instances; the world still walks all four in the
  // order read, and no cull tree is made for a grouped scene.
  ASSERT_EQ(scene->staticInstances.size(), 1u);
  EXPECT_STREQ(scene->staticInstances[0]->name, "BOXLOOSE");
  EXPECT_EQ(scene->staticCullTree, nullptr);
  ASSERT_EQ(GetMeshCount(*scene), 4);
  const char* read[4] = {"BOXA", "BOXB", "BOXC", "BOXLOOSE"};
  for (int k = 0; k < 4; ++k) EXPECT_STREQ(GetMesh(*scene, k)->name, read[k]) << k;
  SceneGroup& a = *FindGroup(*scene, "A");
  EXPECT_EQ(FindGroup(*scene, "a"), nullptr);  // names are stored upper-cased
  ASSERT_EQ(a.links.size(), 1u);
  EXPECT_EQ(a.links[0], FindGroup(*scene, "B"));
  EXPECT_EQ(a.linkNames, std::vector<std::string>{"MISSING"});  // unresolved, kept
  EXPECT_EQ(FindGroup(*scene, "C")->instanceNames, std::vector<std::string>{"NOSUCHBOX"});
  // The bounds of a 10 m cube: its centre, the half diagonal, planes facing in.
  EXPECT_NEAR(a.centre.x, 0.0f, 1e-4f);
  EXPECT_NEAR(a.centre.z, 0.0f, 1e-4f);
  EXPECT_NEAR(a.radius, 5.0f * std::sqrt(3.0f), 1e-3f);
  for (const Plane& plane : a.planes) EXPECT_NEAR(plane.d, 5.0f, 1e-3f);
}

// Blocks after the group blocks name instances read before them, grouped
// or not: a reflection mapper's tracking instance and reflectors.
TEST_F(GroupsTest, BlocksAfterTheGroupsFindTheInstancesReadBeforeThem) {
  Scene* scene = LoadStrip(
      "REFLECTIONMAPPER=LATE\n{\nTYPE=CUBIC\nTEXTURESIZE=16\nTRACKINGINS=BOXLOOSE\nREFLECTOR=BOXLOOSE\n"
      "REFLECTOR=BOXB\n}\n");
  ASSERT_NE(scene, nullptr);
  ReflectionMapper* mapper = FindReflectionMapper("LATE");
  ASSERT_NE(mapper, nullptr);
  Instance* loose = FindInstance(*scene, "BOXLOOSE");
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(mapper->trackingInstance, loose);
  EXPECT_EQ(mapper->reflectors, (std::vector<Instance*>{loose, FindInstance(*scene, "BOXB")}));
  // The walk in read order is as without the block.
  ASSERT_EQ(GetMeshCount(*scene), 4);
  const char* read[4] = {"BOXA", "BOXB", "BOXC", "BOXLOOSE"};
  for (int k = 0; k < 4; ++k) EXPECT_STREQ(GetMesh(*scene, k)->name, read[k]) << k;
}

// A group naming an instance another group took already leaves it with the
// first: each instance is held, and released, once.
TEST_F(GroupsTest, AnInstanceNamedByTwoGroupsStaysWithTheFirst) {
  Scene* scene = LoadStrip("GROUP=D\n{\nINSTANCE=BOXA\nINSTANCE=BOXLOOSE\n}\n");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(FindGroup(*scene, "A")->instances, std::vector<Instance*>{FindInstance(*scene, "BOXA")});
  SceneGroup& d = *FindGroup(*scene, "D");
  EXPECT_EQ(d.instances, std::vector<Instance*>{FindInstance(*scene, "BOXLOOSE")});
  EXPECT_EQ(d.instanceNames, std::vector<std::string>{"BOXA"});  // unresolved, kept
  EXPECT_TRUE(scene->staticInstances.empty());
}

TEST_F(GroupsTest, TheEyeGroupDrawsItselfAndTheLinkedGroupsInSight) {
  Scene* scene = LoadStrip();
  ASSERT_NE(scene, nullptr);
  struct Case {
    const char* what;
    float z;
    float yaw;
    const char* eyeGroup;  // null: none
    std::vector<std::string> culled;
    std::int32_t outside;
  };
  const Case cases[] = {
      {"in A looking along the strip: A and B, C is not linked", 0.0f, 0.0f, "A", {"BOXA", "BOXB"}, 0},
      {"in A looking back: B is behind", 0.0f, 3.14159265f, "A", {"BOXA"}, 1},
      {"in B: A and C both linked, only C ahead", 100.0f, 0.0f, "B", {"BOXB", "BOXC"}, 1},
      {"between the boxes: every group tested", 50.0f, 0.0f, nullptr, {"BOXB", "BOXC"}, 1},
  };
  for (const Case& c : cases) {
    scene->currentGroup = nullptr;
    const View& view = PlaceView(*scene, c.z, c.yaw);
    EXPECT_EQ(Culled(*scene, view), c.culled) << c.what;
    EXPECT_EQ(scene->currentGroup, c.eyeGroup ? FindGroup(*scene, c.eyeGroup) : nullptr) << c.what;
    EXPECT_EQ(CullSceneGroups(*scene, view, [](Instance&) {}), c.outside) << c.what;
  }
}

TEST_F(GroupsTest, TheEyeFollowsTheAdjacentGroups) {
  Scene* scene = LoadStrip();
  ASSERT_NE(scene, nullptr);
  SceneGroup* a = FindGroup(*scene, "A");
  SceneGroup* b = FindGroup(*scene, "B");
  View& view = PlaceView(*scene, 0.0f, 0.0f);
  EXPECT_EQ(FindEyeGroup(*scene, view), a);
  // On the sphere's boundary the group is left; the adjacent B does not hold
  // the eye either: no group, and the next lookup searches them all.
  PlaceView(*scene, a->radius, 0.0f);
  EXPECT_EQ(FindEyeGroup(*scene, view), nullptr);
  PlaceView(*scene, 101.0f, 0.0f);
  EXPECT_EQ(FindEyeGroup(*scene, view), b);
  // From B only its adjacent groups are looked at: A is found by its box.
  PlaceView(*scene, 2.0f, 0.0f);
  EXPECT_EQ(FindEyeGroup(*scene, view), a);
}

TEST_F(GroupsTest, OverlappingBoxesGiveTheNearerCentre) {
  WriteBytes("wide.kvm", BoxMesh({-20, -20, -20}, {20, 20, 60}).Build());
  Scene* scene = LoadStrip("INSTANCE=WIDE\n{\nMESHFILE=wide.kvm\n}\nGROUP=WIDE\n{\nINSTANCE=WIDE\n}\n");
  ASSERT_NE(scene, nullptr);
  // Both A and WIDE hold the eye at z = 1; A's centre is nearer.
  View& view = PlaceView(*scene, 1.0f, 0.0f);
  EXPECT_EQ(FindEyeGroup(*scene, view), FindGroup(*scene, "A"));
  // At z = 30 only WIDE holds it.
  scene->currentGroup = nullptr;
  PlaceView(*scene, 30.0f, 0.0f);
  EXPECT_EQ(FindEyeGroup(*scene, view), FindGroup(*scene, "WIDE"));
}

TEST_F(GroupsTest, TheBoxTestOverrulesACrossingSphere) {
  // A long thin slab 3 m outside the view's left plane and along it: its
  // sphere reaches across the plane, every corner lies outside.
  WriteBytes("slab.kvm", BoxMesh({-4, -1, 101}, {-3, 1, 300}).Build());
  Scene* scene = LoadStrip("INSTANCE=SLAB\n{\nMESHFILE=slab.kvm\n}\nGROUP=SLAB\n{\nINSTANCE=SLAB\n}\n");
  ASSERT_NE(scene, nullptr);
  SceneGroup& slab = *FindGroup(*scene, "SLAB");
  // The yaw that lays the left plane along +z.
  const View* view = nullptr;
  for (float yaw : {0.5235988f, -0.5235988f}) {
    const View& turned = PlaceView(*scene, 100.0f, yaw);
    if (turned.worldPlanes[0].a < -0.99f) view = &turned;
  }
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(TestGroupSphere(slab, *view), SceneGroup::kCrossing);
  EXPECT_EQ(TestGroupBox(slab, *view), SceneGroup::kOutside);
  EXPECT_EQ(slab.flags & SceneGroup::kTestBits, SceneGroup::kOutside);
  slab.flags |= SceneGroup::kStorage;
  EXPECT_EQ(TestGroupSphere(slab, *view), SceneGroup::kOutside);
}

TEST_F(GroupsTest, BoundsOfEmptyAndTurnedGroups) {
  Scene scene;
  SceneGroup empty;
  empty.scene = &scene;
  BuildGroupBounds(empty);
  EXPECT_EQ(empty.radius, 0.0f);
  EXPECT_EQ(empty.centre, (Vector3{}));
  for (const Plane& plane : empty.planes) EXPECT_LT(plane.d, 0.0f);  // holds no point, no NaN

  // Whatever frame the eigen solver hands back, the planes face into the box.
  const float turns[] = {0.0f, 0.3f, 1.1f, 2.0f, 2.9f, -0.7f};
  for (float turn : turns) {
    auto instance = std::make_unique<Instance>(&scene);
    instance->flags |= Instance::kMoveable;
    WriteBytes("long.kvm", BoxMesh({-30, -2, -6}, {30, 2, 6}).Build());
    ASSERT_EQ(LoadMeshFile(*instance, "long.kvm", nullptr, nullptr, 0), 0);
    SetInstancePose(*instance, 5, 1, 7, 0.2f * turn, turn, -0.5f * turn);
    RefreshInstanceMatrix(*instance, nullptr);
    SceneGroup group;
    group.instances.push_back(instance.get());
    BuildGroupBounds(group);
    EXPECT_NEAR(group.centre.x, 5.0f, 1e-3f) << turn;
    for (const Plane& plane : group.planes) {
      EXPECT_GT(plane.a * group.centre.x + plane.b * group.centre.y + plane.c * group.centre.z + plane.d, 1.0f) << turn;
    }
    ReleaseInstanceContents(*instance);
  }
}

TEST_F(GroupsTest, TheMasksDecideWhatIsReadAndWhatIsDrawn) {
  SetGlobalLoadMask(0x4, 0);
  WriteBytes("tri.kvm", UnitTriangle().Build());
  MakeFile("masks.scn", "INSTANCE=SKIPPED\n{\nVISGROUPS=4\nMESHFILE=tri.kvm\n}\n"
                        "INSTANCE=MIRRORONLY\n{\nVISGROUPS=2\nMESHFILE=tri.kvm\n}\n");
  Scene* scene = nullptr;
  ASSERT_EQ(LoadScene(nullptr, &scene, "masks.scn", 0), 0);
  SetGlobalLoadMask(0x4, 1);
  ASSERT_EQ(scene->staticInstances.size(), 1u);
  Instance& mirrorOnly = *scene->staticInstances[0];
  View view;
  view.groupMask = 0x2;
  EXPECT_TRUE(InstanceInVisGroups(mirrorOnly, &view));
  view.groupMask = 0x1;
  EXPECT_FALSE(InstanceInVisGroups(mirrorOnly, &view));
  SetGlobalDrawFlag(0x2, 0);
  EXPECT_FALSE(InstanceInVisGroups(mirrorOnly, nullptr));
  SetGlobalDrawFlag(0x2, 0x100);  // only the low byte counts: still off
  EXPECT_FALSE(InstanceInVisGroups(mirrorOnly, nullptr));
  SetGlobalDrawFlag(0x2, 1);
  EXPECT_TRUE(InstanceInVisGroups(mirrorOnly, nullptr));
}

}  // namespace
