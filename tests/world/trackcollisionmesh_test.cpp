// The track collision mesh built from a scene loaded through the engine:
// which instances count, merged corners, and the tree the cars collide with.
#include <gtest/gtest.h>

#include <cstring>

#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "world/collisionmesh/trackcollisionmesh.h"
#include "world/heightcache/heighttreeground.h"
#include "world/heighttree/heighttree.h"
#include "worldscenefixture.h"

namespace {

class TrackCollisionMeshTest : public WorldSceneTest {
 protected:
  void SetUp() override {
    WorldSceneTest::SetUp();
    // Two faces sharing the edge (1,0,0)-(0,0,1).
    WriteMesh("pair.kvm", {Facing({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), Facing({1, 0, 0}, {1, 0, 1}, {0, 0, 1})});
  }
};

TEST_F(TrackCollisionMeshTest, CollisionTargetsThatStayPutCountSaveTimingLinesAndPitDoors) {
  struct Case {
    const char* name;  // as the instance is called (the loader upper-cases; others are set afterwards)
    std::string keys;
    std::string instanceKeys;
    bool counts;
  };
  const Case cases[] = {
      {"PITWALL", "COLLTARGET=TRUE", "", true},
      {"PITWALL", "", "", false},
      {"PITWALL", "COLLTARGET=TRUE", "MOVEABLE=TRUE", false},
      {"XFINISH", "COLLTARGET=TRUE", "", false},
      {"xfinish", "COLLTARGET=TRUE", "", false},
      {"XPitIn", "COLLTARGET=TRUE", "", false},
      {"xsector2", "COLLTARGET=TRUE", "", false},
      {"XSECTOR3", "COLLTARGET=TRUE", "", true},
      {"PDOOR1", "COLLTARGET=TRUE", "", false},
      {"pdoor1", "COLLTARGET=TRUE", "", true},
      {"PITDOOR", "COLLTARGET=TRUE", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.keys + " " + c.instanceKeys);
    Scene* scene = Load("INSTANCE=Thing\n{\n  MESHFILE=pair.kvm " + c.keys + "\n  " + c.instanceKeys + "\n}\n");
    ASSERT_NE(scene, nullptr);
    Instance* thing = FindInstance(*scene, "THING");
    ASSERT_NE(thing, nullptr);
    std::strncpy(thing->name, c.name, Instance::kNameSize - 1);
    TrackCollisionMesh mesh;
    mesh.Build(*scene);
    EXPECT_EQ(mesh.HasTree(), c.counts);
    EXPECT_EQ(mesh.TriangleCount(), c.counts ? 2u : 0u);
    UnloadScene(nullptr, scene);
  }
}

TEST_F(TrackCollisionMeshTest, CornersAreStoredOncePerExactPosition) {
  // A second instance repeats the pair, and adds a face whose corner has
  // the x and z of (0,0,0) but another height.
  WriteMesh("raised.kvm", {Facing({0, 2, 0}, {-1, 0, 0}, {0, 0, -1})});
  Scene* scene = Load(InstanceBlock("A", "pair.kvm COLLTARGET=TRUE") + InstanceBlock("B", "pair.kvm COLLTARGET=TRUE") +
                      InstanceBlock("C", "raised.kvm COLLTARGET=TRUE"));
  ASSERT_NE(scene, nullptr);
  TrackCollisionMesh mesh;
  mesh.Build(*scene);
  ASSERT_EQ(mesh.TriangleCount(), 5u);
  // Four corners of the pair (the shared edge once), then (0,2,0), (-1,0,0)
  // and (0,0,-1).
  ASSERT_EQ(mesh.Vertices().size(), 7u);
  const std::vector<const Vector3d*>& corners = mesh.Corners();
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(corners[k], corners[k + 6]);  // B's faces use A's corners
  for (const Vector3d* corner : corners) {
    EXPECT_GE(corner, mesh.Vertices().data());
    EXPECT_LT(corner, mesh.Vertices().data() + mesh.Vertices().size());
  }
  EXPECT_EQ(*corners[12], Vector3d(0, 2, 0));
  EXPECT_EQ(mesh.Tree().TriangleCount(), 5);

  mesh.FreeTree();
  EXPECT_FALSE(mesh.HasTree());
  EXPECT_EQ(mesh.Vertices().size(), 7u);
  mesh.Free();
  EXPECT_TRUE(mesh.Vertices().empty());
  EXPECT_EQ(mesh.TriangleCount(), 0u);
}

TEST_F(TrackCollisionMeshTest, ASegmentThroughTheTrackMeetsTheTree) {
  WriteMesh("road.kvm", {Facing({-10, 0, -10}, {10, 0, -10}, {10, 0, 10}), Facing({-10, 0, -10}, {10, 0, 10}, {-10, 0, 10})});
  Scene* scene = Load(InstanceBlock("ROAD", "road.kvm COLLTARGET=TRUE"));
  ASSERT_NE(scene, nullptr);
  TrackCollisionMesh mesh;
  mesh.Build(*scene);
  ASSERT_TRUE(mesh.HasTree());

  BoundingPiece probe = BoundingPiece::Segment({2, 1, 3}, {2, -1, 3});
  BoundingTree car;
  car.Build(&probe);
  TreeContacts contacts;
  const Matrix3d identity = Matrix3d::Identity();
  BoundingTree::Overlap(contacts, car, {}, identity, mesh.Tree(), {}, identity);
  ASSERT_EQ(contacts.count, 1);
  EXPECT_NEAR(contacts.points[0].x, 2.0, 1e-9);
  EXPECT_NEAR(contacts.points[0].y, 0.0, 1e-9);
  EXPECT_NEAR(contacts.points[0].z, 3.0, 1e-9);

  // A scene without collision targets leaves no tree.
  TrackCollisionMesh empty;
  empty.Build(Scene{});
  EXPECT_FALSE(empty.HasTree());
}

TEST_F(TrackCollisionMeshTest, TheTerrainGroundBuildsItFromTheLoadedTrackAndFreesIt) {
  Scene* scene = Load(InstanceBlock("A", "pair.kvm COLLTARGET=TRUE"));
  ASSERT_NE(scene, nullptr);
  VidManService vidMan;
  LinkRegistration<VidManService> vidManLink{vidMan};
  HeightTree tree;
  TrackCollisionMesh mesh;
  HeightTreeGround ground(tree, &mesh);

  ground.BuildCollisionMesh();
  EXPECT_FALSE(mesh.HasTree());  // no track loaded as far as the video manager knows
  vidMan.sceneLoaded = true;
  ground.BuildCollisionMesh();
  EXPECT_TRUE(mesh.HasTree());
  EXPECT_EQ(mesh.TriangleCount(), 2u);
  ground.Free();
  EXPECT_FALSE(mesh.HasTree());
  EXPECT_TRUE(mesh.Vertices().empty());
}

}  // namespace
