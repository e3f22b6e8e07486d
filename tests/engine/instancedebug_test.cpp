// Debug drawing of an instance on the null device: what the engine hands the
// device for a mesh (its skeleton as bound and as posed, collision segments,
// box corners, a colour from the name), and the lines that reach the device's
// world buffer: a bone's box and axes where the posed bone stands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "enginecontentfixture.h"
#include "engine/animation/animationbone.h"
#include "engine/animation/animationdata.h"
#include "engine/animation/animfile.h"
#include "engine/animation/keyframeanimation.h"
#include "engine/collision/collisionpoints.h"
#include "engine/instances/instance.h"
#include "engine/instances/instancedebug.h"
#include "engine/instances/instanceops.h"
#include "engine/instances/instancepose.h"
#include "gfxdevice/meshdebugsubject.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

constexpr float kQuarterTurn = 1.5707964f;
const Vector3 kShoulder{0.0f, 1.0f, 0.0f};
const Vector3 kElbow{1.0f, 1.0f, 0.0f};

Vector3 Row(const Matrix4& m, int row) { return {m.m[row][0], m.m[row][1], m.m[row][2]}; }

void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

// Two keys: straight, then a quarter turn about z.
AnimationData Turn() {
  AnimationData data;
  data.SetName("TURN");
  data.flags = AnimationData::kHoldsTracks;
  data.duration = 1.0f;
  data.frameCount = 2;
  data.tracks.resize(1);
  for (int k = 0; k < 2; ++k) {
    AnimationKey key;
    key.time = 0.5f * static_cast<float>(k);
    const float half = 0.5f * kQuarterTurn * static_cast<float>(k);
    key.rotation = {0.0f, 0.0f, std::sin(half), std::cos(half)};
    data.tracks[0].keys.push_back(key);
  }
  return data;
}

class InstanceDebugTest : public EngineContentTest {
 protected:
  void SetUp() override {
    EngineContentTest::SetUp();
    // The default buffers the GL device makes at its start.
    vornGraphicsDevice& device = CurrentGraphicsDevice();
    ASSERT_EQ(device.CreateVertexBuffer(&device.worldVertices, 1024, VertexBuffer::kWorldVertices, 14), 0);
    ASSERT_EQ(device.CreateIndexBuffer(&device.boxIndices, 24, 2), 0);
    // An arm turning about its shoulder: one bone that moves the shoulder to
    // the origin (A) and back (B).
    KvmWriter writer = UnitTriangle();
    AnimationBone bone;
    bone.trackIndex = 0;
    bone.matrixA.flags = 0;
    bone.matrixA.m.m[3][1] = -kShoulder.y;
    bone.matrixB.flags = 0;
    bone.matrixB.m.m[3][1] = kShoulder.y;
    writer.AddBone(WriteBoneRecord(bone));
    WriteBytes("ARM.KVM", writer.Build());
    const AnimationData turn = Turn();
    WriteBytes("ARM.ANM", WriteAnimationFile({&turn}));
    WriteBytes("BLOCK.KVM", UnitTriangle().Build());
    // A limb: the shoulder's bone on track 0, the elbow's hanging from it
    // with no track of its own, and a bone naming a later bone as its parent.
    KvmWriter limb = UnitTriangle();
    limb.AddBone(WriteBoneRecord(bone));
    AnimationBone elbow;
    elbow.parent = 0;
    elbow.matrixA.flags = 0;
    elbow.matrixA.m.m[3][0] = -kElbow.x;
    elbow.matrixA.m.m[3][1] = -kElbow.y;
    elbow.matrixB.flags = 0;
    elbow.matrixB.m.m[3][0] = kElbow.x;
    elbow.matrixB.m.m[3][1] = kElbow.y;
    limb.AddBone(WriteBoneRecord(elbow));
    AnimationBone forward;
    forward.parent = 5;
    limb.AddBone(WriteBoneRecord(forward));
    WriteBytes("LIMB.KVM", limb.Build());
    WriteBytes("LIMB.ANM", WriteAnimationFile({&turn}));
  }
  void TearDown() override {
    for (std::vector<Instance*>* list : {&scene_.moveableInstances, &scene_.staticInstances})
      while (!list->empty()) ReleaseInstance(*list->back());
    vornGraphicsDevice& device = CurrentGraphicsDevice();
    device.ReleaseVertexBuffer(device.worldVertices, 0);
    device.ReleaseIndexBuffer(device.boxIndices);
    device.worldVertices = nullptr;
    device.boxIndices = nullptr;
    EngineContentTest::TearDown();
  }
  Instance* Made(const char* name, const char* file) {
    Instance* instance = nullptr;
    EXPECT_EQ(CreateInstance(&scene_, &instance, name, file, 0, kCreateMoveable), 0) << LastErrorText();
    if (instance == nullptr) return nullptr;
    SetInstancePosition(*instance, 10.0f, 0.0f, 0.0f);
    RefreshInstanceMatrix(*instance, nullptr);
    return instance;
  }
  // Vertex n of the device's world buffer as last written.
  static Vector3 WorldVertex(int n) {
    const VertexBuffer* buffer = CurrentGraphicsDevice().worldVertices;
    const VertexStream& stream = buffer->streams[VertexBuffer::SlotOf(buffer->kinds)];
    float p[3];
    std::memcpy(p, stream.memory.data() + n * 64, sizeof p);
    return {p[0], p[1], p[2]};
  }

  Scene scene_;
};

TEST_F(InstanceDebugTest, TheSubjectCarriesTheBonesAsPosedTheSegmentsAndTheBox) {
  Instance* arm = Made("ARM", "ARM.KVM");
  ASSERT_NE(arm, nullptr);
  const float segment[8] = {0, 0, 0, 0, 0, 1, 0, 0};
  ASSERT_EQ(SetInstanceCollisionPoints(*arm, segment, 1), 0);
  Mesh& mesh = *arm->meshes.front();
  ASSERT_EQ(mesh.bones.size(), 1u);

  MeshDebugSubject subject;
  FillMeshDebugSubject(*arm, mesh, MeshDebugSubject::kSkeleton, subject);
  EXPECT_EQ(subject.debugFlags, MeshDebugSubject::kSkeleton);
  EXPECT_NE(subject.instanceFlags & MeshDebugSubject::kAnimatedSkeleton, 0u);
  EXPECT_NE(subject.instanceFlags & MeshDebugSubject::kUsesWorldMatrix, 0u);
  EXPECT_EQ(subject.worldMatrix, &arm->worldMatrix);
  // In the instance's own frame: the segment as set, the bone at the
  // shoulder with its axes as bound.
  ASSERT_EQ(subject.collisionSegments.size(), 1u);
  ExpectNear(subject.collisionSegments[0].end, {0, 0, 1}, "segment");
  ASSERT_EQ(subject.bones.size(), 1u);
  EXPECT_EQ(subject.bones[0].parent, -1);
  ExpectNear(Row(subject.bones[0].frame, 3), kShoulder, "bound origin");
  ExpectNear(Row(subject.bones[0].frame, 0), {1, 0, 0}, "bound x axis");
  // The box in world space, moved with the instance.
  ExpectNear(subject.boxCorners[3], mesh.box[3] + Vector3{10, 0, 0}, "box");

  // Posed a quarter turn: the bone stays at the shoulder, its axes turned,
  // and the box is the animated one.
  SetAnimationTime(FindAnimation(mesh, "TURN"), 0.75f);
  FillMeshDebugSubject(*arm, mesh, MeshDebugSubject::kSkeleton, subject);
  ExpectNear(Row(subject.bones[0].frame, 3), kShoulder, "posed origin");
  const Vector3 x = Row(subject.bones[0].frame, 0);
  EXPECT_NEAR(std::fabs(x.y), 1.0f, 1e-5f);
  EXPECT_NEAR(x.x, 0.0f, 1e-5f);
  ExpectNear(subject.boxCorners[5], mesh.animatedBox[5] + Vector3{10, 0, 0}, "animated box");

  // The colour comes from the name: the same for another instance of that
  // name, another for another name; a mesh without bones has no skeleton.
  Instance* block = Made("BLOCK", "BLOCK.KVM");
  ASSERT_NE(block, nullptr);
  MeshDebugSubject other;
  FillMeshDebugSubject(*block, *block->meshes.front(), MeshDebugSubject::kSkeleton, other);
  EXPECT_NE(other.identity, subject.identity);
  EXPECT_EQ(other.instanceFlags & MeshDebugSubject::kAnimatedSkeleton, 0u);
  EXPECT_TRUE(other.bones.empty());
  Instance* twin = Made("ARM", "ARM.KVM");
  ASSERT_NE(twin, nullptr);
  FillMeshDebugSubject(*twin, *twin->meshes.front(), 0, other);
  EXPECT_EQ(other.identity, subject.identity);
}

TEST_F(InstanceDebugTest, TheSkeletonIsDrawnAsABoxAndThreeAxesWhereTheBoneStands) {
  Instance* arm = Made("ARM", "ARM.KVM");
  Instance* block = Made("BLOCK", "BLOCK.KVM");
  ASSERT_NE(arm, nullptr);
  ASSERT_NE(block, nullptr);
  SetAnimationTime(FindAnimation(*arm->meshes.front(), "TURN"), 0.75f);
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  struct Case {
    const char* what;
    Instance* instance;
    std::uint32_t flags;
    std::vector<std::int32_t> batches;
  };
  const Case cases[] = {
      {"no drawing asked", arm, 0, {}},
      {"skeleton: the bone's box, then its axes", arm, MeshDebugSubject::kSkeleton, {12, 3}},
      {"skeleton and box", arm, MeshDebugSubject::kSkeleton | MeshDebugSubject::kBoundingBox, {12, 3, 12}},
      {"no bones, no skeleton", block, MeshDebugSubject::kSkeleton, {}},
  };
  for (const Case& c : cases) {
    device.lineBatches.clear();
    DrawInstanceDebug(*c.instance, c.flags, 0.5f);
    EXPECT_EQ(device.lineBatches, c.batches) << c.what;
  }
  // The axes run from the shoulder in the world, 2 cm long, the bone's x
  // axis turned up or down.
  device.lineBatches.clear();
  DrawInstanceDebug(*arm, MeshDebugSubject::kSkeleton, 0.5f);
  const Vector3 shoulder = kShoulder + Vector3{10, 0, 0};
  ExpectNear(WorldVertex(0), shoulder, "x axis from");
  EXPECT_NEAR(std::fabs(WorldVertex(1).y - shoulder.y), 0.02f, 1e-5f);
  EXPECT_NEAR(WorldVertex(1).x, shoulder.x, 1e-5f);
}

// A bone hanging from another is carried by its parent's pose, and its link
// is drawn from the parent; a link to a later bone is dropped at the load.
TEST_F(InstanceDebugTest, AnElbowFollowsTheShoulderItHangsFromAndItsLinkIsDrawn) {
  Instance* limb = Made("LIMB", "LIMB.KVM");
  ASSERT_NE(limb, nullptr);
  Mesh& mesh = *limb->meshes.front();
  ASSERT_EQ(mesh.bones.size(), 3u);
  EXPECT_EQ(mesh.bones[0].parent, AnimationBone::kNoParent);
  EXPECT_EQ(mesh.bones[1].parent, 0);
  EXPECT_EQ(mesh.bones[2].parent, AnimationBone::kNoParent);

  MeshDebugSubject subject;
  FillMeshDebugSubject(*limb, mesh, MeshDebugSubject::kSkeleton, subject);
  ASSERT_EQ(subject.bones.size(), 3u);
  EXPECT_EQ(subject.bones[1].parent, 0);
  EXPECT_EQ(subject.bones[2].parent, -1);
  ExpectNear(Row(subject.bones[1].frame, 3), kElbow, "bound elbow");

  // A quarter turn at the shoulder swings the elbow round it, a metre away,
  // its axes turned alike (the elbow, with no track, keeps its rest pose
  // under its parent's).
  SetAnimationTime(FindAnimation(mesh, "TURN"), 0.75f);
  FillMeshDebugSubject(*limb, mesh, MeshDebugSubject::kSkeleton, subject);
  ExpectNear(Row(subject.bones[0].frame, 3), kShoulder, "shoulder stays");
  const Vector3 elbow = Row(subject.bones[1].frame, 3);
  EXPECT_NEAR(elbow.x, kShoulder.x, 1e-5f);
  EXPECT_NEAR(std::fabs(elbow.y - kShoulder.y), 1.0f, 1e-5f);
  ExpectNear(Row(subject.bones[1].frame, 0), Row(subject.bones[0].frame, 0), "elbow's x axis");

  // Three boxes, then each bone's three axes and the one link.
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  device.lineBatches.clear();
  DrawInstanceDebug(*limb, MeshDebugSubject::kSkeleton, 0.5f);
  EXPECT_EQ(device.lineBatches, (std::vector<std::int32_t>{12, 12, 12, 10}));
  // The link follows the elbow's axes: from the shoulder to the elbow in
  // the world.
  const Vector3 world{10, 0, 0};
  ExpectNear(WorldVertex(12), kShoulder + world, "link from");
  ExpectNear(WorldVertex(13), elbow + world, "link to");
}

}  // namespace
