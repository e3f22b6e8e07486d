// A mesh file drawn through the render buckets on GL and read back: an
// opaque quad, a nearer blended quad over it and a two-sided quad behind,
// seen straight and through a mirrored view.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/instances/instance.h"
#include "engine/materials/materiallibrary.h"
#include "engine/meshes/kvmwriter.h"
#include "engine/meshes/mesh.h"
#include "engine/meshes/meshfile.h"
#include "headlessgl.h"
#include "platform/process.h"
#include "tempfolder.h"

namespace {

constexpr std::uint32_t kClear = 0xFF484848;

struct Quad {
  float left, bottom, right, top, depth;
  std::uint32_t argb;
  bool blended;
  bool backwards;  // wound so that the default cull mode drops it
};

// Quads seen from the origin looking along +z (90 degrees vertically):
// pixel x = 160 + 120 x / z, pixel y = 120 - 120 y / z.
constexpr Quad kQuads[] = {
    {-8, -5, 4, 5, 10, 0xFFFF0000, false, false},   // opaque red: 64..208 x 60..180
    {-1, -1, 5, 1, 5, 0x8000FF00, true, false},     // blended green: 136..280 x 96..144
    {-20, -2, 0, 2, 20, 0xFF0000FF, false, true},   // blue behind: 40..160 x 108..132
};

class ScenePictureTest : public HeadlessGlTest {
 protected:
  void SetUp() override {
    HeadlessGlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    previous_ = platform::WorkingFolder();
    ASSERT_TRUE(platform::ChangeWorkingFolder(folder_.path()));
    KvmWriter writer;
    std::uint32_t material = 0;
    for (const Quad& quad : kQuads) {
      KvmWriter::Material record = KvmWriter::PlainMaterial(("QUAD" + std::to_string(material)).c_str(), "");
      if (quad.blended) {
        record.record.flags |= 0x20;
        record.record.sourceBlend = 5;  // source alpha
        record.record.destBlend = 6;    // one minus source alpha
      }
      writer.AddMaterial(record);
      const float l = quad.left, r = quad.right, b = quad.bottom, t = quad.top, z = quad.depth;
      std::vector<std::uint16_t> indices = {0, 1, 2, 0, 2, 3};
      if (quad.backwards) indices = {0, 2, 1, 0, 3, 2};
      writer.AddSection(KvmWriter::StreamSection({{l, b, z}, {r, b, z}, {r, t, z}, {l, t, z}}, indices, material));
      ++material;
    }
    writer.Record().flags |= 0x20;  // triangle lists
    writer.FitBounds();
    ASSERT_TRUE(writer.WriteFile(folder_ / "quads.kvm"));
    instance_ = std::make_unique<Instance>(&scene_);
    ASSERT_EQ(LoadMeshFile(*instance_, "quads.kvm", nullptr, nullptr, 0), 0) << LastErrorText();
    mesh_ = instance_->meshes.back().get();
    for (std::size_t n = 0; n < mesh_->sections.size(); ++n) {
      MeshSection& section = mesh_->sections[n];
      for (std::int32_t v = 0; v < section.vertexCount; ++v) std::memcpy(section.VertexBytes(v) + 24, &kQuads[n].argb, 4);
      if (kQuads[n].backwards) section.flags |= DeviceSection::kTwoSided;
      sections_.push_back(&section);
    }
    ASSERT_EQ(device_->UploadMeshGeometry(sections_, mesh_->flags), 1);
    device_->UnlockPools();
    LookAlongZ(view_);
    view_.flags = View::kClearTarget;
    view_.clearColour = kClear;
  }
  void TearDown() override {
    if (mesh_ != nullptr) device_->ReleaseMeshGeometry(sections_, mesh_->flags);
    instance_.reset();
    ClearMaterialLibrary(GlobalMaterialLibrary(), true);
    if (!previous_.empty()) platform::ChangeWorkingFolder(previous_);
    HeadlessGlTest::TearDown();
  }
  // Files every section and draws the scene.
  void Draw() {
    device_->SetRenderTarget(nullptr, &view_);
    device_->SetViewViewport(&view_);
    device_->UpdateView(&view_, 0);
    for (DeviceSection* section : sections_) device_->FileSection(*section);
    device_->RenderScene(&scene_, &view_);
  }
  // Each channel within the tolerance.
  ::testing::AssertionResult PixelIs(int x, int y, std::uint32_t rgb, int tolerance = 0) {
    const std::uint32_t actual = ReadPixels(x, y, 1, 1)[0];
    for (int shift : {16, 8, 0}) {
      const int a = static_cast<int>(actual >> shift & 0xFF);
      const int e = static_cast<int>(rgb >> shift & 0xFF);
      if (std::abs(a - e) > tolerance) {
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is 0x" << std::hex << (actual & 0xFFFFFF)
                                             << ", not 0x" << rgb;
      }
    }
    return ::testing::AssertionSuccess();
  }

  TempFolder folder_;
  std::string previous_;
  Scene scene_;
  std::unique_ptr<Instance> instance_;
  Mesh* mesh_ = nullptr;
  std::vector<DeviceSection*> sections_;
  View view_;
};

TEST_F(ScenePictureTest, BucketsDrawInDepthOrderWithBlending) {
  Draw();
  const double a = 128.0 / 255.0;
  const auto blend = [a](double over, double under) { return static_cast<std::uint32_t>(std::lround(over * a + under * (1 - a))); };
  struct Probe {
    int x, y;
    std::uint32_t rgb;
    int tolerance;
  };
  const Probe probes[] = {
      {5, 5, kClear & 0xFFFFFF, 0},                                                       // nothing drawn
      {100, 70, 0xFF0000, 0},                                                             // opaque
      {100, 120, 0xFF0000, 0},                                                            // in front of the blue
      {50, 120, 0x0000FF, 0},                                                             // two-sided
      {170, 120, blend(0, 255) << 16 | blend(255, 0) << 8, 1},                            // green over red
      {250, 120, blend(0, 72) << 16 | blend(255, 72) << 8 | blend(0, 72), 1},             // green over the clear
  };
  for (const Probe& probe : probes) EXPECT_TRUE(PixelIs(probe.x, probe.y, probe.rgb, probe.tolerance));
  for (const RenderBucketRecord& bucket : device_->buckets) EXPECT_TRUE(bucket.entries.empty());
}

TEST_F(ScenePictureTest, OneSidedQuadsAreCulledByTheViewsWinding) {
  sections_[2]->flags &= ~DeviceSection::kTwoSided;
  Draw();
  EXPECT_TRUE(PixelIs(50, 120, kClear & 0xFFFFFF));
  EXPECT_TRUE(PixelIs(100, 120, 0xFF0000));
  // A mirrored view shows the picture the other way round and culls the
  // other winding: the red quad stays, the backwards one stays away.
  view_.flags |= View::kMirrored;
  Draw();
  EXPECT_TRUE(PixelIs(320 - 100, 120, 0xFF0000));
  EXPECT_TRUE(PixelIs(320 - 50, 120, kClear & 0xFFFFFF));
  EXPECT_TRUE(PixelIs(320 - 100, 70, 0xFF0000));
}

TEST_F(ScenePictureTest, ModeOneClearsAndDrawsNothing) {
  const int draws = device_->sectionDraws;
  device_->SetViewViewport(&view_);
  device_->UpdateView(&view_, 0);
  for (DeviceSection* section : sections_) device_->FileSection(*section);
  device_->RenderScene(&scene_, &view_, 1, true);
  EXPECT_EQ(device_->sectionDraws, draws);
  EXPECT_TRUE(PixelIs(100, 120, kClear & 0xFFFFFF));
  for (const RenderBucketRecord& bucket : device_->buckets) EXPECT_TRUE(bucket.entries.empty());
}

}  // namespace
