// The bucket walk of the null device: the order of the buckets, their pass
// flags and depth settings, the grouping by shader and material, and the
// buckets left empty. A recording device notes what the walk does.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "foundation/engine/scenerecords.h"
#include "gfxdevice/renderstates.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// Runs the device's bucket walk and checks what it asks for, in which order and how often.
// RecordingDevice overrides the virtual calls the walk makes: buckets, shader passes and draws are
// noted and passed on to the base class, while the state setters are only noted. BucketTest builds
// sections, files them with FileSection, calls RenderScene and compares the notes with what is
// expected. RenderScene leaves the buckets empty, so sections have to be filed again before the
// next walk can draw them.
class RecordingDevice : public vornGraphicsDevice {
 public:
  void RenderBucket(Scene* scene, View* view, std::int32_t bucket, std::int32_t passFlags, bool clear) override {
    // Only a false clear adds " kept", so a plain "bucket 2 flags 1" in an expected list also
    // states that clear was true.
    log.push_back("bucket " + std::to_string(bucket) + " flags " + std::to_string(passFlags) +
                  (clear ? "" : " kept"));
    vornGraphicsDevice::RenderBucket(scene, view, bucket, passFlags, clear);
  }
  // Cull modes go to a list of their own, which leaves the log to bucket lines and depth settings;
  // tests can then compare neighbouring log entries.
  void SetRenderState(std::uint32_t state, std::uint32_t value) override {
    if (state == renderstate::kZEnable) log.push_back("z " + std::to_string(value));
    if (state == renderstate::kCullMode) cullModes.push_back(value);
  }
  void SetDepthWrite(bool on) override { log.push_back(on ? "write on" : "write off"); }
  void SetShaderPass(Shader* shader, std::int32_t pass, VertexProgram** vertex, PixelProgram** pixel) override {
    ++shaderChanges;
    vornGraphicsDevice::SetShaderPass(shader, pass, vertex, pixel);
  }
  // The base setter is not called, so the word has to be stored in renderStates by hand.
  void SetRenderFlags(std::uint32_t word, std::uint32_t, std::uint32_t) override {
    ++materialChanges;
    renderStates.lastWord = word;
  }
  void DrawSectionPrimitives(const DeviceSection& section) override {
    drawn.push_back(&section);
    vornGraphicsDevice::DrawSectionPrimitives(section);
  }
  std::vector<std::string> log;
  std::vector<std::uint32_t> cullModes;
  // Addresses, not copies: a section must outlive the checks made on this list.
  std::vector<const DeviceSection*> drawn;
  int shaderChanges = 0;
  int materialChanges = 0;
};

struct BucketTest : ::testing::Test {
  BucketTest() {
    shader = device.FindShader("L0NOLIGHTING");
    other = device.FindShader("L0SCREENT0");
    view.width = 320;
    view.height = 240;
  }
  // A section of the material in the bucket, drawn with the shader.
  DeviceSection& Section(Material& material, std::int32_t bucket, Shader* with = nullptr) {
    // Growing a deque at its end leaves references to its elements valid, so sections filed
    // earlier survive further calls.
    DeviceSection& section = sections.emplace_back();
    section.material = &material;
    section.shader = with != nullptr ? with : shader;
    // FileSection picks the bucket from this index.
    section.passIndex = bucket;
    section.primitiveType = 4;
    section.primitiveCount = 2;
    return section;
  }
  std::vector<std::string> BucketLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : device.log)
      if (line.rfind("bucket", 0) == 0) lines.push_back(line);
    return lines;
  }

  RecordingDevice device;
  Shader* shader = nullptr;
  Shader* other = nullptr;
  Scene scene;
  View view;
  std::deque<DeviceSection> sections;
};

// The mode's bits become pass flags: 2 gives flag 1 in all eight buckets, 4 gives flag 2 in
// buckets 0 to 4 only, and 1 gives none. Mode 6 is both, hence 3 up to bucket 4 and 1 from bucket
// 5 on.
TEST_F(BucketTest, WalksTheBucketsInOrderWithTheirPassFlags) {
  struct Case {
    std::int32_t mode;
    bool fillFiveAndThree;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {2, false, {"bucket 0 flags 1", "bucket 1 flags 1", "bucket 2 flags 1", "bucket 4 flags 1", "bucket 6 flags 1", "bucket 7 flags 1"}},
      {2, true, {"bucket 0 flags 1", "bucket 1 flags 1", "bucket 2 flags 1", "bucket 3 flags 1", "bucket 4 flags 1",
                 "bucket 5 flags 1", "bucket 6 flags 1", "bucket 7 flags 1"}},
      {1, true, {"bucket 0 flags 0", "bucket 1 flags 0", "bucket 2 flags 0", "bucket 3 flags 0", "bucket 4 flags 0",
                 "bucket 5 flags 0", "bucket 6 flags 0", "bucket 7 flags 0"}},
      {4, true, {"bucket 0 flags 2", "bucket 1 flags 2", "bucket 2 flags 2", "bucket 3 flags 2", "bucket 4 flags 2",
                 "bucket 5 flags 0", "bucket 6 flags 0", "bucket 7 flags 0"}},
      {6, true, {"bucket 0 flags 3", "bucket 1 flags 3", "bucket 2 flags 3", "bucket 3 flags 3", "bucket 4 flags 3",
                 "bucket 5 flags 1", "bucket 6 flags 1", "bucket 7 flags 1"}},
  };
  for (const Case& c : cases) {
    Material material;
    device.log.clear();
    device.drawn.clear();
    for (std::int32_t bucket : {0, 1, 2, 4, 6, 7}) device.FileSection(Section(material, bucket));
    // Buckets 3 and 5 are left out of the walk when empty, so their lines are expected only in the
    // cases that fill them.
    if (c.fillFiveAndThree) {
      device.FileSection(Section(material, 3));
      device.FileSection(Section(material, 5));
    }
    device.RenderScene(&scene, &view, c.mode, true);
    EXPECT_EQ(BucketLines(), c.lines) << "mode " << c.mode;
    for (const RenderBucketRecord& bucket : device.buckets) EXPECT_TRUE(bucket.entries.empty());
    // The material dies at the end of each round, so the walk must also have undone its
    // registration with the shader, even in a mode that draws nothing.
    EXPECT_EQ(shader->materialPasses[2], 0);
    EXPECT_FALSE(material.passUse[2].registeredWithShader);
    const std::size_t filed = c.fillFiveAndThree ? 8u : 6u;
    // Sections are drawn only under pass flag 1: modes 2 and 6 draw all that was filed, modes 1
    // and 4 walk the buckets without a draw.
    const std::size_t expectedDraws = c.mode == 1 ? 0u : c.mode == 4 ? 0u : filed;
    EXPECT_EQ(device.drawn.size(), expectedDraws) << "mode " << c.mode;
  }
}

// Only bucket 2 is filled, yet 0, 1 and 4 still get their lines; an empty bucket 3 is passed over
// together with its depth settings.
TEST_F(BucketTest, AnEmptyBucketThreeTouchesNoDepthState) {
  Material material;
  device.FileSection(Section(material, 2));
  device.RenderScene(&scene, &view, 2, true);
  const std::vector<std::string>& log = device.log;
  const auto two = std::find(log.begin(), log.end(), "bucket 2 flags 1");
  const auto four = std::find(log.begin(), log.end(), "bucket 4 flags 1");
  ASSERT_NE(two, log.end());
  ASSERT_EQ(four, two + 1);  // nothing between them
  // Bucket 0 and 1 go without depth; 2 with depth test and writes.
  const std::vector<std::string> head(log.begin(), two + 1);
  const std::vector<std::string> expected = {"write on", "z 0", "bucket 0 flags 1", "bucket 1 flags 1", "z 1",
                                             "write on", "bucket 2 flags 1"};
  EXPECT_EQ(head, expected);
}

// Filing goes round the five materials three times, so neighbours in filing order never share a
// material; the low counts can come only from the walk's grouping.
TEST_F(BucketTest, OneShaderChangeAndOneMaterialChangePerGroup) {
  std::deque<Material> materials(5);
  for (int round = 0; round < 3; ++round) {
    for (Material& material : materials) device.FileSection(Section(material, 2));
  }
  device.FileSection(Section(materials[0], 2, other));
  // From here on the counters hold the walk's changes alone.
  device.shaderChanges = device.materialChanges = 0;
  device.RenderScene(&scene, &view, 2, true);
  // 5 materials x 3 rounds + 1 section with the other shader = 16 draws. The material changes are
  // 5 under the first shader and 1 more under the second, where materials[0] has to be set again.
  EXPECT_EQ(device.drawn.size(), 16u);
  EXPECT_EQ(device.shaderChanges, 2);
  EXPECT_EQ(device.materialChanges, 6);
  // Sections come grouped: the three of the first material first.
  EXPECT_EQ(device.drawn[0]->material, &materials[0]);
  EXPECT_EQ(device.drawn[2]->material, &materials[0]);
  EXPECT_EQ(device.drawn[3]->material, &materials[1]);
}

// A section's own two-sided flag turns culling off for its draw and the default mode is put back
// after it.
TEST_F(BucketTest, TwoSidedSectionsAndMirroredViews) {
  Material material;
  DeviceSection& twoSided = Section(material, 2);
  twoSided.flags |= DeviceSection::kTwoSided;
  device.FileSection(twoSided);
  device.RenderScene(&scene, &view, 2, true);
  // Keeps size() - 2 below from wrapping round.
  ASSERT_GE(device.cullModes.size(), 2u);
  EXPECT_EQ(device.cullModes[device.cullModes.size() - 2], renderstate::kCullNone);
  EXPECT_EQ(device.cullModes.back(), renderstate::kCullClockwise);
  // With the two-sided flag in the material's word, no cull mode follows.
  material.levels[0].stateFlags = RenderStateCache::kTwoSided;
  // Without this the clockwise mode of the first walk would still be in the list.
  device.cullModes.clear();
  device.FileSection(twoSided);
  device.RenderScene(&scene, &view, 2, true);
  ASSERT_FALSE(device.cullModes.empty());
  EXPECT_EQ(device.cullModes.back(), renderstate::kCullNone);
  // A mirrored view culls the other winding, and its reflections too.
  view.flags |= View::kMirrored;
  device.SetViewViewport(&view);
  EXPECT_EQ(device.renderStates.defaultCull, renderstate::kCullCounterClockwise);
}

// RenderSection draws a section that was never filed, and the pass flags decide as in the full
// walk: with 0 there is no draw.
TEST_F(BucketTest, OneSectionDrawnWithItsBucketsSettings) {
  Material material;
  struct Case {
    std::int32_t bucket;
    std::int32_t passFlags;
    std::size_t draws;
    float nearShift;
  };
  const Case cases[] = {{2, 1, 1, 0.0f}, {5, 1, 1, 0.0005f}, {6, 0, 0, 0.0f}};
  for (const Case& c : cases) {
    // The shift for bucket 5 stays in the view after the call (1.0 becomes 1.0005), so each case
    // starts again from 1.
    view.nearDistance = 1.0f;
    device.drawn.clear();
    device.RenderSection(&scene, &view, &Section(material, c.bucket), c.passFlags);
    EXPECT_EQ(device.drawn.size(), c.draws) << c.bucket;
    EXPECT_FLOAT_EQ(view.nearDistance, 1.0f + c.nearShift) << c.bucket;
    for (const RenderBucketRecord& bucket : device.buckets) EXPECT_TRUE(bucket.entries.empty());
  }
}

// Clearing the scene state takes the section out of its bucket and its material out of the
// shader's count, so the walk afterwards finds nothing to draw.
TEST_F(BucketTest, SceneUnloadForgetsTheBuckets) {
  Material material;
  device.FileSection(Section(material, 6));
  device.ClearSceneState(nullptr);
  EXPECT_TRUE(device.buckets[6].entries.empty());
  EXPECT_EQ(shader->materialPasses[6], 0);
  device.RenderScene(&scene, &view, 2, true);
  EXPECT_TRUE(device.drawn.empty());
}

}  // namespace
