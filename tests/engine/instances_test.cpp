// Instances: orientation, facing the view, LOD chains, enumeration, showing,
// the hierarchy and the reflection plane.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "enginecontentfixture.h"
#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/meshes/meshfile.h"
#include "engine/meshes/meshops.h"

namespace {

// Drives the instance operations on a one-triangle mesh that SetUp writes as wall.kvm. Make
// creates an instance from that mesh in the fixture's scene, and the tests then turn, attach,
// show, cull or scroll it and read back its fields and flags. Teardown releases from the back of
// both scene lists until they are empty, so it relies on ReleaseInstance unlisting what it
// releases.
class InstancesTest : public EngineContentTest {
 protected:
  void SetUp() override {
    EngineContentTest::SetUp();
    WriteBytes("wall.kvm", UnitTriangle().Build());
  }
  void TearDown() override {
    for (std::vector<Instance*>* list : {&scene_.moveableInstances, &scene_.staticInstances})
      while (!list->empty()) ReleaseInstance(*list->back());
    EngineContentTest::TearDown();
  }
  Instance* Make(const char* name, std::uint32_t flags = 0) {
    Instance* made = nullptr;
    EXPECT_EQ(CreateInstance(&scene_, &made, name, "wall.kvm", 0, flags), 0) << LastErrorText();
    return made;
  }
  Scene scene_;
};

TEST_F(InstancesTest, OrientationKeepsItsSignAndFacesTheView) {
  Instance* plain = Make("plain");
  // Whole turns are taken off without changing the sign: -7 + 6.2831853 gives -0.7168147, not the
  // equal positive angle 5.57.
  SetInstanceOrientation(*plain, -7.0f, 7.0f, 0.0f);
  float ax = 0, ay = 0;
  GetInstanceAngles(*plain, &ax, &ay, nullptr);
  EXPECT_NEAR(ax, -0.7168147f, 1e-6f);
  EXPECT_NEAR(ay, 0.7168147f, 1e-6f);

  View view;
  view.orientation = {0.3f, 1.0f, 0.2f};
  struct Case {
    std::uint32_t flags;
    Vector3 angles;
  };
  // A billboard turns about y only, to pi minus the view's angle: 3.1415927 - 1.0 = 2.1415927. A
  // stamp also takes the view's x angle and its z angle negated.
  for (const Case& c : {Case{kCreateBillboard, {0.0f, 2.1415927f, 0.0f}}, Case{kCreateStamp, {0.3f, 2.1415927f, -0.2f}}}) {
    Instance* facing = Make("facing", c.flags);
    // Without a view there is nothing to face, so the refresh answers false.
    EXPECT_FALSE(RefreshInstanceMatrix(*facing, nullptr));
    EXPECT_TRUE(RefreshInstanceMatrix(*facing, &view));
    float a[3];
    GetInstanceAngles(*facing, &a[0], &a[1], &a[2]);
    EXPECT_NEAR(a[0], c.angles.x, 1e-6f);
    EXPECT_NEAR(a[1], c.angles.y, 1e-6f);
    EXPECT_NEAR(a[2], c.angles.z, 1e-6f);
  }
}

TEST_F(InstancesTest, LodChainsShareTheirReferencePoint) {
  KvmWriter near = UnitTriangle();
  near.Record().lodIn = 0.0f;
  near.Record().lodOut = 100.0f;
  KvmWriter far = UnitTriangle();
  far.Record().lodIn = 100.0f;
  far.Record().lodOut = 300.0f;
  WriteBytes("near.kvm", near.Build());
  WriteBytes("far.kvm", far.Build());
  Instance* instance = Make("lod");
  ASSERT_EQ(LoadMeshFile(*instance, "near.kvm", nullptr, nullptr, 0), 0);
  ASSERT_EQ(LoadMeshFile(*instance, "far.kvm", nullptr, nullptr, 0), 0);
  // The mesh from wall.kvm is taken out so that only near and far form the chain. InitInstance
  // then runs again without a mesh file, to link the meshes already there.
  ReleaseMesh(*instance->meshes.front());
  RemoveInstanceMesh(*instance, instance->meshes.front().get());
  InitInstance(*instance, "lod", nullptr, 0, 0);
  ASSERT_EQ(instance->meshes.size(), 2u);
  // The near mesh's range is stretched by 0.01 past the 100 where the far one begins, so the two
  // ranges overlap slightly.
  EXPECT_FLOAT_EQ(instance->meshes[0]->lodOut, 100.01f);
  EXPECT_EQ(instance->meshes[1]->lodReference, &instance->meshes[0]->worldCentre);
}

TEST_F(InstancesTest, EnumerationShowingAndHierarchy) {
  Instance* still = Make("still");
  Instance* car = Make("car", kCreateMoveable);
  Instance* wheel = Make("wheel", kCreateMoveable);
  EXPECT_EQ(GetMeshCount(scene_), 3);
  // Moveable instances are numbered first: car and wheel are 0 and 1, so 2 falls on the first
  // static one.
  EXPECT_EQ(GetMesh(scene_, 2), still);  // n equal to the moveable count: the first static one
  EXPECT_EQ(GetMesh(scene_, 3), nullptr);

  AttachInstance(*car, *wheel);
  // An attached instance leaves the scene's own list and loses its flag, yet the search by name
  // still reaches it through its parent.
  EXPECT_EQ(scene_.moveableInstances.size(), 1u);
  EXPECT_EQ(wheel->flags & Instance::kInMoveableList, 0u);
  EXPECT_EQ(FindInstance(scene_, "WHEEL"), wheel);
  DetachInstance(*car, *wheel, false);
  EXPECT_EQ(scene_.moveableInstances.back(), wheel);
  EXPECT_NE(wheel->flags & Instance::kInMoveableList, 0u);

  ShowInstance(*still, 0, 1, 0);
  std::int32_t shown = -1, rendered = -1;
  GetInstanceShown(*still, &shown, &rendered);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(rendered, 1);

  // A normal of length zero cannot define a plane: d is stored, but the flag for an own plane
  // stays clear.
  SetInstanceReflectPlane(*still, 0, 0, 0, 5);
  EXPECT_EQ(still->flags & Instance::kOwnPlane, 0u);
  EXPECT_EQ(still->reflectPlane.d, 5.0f);
  // The normal (0, 3, 4) has length 5 and is normalised, so b becomes 3 / 5 = 0.6.
  SetInstanceReflectPlane(*still, 0, 3, 4, 1);
  EXPECT_FLOAT_EQ(still->reflectPlane.b, 0.6f);
  EXPECT_NE(still->flags & Instance::kOwnPlane, 0u);
}

TEST_F(InstancesTest, HierarchySphereCullingAndScrolledCoordinates) {
  Instance* car = Make("car", kCreateMoveable);
  Instance* wheel = Make("wheel", kCreateMoveable);
  AttachInstance(*car, *wheel);
  // Running the setup again after the attachment gives the car a sphere for its whole hierarchy,
  // which the culling below needs.
  InitInstance(*car, "car", nullptr, 0, 0);
  ASSERT_NE(car->flags & Instance::kHierarchySphere, 0u);
  struct Case {
    float x;
    bool visible;
    bool straddles;
  };
  for (const Case& c : {Case{-20.0f, true, false}, Case{10.2f, true, true}, Case{30.0f, false, false}}) {
    SCOPED_TRACE(c.x);
    View view;
    view.sphereRadius = 1e6f;
    // Planes with a zero normal and d = -1e6 put every point far inside, so only plane 2 can
    // decide the result.
    for (Plane& plane : view.worldPlanes) plane = {0, 0, 0, -1e6f};
    view.worldPlanes[2] = {1, 0, 0, -10};  // outside where x > 10
    // Cleared on each pass, so that a straddle found for an earlier position cannot pass for this
    // one's. At x = 10.2 the centre is 0.2 outside the plane, but the sphere still reaches back
    // across it.
    car->flags &= ~Instance::kStraddle;
    SetInstancePosition(*car, c.x, 0, 0);
    RefreshInstanceMatrix(*car, &view);
    EXPECT_EQ(CullInstance(*car, view, nullptr), c.visible);
    EXPECT_EQ((car->flags & Instance::kStraddle) != 0, c.straddles);
  }

  MeshSection& section = car->meshes[0]->sections[0];
  ScrollInstanceTexCoords(*car, nullptr, 1, 0.25f, -0.5f);
  float uv[2];
  // The texture coordinates start 40 bytes into the vertex; they are copied out because the
  // section hands out its vertices as bytes.
  std::memcpy(uv, section.VertexBytes(2) + 40, sizeof uv);
  EXPECT_EQ(uv[0], 0.25f);
  EXPECT_EQ(uv[1], -0.5f);
  EXPECT_NE(section.flags & MeshSection::kVertexDataChanged, 0u);
}

}  // namespace
