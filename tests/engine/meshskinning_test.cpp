// Vertices carried by several bones: a vertex takes its bones' poses blended
// by its weights, through a mesh file and an animation file as the loader
// reads them, and weights that name no bone or do not add up are mended.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "enginecontentfixture.h"
#include "engine/animation/animationdata.h"
#include "engine/animation/animfile.h"
#include "engine/animation/keyframeanimation.h"
#include "engine/animation/meshskinning.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"

namespace {

// Translation sits in the fourth row, so a point is treated as a row multiplied from the left: (1,
// 1, 1) through Moved(2, 0, 0) becomes (3, 1, 1).
Matrix4 Moved(float x, float y, float z) {
  Matrix4 m = Matrix4::Identity();
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

// A quarter turn about z: x goes to y.
Matrix4 QuarterTurn() {
  // Row 0 is where the x axis lands, here (0, 1, 0), and row 1 is where y lands, (-1, 0, 0).
  // Writing these as columns would turn the other way.
  Matrix4 m = Matrix4::Identity();
  m.m[0][0] = 0.0f;
  m.m[0][1] = 1.0f;
  m.m[1][0] = -1.0f;
  m.m[1][1] = 0.0f;
  return m;
}

// Compares within 1e-5 because weights are divided by their sum, which rarely gives exact floats.
void ExpectNear(const Vector3& got, const Vector3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST(MeshSkinningTest, AVertexTakesItsBonesPosesByItsWeights) {
  // Bone 0 carries the rest point (1, 1, 1) to (3, 1, 1), bone 1 to (1, 5, 1).
  const Matrix4 right = Moved(2, 0, 0);
  // The two poses move along different axes, so a share given to the wrong bone shows up in the
  // wrong coordinate.
  const Matrix4 up = Moved(0, 4, 0);
  // The position in this list is the bone number that a vertex's indices refer to. The list holds
  // pointers, so both matrices must outlive it.
  const std::vector<const Matrix4*> poses = {&right, &up};
  struct Case {
    const char* what;
    VertexBones bones;
    bool moved;
    Vector3 position;
  };
  // Braces hold the four bone indices, then the four weights. Weights count relative to the sum of
  // those kept: 10 and 30 give 0.25 and 0.75, so (1, 1, 1) moves by 0.25 * (2, 0, 0) + 0.75 * (0,
  // 4, 0) to (1.5, 4, 1). When bone 7 is dropped, the remaining 55 on bone 0 counts as the whole,
  // giving (3, 1, 1).
  const Case cases[] = {
      {"all on the first bone", {{0, 1, 0, 0}, {255, 0, 0, 0}}, true, {3, 1, 1}},
      {"all on the second bone", {{0, 1, 0, 0}, {0, 255, 0, 0}}, true, {1, 5, 1}},
      {"half on each: halfway between the poses", {{0, 1, 0, 0}, {100, 100, 0, 0}}, true, {2, 3, 1}},
      {"weights adding up to less than 255 are scaled", {{0, 1, 0, 0}, {10, 30, 0, 0}}, true, {1.5f, 4, 1}},
      {"the weights spread over all four places", {{1, 0, 1, 0}, {50, 100, 50, 0}}, true, {2, 3, 1}},
      {"the same bone in two places", {{0, 0, 0, 0}, {100, 100, 0, 0}}, true, {3, 1, 1}},
      {"no weight at all: the first bone alone", {{1, 0, 0, 0}, {0, 0, 0, 0}}, true, {1, 5, 1}},
      {"a weight naming a missing bone is dropped", {{7, 0, 0, 0}, {200, 55, 0, 0}}, true, {3, 1, 1}},
      {"only missing bones: the vertex rests", {{7, 9, 0, 0}, {200, 55, 0, 0}}, false, {1, 1, 1}},
      {"no weight and a missing first bone: the vertex rests", {{2, 0, 0, 0}, {0, 0, 0, 0}}, false, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both outputs start at the rest values, so the rows that return false pass whether
    // BlendVertex writes the rest pose or leaves the outputs alone.
    Vector3 position{1, 1, 1};
    Vector3 normal{0, 0, 1};
    EXPECT_EQ(BlendVertex({1, 1, 1}, {0, 0, 1}, c.bones, poses, position, normal), c.moved);
    ExpectNear(position, c.position);
    // The poses only translate, and a translation must not reach a normal.
    ExpectNear(normal, {0, 0, 1});
  }
}

TEST(MeshSkinningTest, ABlendedNormalTurnsPartWayAndKeepsItsLength) {
  const Matrix4 still = Matrix4::Identity();
  const Matrix4 turned = QuarterTurn();
  const std::vector<const Matrix4*> poses = {&still, &turned};
  Vector3 position;
  Vector3 normal;
  // The normal goes in with length 2. Halfway between (2, 0, 0) and (0, 2, 0) is (1, 1, 0), whose
  // length is only the root of 2, so it has to be stretched back to 2, giving the root of 2 in
  // both x and y. The position is not stretched.
  ASSERT_TRUE(BlendVertex({1, 0, 0}, {2, 0, 0}, {{0, 1, 0, 0}, {60, 60, 0, 0}}, poses, position, normal));
  ExpectNear(position, {0.5f, 0.5f, 0});  // the chord's middle between the two turned points
  const float half = std::sqrt(2.0f);
  ExpectNear(normal, {half, half, 0});
}

// A mesh file of three 128-byte vertices, each with its bones and weights,
// and two bones (tracks 0 and 1), with an animation beside it that moves
// bone 0 by (2, 0, 0) and bone 1 by (0, 4, 0) over its one second (three
// evenly spaced keys).
class SkinnedMeshTest : public EngineContentTest {
 protected:
  static constexpr std::size_t kStride = 128;

  void TearDown() override {
    // The loop ends only because ReleaseInstance takes the instance out of its list. Both lists
    // are emptied before the base fixture tears down what the instances may still rely on.
    for (std::vector<Instance*>* list : {&scene_.moveableInstances, &scene_.staticInstances})
      while (!list->empty()) ReleaseInstance(*list->back());
    EngineContentTest::TearDown();
  }

  // Writes position and normal as six floats at the start of vertex n, then the bone indices and
  // weights at their fixed offsets. The other bytes keep what the buffer held, and the buffer must
  // already have room for n + 1 strides.
  static void PutVertex(std::vector<std::uint8_t>& vertices, std::size_t n, const Vector3& p, const VertexBones& b) {
    std::uint8_t* at = vertices.data() + n * kStride;
    const float values[6] = {p.x, p.y, p.z, 0.0f, 0.0f, 1.0f};
    std::memcpy(at, values, sizeof values);
    std::memcpy(at + kBoneIndicesAt, b.indices.data(), b.indices.size());
    std::memcpy(at + kBoneWeightsAt, b.weights.data(), b.weights.size());
  }

  // Builds one track per bone, with keys at 0, 0.5 and 1 second. The middle key of the second
  // track is 0.5 * (0, 4, 0) = (0, 2, 0), so the motion is linear and values between keys are easy
  // to predict.
  static AnimationData Slide() {
    AnimationData data;
    data.SetName("SLIDE");
    data.flags = AnimationData::kHoldsTracks;
    data.duration = 1.0f;
    data.frameCount = 3;
    const Vector3 ends[2] = {{2, 0, 0}, {0, 4, 0}};
    for (const Vector3& end : ends) {
      AnimationTrack& track = data.tracks.emplace_back();
      for (int k = 0; k < 3; ++k) {
        AnimationKey key;
        key.time = 0.5f * static_cast<float>(k);
        key.position = end * (0.5f * static_cast<float>(k));
        key.rotation = {0.0f, 0.0f, 0.0f, 1.0f};
        track.keys.push_back(key);
      }
    }
    return data;
  }

  // Writes both files first and creates the instance afterwards, since the loader reads them from
  // the content directory. The returned mesh belongs to the instance, which lives until TearDown.
  Mesh& LoadSkinned() {
    KvmWriter writer;
    writer.AddMaterial(KvmWriter::PlainMaterial("STONE", "stone.tga"));
    KvmWriter::Section section;
    section.vertexCount = 3;
    // Resizing fills the bytes with zero, so fields PutVertex does not set are defined.
    section.vertices.resize(3 * kStride);
    PutVertex(section.vertices, 0, {0, 0, 0}, {{0, 1, 0, 0}, {255, 0, 0, 0}});
    PutVertex(section.vertices, 1, {1, 0, 0}, {{0, 1, 0, 0}, {0, 255, 0, 0}});
    PutVertex(section.vertices, 2, {0, 1, 0}, {{0, 1, 0, 0}, {40, 40, 0, 0}});
    section.indices = {0, 2, 1};
    writer.AddFacesFor(writer.AddSection(section));
    writer.FitBounds();
    // Bones are added in track order, so bone 0 follows track 0 and bone 1 follows track 1.
    for (std::uint8_t track : {0, 1}) {
      AnimationBone bone;
      bone.trackIndex = track;
      writer.AddBone(WriteBoneRecord(bone));
    }
    // Only the mesh file is named when the instance is created. The animation is found through the
    // shared base name SKIN.
    WriteBytes("SKIN.KVM", writer.Build());
    const AnimationData slide = Slide();
    WriteBytes("SKIN.ANM", WriteAnimationFile({&slide}));
    Instance* instance = nullptr;
    EXPECT_EQ(CreateInstance(&scene_, &instance, "SKIN", "SKIN.KVM", 0, kCreateMoveable), 0) << LastErrorText();
    return *instance->meshes.front();
  }

  Scene scene_;
};

TEST_F(SkinnedMeshTest, EachVertexFollowsItsOwnBonesAndAHalfWeightedOneLiesBetween) {
  Mesh& mesh = LoadSkinned();
  ASSERT_EQ(mesh.bones.size(), 2u);
  KeyframeAnimation* slide = FindAnimation(mesh, "SLIDE");
  ASSERT_NE(slide, nullptr);
  const MeshSection& section = mesh.sections.front();
  ASSERT_EQ(section.Stride(), 128);
  struct Moment {
    float time;
    Vector3 first, second, third;
  };
  // At 0.25 seconds the bones have moved (0.5, 0, 0) and (0, 1, 0). The third vertex takes half of
  // both, (0.25, 0.5, 0), added to its rest point (0, 1, 0). Going back from 1.0 to 0.25 exposes
  // any skinning that builds on the previous result.
  const Moment moments[] = {
      {0.0f, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {1.0f, {2, 0, 0}, {1, 4, 0}, {1, 3, 0}},
      {0.25f, {0.5f, 0, 0}, {1, 1, 0}, {0.25f, 1.5f, 0}},  // again from the rest, not from the last pose
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.time);
    // Setting the time must skin the section at once, because the positions are read straight
    // afterwards with no draw or update between.
    SetAnimationTime(slide, m.time);
    ExpectNear(section.Position(0), m.first);
    ExpectNear(section.Position(1), m.second);
    ExpectNear(section.Position(2), m.third);
  }
}

}  // namespace
