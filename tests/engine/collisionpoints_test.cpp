// Collision points against collision-target meshes: contacts, callbacks and
// the cases that give nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "enginecontentfixture.h"
#include "engine/collision/collisionpoints.h"
#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "engine/meshes/meshops.h"
#include "engine/scenefiles/scenefile.h"

namespace {

struct Calls {
  int actor = 0;
  int response = 0;
  CollisionContact last;
};

void OnActor(CollisionContact& event) {
  auto* calls = static_cast<Calls*>(event.context);
  ++calls->actor;
  calls->last = event;
}

void OnResponse(CollisionContact& event) { ++static_cast<Calls*>(event.context)->response; }

class CollisionPointsTest : public EngineContentTest {
 protected:
  void SetUp() override {
    EngineContentTest::SetUp();
    RegisterActor("VEHICLE", OnActor, &calls_);
    RegisterResponse("TIMING", OnResponse, &calls_);
    // A wall: a 10 x 10 square in the plane z = 0 facing +z.
    WriteBytes("wall.kvm", TriangleMesh({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {0, 2, 1, 0, 3, 2}).Build());
    WriteBytes("car.kvm", UnitTriangle("CARPAINT").Build());
    MakeFile("world.scn",
             "INSTANCE=Car\n{\nMOVEABLE=TRUE\nACTOR=VEHICLE\nMESHFILE=car.kvm\n}\n"
             "INSTANCE=Wall\n{\nRESPONSE=(VEHICLE, TIMING)\nMESHFILE=wall.kvm COLLTARGET=TRUE\n}\n");
    ASSERT_EQ(LoadScene(nullptr, &scene_, "world.scn", 0), 0) << LastErrorText();
    car_ = FindInstance(*scene_, "CAR");
    wall_ = FindInstance(*scene_, "WALL");
  }

  // One segment of the car (in its frame, the car at the origin) tested
  // against the wall; the number of contacts.
  int Test(Vector3 start, Vector3 end) {
    const float segment[8] = {start.x, start.y, start.z, end.x, end.y, end.z, 0, 0};
    SetInstanceCollisionPoints(*car_, segment, 1);
    TestInstanceCollision(*car_, *wall_, kTestFaces);
    return car_->collision->contactCount;
  }

  Calls calls_;
  Scene* scene_ = nullptr;
  Instance* car_ = nullptr;
  Instance* wall_ = nullptr;
};

TEST_F(CollisionPointsTest, FrontToBackCrossingRecordsTheContact) {
  SetInstancePosition(*car_, 2.0f, 3.0f, 0.0f);
  ASSERT_EQ(Test({1, 1, 2}, {1, 1, -1}), 1);
  CollisionContact contact;
  ASSERT_EQ(GetInstanceCollisionPoint(*car_, 0, contact), 1);
  EXPECT_EQ(contact.instance, car_);
  EXPECT_EQ(contact.other, wall_);
  EXPECT_EQ(contact.mesh, wall_->meshes[0].get());
  EXPECT_EQ(contact.face, &wall_->meshes[0]->faces[1]);  // (3, 4) lies in the second triangle
  EXPECT_STREQ(contact.material->name, "STONE");
  EXPECT_FLOAT_EQ(contact.point.x, 3.0f);
  EXPECT_FLOAT_EQ(contact.point.y, 4.0f);
  EXPECT_FLOAT_EQ(contact.point.z, 0.0f);
  EXPECT_FLOAT_EQ(contact.normal.z, 1.0f);
  EXPECT_FLOAT_EQ(contact.depth, 1.0f);
  EXPECT_EQ(calls_.response, 1);
  EXPECT_EQ(calls_.actor, 1);
  EXPECT_EQ(calls_.last.other, wall_);

  ClearInstanceCollisionPoint(*car_, kAllCollisionPoints);
  EXPECT_EQ(GetInstanceCollisionPoint(*car_, 0, contact), 0);
  EXPECT_EQ(GetInstanceCollisionPoint(*car_, 1, contact), 0);
  EXPECT_EQ(LastErrorText(), "Invalid collision point index in instance CAR");
}

TEST_F(CollisionPointsTest, SegmentsThatGiveNothing) {
  struct Case {
    const char* name;
    Vector3 start;
    Vector3 end;
  };
  const Case cases[] = {
      {"back to front", {5, 2, -1}, {5, 2, 1}},
      {"starts on the plane", {5, 2, 0}, {5, 2, -1}},
      {"parallel to the face", {1, 1, 0}, {8, 8, 0}},
      {"outside the triangles", {12, 5, 1}, {12, 5, -1}},
      {"past the sphere", {500, 500, 1}, {500, 500, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Test(c.start, c.end), 0);
    CollisionContact contact;
    EXPECT_EQ(GetInstanceCollisionPoint(*car_, 0, contact), 0);
  }
  EXPECT_EQ(calls_.actor + calls_.response, 0);
}

TEST_F(CollisionPointsTest, HiddenTargetsEdgesAndMovingTargets) {
  HideInstance(*wall_);
  EXPECT_EQ(Test({1, 1, 2}, {1, 1, -1}), 0);
  EXPECT_FLOAT_EQ(car_->collision->points[0].worldEnd.z, -1.0f);  // still brought up to date
  UnhideInstance(*wall_);
  EXPECT_EQ(Test({5, 5, 1}, {5, 5, -1}), 2);  // on the shared edge: inside both triangles

  // A moving target is taken through its matrix: lifted by 10, the old
  // crossing misses and one 10 higher hits.
  wall_->flags |= Instance::kMoveable;
  SetInstancePosition(*wall_, 0, 0, 10);
  EXPECT_EQ(Test({1, 1, 2}, {1, 1, -1}), 0);
  EXPECT_EQ(Test({1, 2, 12}, {1, 2, 9}), 1);

  EXPECT_EQ(SetInstanceCollisionPoint(*wall_, nullptr, 0), -1);
  EXPECT_EQ(LastErrorText(), "No collision object in instance WALL");
  EXPECT_EQ(GetMeshCollisionKind(*wall_, 0), 1u);
  EXPECT_EQ(GetMeshCollisionKind(*wall_, 1), 0u);
}

TEST_F(CollisionPointsTest, AFixedWallWhoseFacesAreRecomputedIsTestedWhereItNowStands) {
  // Two 10 x 10 panels facing +z, at x 0..10 and 40..50, each of 50
  // triangles (enough for the faces to be filed by place).
  std::vector<Vector3> positions;
  std::vector<std::uint16_t> indices;
  for (const float left : {0.0f, 40.0f}) {
    const auto first = static_cast<std::uint16_t>(positions.size());
    for (int i = 0; i <= 5; ++i)
      for (int j = 0; j <= 5; ++j) positions.push_back({left + 2.0f * static_cast<float>(i), 2.0f * static_cast<float>(j), 0});
    const auto at = [first](int i, int j) { return static_cast<std::uint16_t>(first + 6 * i + j); };
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j)
        indices.insert(indices.end(), {at(i, j), at(i + 1, j + 1), at(i + 1, j), at(i, j), at(i, j + 1), at(i + 1, j + 1)});
  }
  WriteBytes("gap.kvm", TriangleMesh(positions, indices).Build());
  MakeFile("gap.scn", "INSTANCE=Gap\n{\nMESHFILE=gap.kvm COLLTARGET=TRUE\n}\n");
  Scene* scene = nullptr;
  ASSERT_EQ(LoadScene(nullptr, &scene, "gap.scn", 0), 0) << LastErrorText();
  wall_ = FindInstance(*scene, "GAP");
  // A crossing at x, inside one triangle (the car's points held close about it).
  const auto at = [&](float x) {
    SetInstancePosition(*car_, x, 0.0f, 0.0f);
    return Test({0, 1.6f, 2}, {0, 1.6f, -1});
  };
  ASSERT_EQ(at(3.3f), 1);
  ASSERT_EQ(at(23.3f), 0);
  // The first panel slides 20 along x into the gap and the face bounds are
  // worked out again: the faces must be looked for where they now stand.
  Mesh& mesh = *wall_->meshes[0];
  for (std::int32_t n = 0; n < 36; ++n) {
    Vector3 p;
    GetMeshVertexPosition(mesh, n, &p.x, &p.y, &p.z);
    p.x += 20.0f;
    SetMeshVertexPosition(mesh, n, &p.x, &p.y, &p.z);
  }
  ComputeMeshFaceBounds(mesh);
  ComputeMeshBounds(mesh, true);
  EXPECT_EQ(at(3.3f), 0);
  EXPECT_EQ(at(23.3f), 1);
  EXPECT_EQ(at(43.3f), 1);
}

}  // namespace
