// Animation files: what the writer makes reads back equal; damaged files are
// refused whole; a mesh file with an animation file beside it loads with a
// player for each animation, and without one when the file is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "enginecontentfixture.h"
#include "engine/animation/animationdata.h"
#include "engine/animation/animfile.h"
#include "engine/animation/animfileformat.h"
#include "engine/animation/keyframeanimation.h"
#include "engine/animation/meshanimations.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/meshes/meshfile.h"

namespace {

// Builds keys 0.25 s apart whose values can be told apart: x of the position is the track number
// and y the key number. With 4 frames the keys stand at 0, 0.25, 0.5 and 0.75 s and the duration
// is 1.0 s, one step past the last key. Quarters are exact in a float, so times can be compared
// without a tolerance.
AnimationData Swing(const char* name, std::int32_t frames, std::int32_t tracks) {
  AnimationData data;
  data.SetName(name);
  data.flags = AnimationData::kHoldsTracks;
  data.duration = 0.25f * static_cast<float>(frames);
  data.frameCount = frames;
  data.tracks.resize(static_cast<std::size_t>(tracks));
  for (std::int32_t t = 0; t < tracks; ++t) {
    for (std::int32_t k = 0; k < frames; ++k) {
      AnimationKey key;
      key.time = 0.25f * static_cast<float>(k);
      key.position = {static_cast<float>(t), static_cast<float>(k), -1.5f};
      key.extra = {0.5f, 0.25f, 0.125f};
      // A unit quaternion about the y axis, since the squares of sine and cosine add up to 1.
      // Turning about y leaves heights alone, so the pose tests below can read a key's number
      // straight from a y value.
      key.rotation = {0.0f, std::sin(0.1f * static_cast<float>(k)), 0.0f, std::cos(0.1f * static_cast<float>(k))};
      data.tracks[static_cast<std::size_t>(t)].keys.push_back(key);
    }
  }
  return data;
}

// Compares floats exactly, because the values should come back from the file bit for bit.
void ExpectEqual(const AnimationData& read, const AnimationData& written) {
  EXPECT_STREQ(read.name, written.name);
  EXPECT_EQ(read.duration, written.duration);
  EXPECT_EQ(read.frameCount, written.frameCount);
  EXPECT_EQ(read.flags, AnimationData::kHoldsTracks);
  // The size checks are ASSERTs because the loops index both sides by the read sizes. A failed one
  // leaves only this helper; the calling test goes on.
  ASSERT_EQ(read.tracks.size(), written.tracks.size());
  for (std::size_t t = 0; t < read.tracks.size(); ++t) {
    ASSERT_EQ(read.tracks[t].keys.size(), written.tracks[t].keys.size());
    for (std::size_t k = 0; k < read.tracks[t].keys.size(); ++k) {
      const AnimationKey& a = read.tracks[t].keys[k];
      const AnimationKey& b = written.tracks[t].keys[k];
      EXPECT_EQ(a.time, b.time);
      EXPECT_EQ(a.position, b.position);
      EXPECT_EQ(a.extra, b.extra);
      EXPECT_EQ(a.rotation, b.rotation);
    }
  }
}

TEST(AnimationFileTest, WrittenAnimationsReadBackEqual) {
  const AnimationData wave = Swing("WAVE", 6, 3);
  // One frame and no tracks: an animation that has a length but not a single key must survive the
  // round trip too.
  const AnimationData hold = Swing("HOLD", 1, 0);
  const std::vector<std::uint8_t> bytes = WriteAnimationFile({&wave, &hold});
  std::vector<std::shared_ptr<AnimationData>> read;
  std::string fault;
  ASSERT_TRUE(ReadAnimationFile(bytes.data(), bytes.size(), read, fault)) << fault;
  ASSERT_EQ(read.size(), 2u);
  // The animations are expected back in the order in which they were given to the writer.
  ExpectEqual(*read[0], wave);
  ExpectEqual(*read[1], hold);
}

// Starts from one good file and breaks a single thing per case, so a refusal can be put down to
// that damage.
TEST(AnimationFileTest, DamagedFilesAreRefusedWhole) {
  const AnimationData wave = Swing("WAVE", 4, 2);
  const std::vector<std::uint8_t> good = WriteAnimationFile({&wave});
  // Offset of the first animation's record, directly behind the header. The cases below reach its
  // length at +20, its frame count at +24 and its track count at +28.
  constexpr std::size_t kRecord = sizeof(anm::Header);
  // The first key follows the record of the only animation.
  constexpr std::size_t kFirstKey = kRecord + sizeof(anm::AnimationRecord);
  // Overwrites as many bytes as the value's type has, which is why the cases spell out their
  // integer types. Copying with memcpy also works at offsets that are not aligned for the type.
  auto put = [](std::vector<std::uint8_t>& bytes, std::size_t at, auto value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
  };
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  const Case cases[] = {
      {"another magic", [&](auto& b) { b[0] = 'X'; }},
      {"another version", [&](auto& b) { put(b, 4, std::uint32_t{2}); }},
      {"more animations than bytes", [&](auto& b) { put(b, 8, std::uint32_t{2}); }},
      {"a huge animation count", [&](auto& b) { put(b, 8, std::uint32_t{0xFFFFFFFF}); }},
      {"no length", [&](auto& b) { put(b, kRecord + 20, 0.0f); }},
      {"a negative length", [&](auto& b) { put(b, kRecord + 20, -1.0f); }},
      {"an endless length", [&](auto& b) { put(b, kRecord + 20, std::numeric_limits<float>::infinity()); }},
      {"no frames", [&](auto& b) { put(b, kRecord + 24, std::int32_t{0}); }},
      {"negative frames", [&](auto& b) { put(b, kRecord + 24, std::int32_t{-3}); }},
      {"frames past the end", [&](auto& b) { put(b, kRecord + 24, std::int32_t{0x7FFFFFFF}); }},
      {"256 tracks", [&](auto& b) { put(b, kRecord + 28, std::int32_t{256}); }},
      {"negative tracks", [&](auto& b) { put(b, kRecord + 28, std::int32_t{-1}); }},
      {"a key that is no number", [&](auto& b) { put(b, kFirstKey + 8, std::numeric_limits<float>::quiet_NaN()); }},
      {"cut in a key", [&](auto& b) { b.erase(b.end() - 3, b.end()); }},
      {"bytes left over", [&](auto& b) { b.push_back(0); }},
      {"cut in the header", [&](auto& b) { b.erase(b.begin() + 7, b.end()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so damage does not add up.
    std::vector<std::uint8_t> bytes = good;
    c.damage(bytes);
    std::vector<std::shared_ptr<AnimationData>> read;
    std::string fault;
    EXPECT_FALSE(ReadAnimationFile(bytes.data(), bytes.size(), read, fault));
    // A refused file must hand out nothing, not even animations read before the fault was met, and
    // must give a reason.
    EXPECT_TRUE(read.empty());
    EXPECT_FALSE(fault.empty());
  }
}

class MeshAnimationsTest : public EngineContentTest {
 protected:
  // ARM.KVM: a triangle with two bones, the first on track 0.
  void WriteArm() {
    KvmWriter writer = UnitTriangle();
    AnimationBone moved;
    moved.trackIndex = 0;
    // A lift of 2 along y makes the matrix visible in the pose: at key 1 the height is 3 with it
    // and would be 1 without it.
    moved.matrixA.m.m[3][1] = 2.0f;
    writer.AddBone(WriteBoneRecord(moved));
    // A bone left at its defaults, which the first test expects to come back with no track.
    writer.AddBone(WriteBoneRecord(AnimationBone{}));
    WriteBytes("ARM.KVM", writer.Build());
  }

  // The instances go before the base class clears the material library and the working folder's
  // state. The inner loop ends only because ReleaseInstance takes the instance off its list.
  void TearDown() override {
    for (std::vector<Instance*>* list : {&scene_.moveableInstances, &scene_.staticInstances})
      while (!list->empty()) ReleaseInstance(*list->back());
    EngineContentTest::TearDown();
  }
  // Loading looks for the animation file beside the mesh, so a test must write that file before
  // calling this. On failure the result may be null, and callers check it before use.
  Instance* LoadArm() {
    Instance* instance = nullptr;
    EXPECT_EQ(CreateInstance(&scene_, &instance, "ARM", "ARM.KVM", 0, kCreateMoveable), 0) << LastErrorText();
    return instance;
  }
  Scene scene_;
};

TEST_F(MeshAnimationsTest, AMeshGetsAPlayerForEachAnimationBesideIt) {
  WriteArm();
  const AnimationData wave = Swing("WAVE", 5, 1);
  const AnimationData hold = Swing("HOLD", 2, 1);
  // Named in lower case while the mesh is ARM.KVM: the file must be found whatever the case.
  WriteBytes("arm.anm", WriteAnimationFile({&wave, &hold}));
  Instance* arm = LoadArm();
  ASSERT_NE(arm, nullptr);
  Mesh& mesh = *arm->meshes.front();
  ASSERT_EQ(mesh.bones.size(), 2u);
  EXPECT_EQ(mesh.bones[0].trackIndex, 0);
  EXPECT_EQ(mesh.bones[0].matrixA.m.m[3][1], 2.0f);
  EXPECT_EQ(mesh.bones[1].trackIndex, AnimationBone::kNoTrack);
  ASSERT_NE(mesh.animations, nullptr);
  ASSERT_EQ(mesh.animations->size(), 2u);
  KeyframeAnimation* player = FindAnimation(mesh, "HOLD");
  ASSERT_NE(player, nullptr);
  SetAnimationTime(player, 0.25f);  // key 1 of track 0: (0, 1, -1.5), lifted by A
  EXPECT_NEAR(player->bones[0].pose.m.m[3][1], 3.0f, 1e-5f);
  // One data entry in the scene for each of the two animations.
  EXPECT_EQ(arm->scene->animationData.size(), 2u);

  // A second file for the same mesh: its players join, read once.
  const AnimationData other = Swing("ARM", 3, 1);
  WriteBytes("OTHER.ANM", WriteAnimationFile({&other}));
  KeyframeAnimation* named = LoadMeshAnimation(mesh, "OTHER.ANM", "arm");
  ASSERT_NE(named, nullptr);
  // The same file and animation in other letter cases must give the same player, not a second one.
  EXPECT_EQ(LoadMeshAnimation(mesh, "other.anm", "ARM"), named);
  // An unknown animation in a known file and a missing file both give null, and neither may add a
  // player: the count stays at the two from ARM.ANM plus this one.
  EXPECT_EQ(LoadMeshAnimation(mesh, "OTHER.ANM", "LEG"), nullptr);
  EXPECT_EQ(LoadMeshAnimation(mesh, "MISSING.ANM", "ARM"), nullptr);
  EXPECT_EQ(mesh.animations->size(), 3u);
  EXPECT_EQ(arm->scene->animationData.size(), 3u);
}

TEST_F(MeshAnimationsTest, ARefusedOrMissingFileLeavesTheMeshWithoutPlayers) {
  WriteArm();
  Instance* arm = LoadArm();
  ASSERT_NE(arm, nullptr);
  EXPECT_EQ(arm->meshes.front()->animations, nullptr);
  // A missing animation file is no error: the last one stays the mesh's own.
  EXPECT_EQ(LastErrorText().find(".anm"), std::string::npos) << LastErrorText();

  const AnimationData wave = Swing("WAVE", 5, 1);
  std::vector<std::uint8_t> bytes = WriteAnimationFile({&wave});
  // One byte short, so the last key is incomplete and the whole file is refused; the mesh must
  // still load.
  bytes.resize(bytes.size() - 1);
  WriteBytes("ARM.anm", bytes);
  Instance* second = LoadArm();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->meshes.front()->animations, nullptr);
  EXPECT_FALSE(second->meshes.empty());
}

}  // namespace

namespace {

// The highest vertex of the mesh's first section.
float HighestVertex(const Mesh& mesh) {
  // Starts below any height used here; a section without vertices would return this value.
  float top = -1e9f;
  const MeshSection& section = mesh.sections.front();
  for (std::int32_t n = 0; n < section.vertexCount; ++n) top = std::max(top, section.Position(n).y);
  return top;
}

// Poses the mesh with one player and then the other. The second pose must start from the rest
// shape, not from the vertices the first one left behind.
TEST_F(MeshAnimationsTest, ASingleBoneMovesTheVerticesFromTheSameRestWhicheverPlayerPosesIt) {
  KvmWriter writer = UnitTriangle();  // its highest corner at y = 1
  AnimationBone bone;
  bone.trackIndex = 0;
  writer.AddBone(WriteBoneRecord(bone));
  WriteBytes("LIFT.KVM", writer.Build());
  const AnimationData low = Swing("LOW", 4, 1);    // key k lifts by k
  const AnimationData high = Swing("HIGH", 8, 1);
  WriteBytes("LIFT.ANM", WriteAnimationFile({&low, &high}));
  Instance* lift = nullptr;
  ASSERT_EQ(CreateInstance(&scene_, &lift, "LIFT", "LIFT.KVM", 0, kCreateMoveable), 0) << LastErrorText();
  Mesh& mesh = *lift->meshes.front();
  ASSERT_NE(mesh.animations, nullptr);
  // Set by hand so that the check below can see the pose clear it.
  mesh.flags |= Mesh::kDeviceDataCurrent;
  SetAnimationTime(FindAnimation(mesh, "HIGH"), 1.5f);  // key 6
  // The corner at rest height 1 plus key 6 gives 7.
  EXPECT_NEAR(HighestVertex(mesh), 7.0f, 1e-5f);
  EXPECT_EQ(mesh.flags & Mesh::kDeviceDataCurrent, 0u);  // given to the device again
  SetAnimationTime(FindAnimation(mesh, "LOW"), 0.5f);  // key 2
  // Rest height 1 plus key 2 gives 3; adding to the vertices already moved would give 9.
  EXPECT_NEAR(HighestVertex(mesh), 3.0f, 1e-5f);
}

}  // namespace
