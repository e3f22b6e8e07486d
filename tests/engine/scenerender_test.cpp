// A scene's life and frame: loads that fail leave nothing behind, the fog
// setters keep their ranges, views draw their sub-views in order, a changed
// sun relights the materials once, sections go into the device's bins by
// their sort value and the video-memory report lists the device's pools.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "enginecontentfixture.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/scenes/scenerender.h"
#include "engine/scenes/sceneops.h"
#include "engine/scenes/vidmemreport.h"
#include "engine/views/viewops.h"
#include "gfxdevice/shader.h"
#include "gfxdevice/vorngraphicsdevice.h"
#include "reportederrors.h"
#include "shadowshaders.h"

namespace {

// Takes scenes through loading, drawing and unloading, and reads the outcome from flags,
// callbacks, bins and report text. Tests that load from disk call MakeTriangleScene first, which
// writes a mesh and a scene file naming it; the others build their scenes, views and sections in
// memory. The current graphics device and the material library are shared beyond a single test.
// For that reason savedLevel_ takes the device's combinedLevel at construction, before a test body
// can change it, and TearDown writes it back even after a failed assertion.
class SceneRenderTest : public EngineContentTest {
 protected:
  void TearDown() override {
    CurrentGraphicsDevice().combinedLevel = savedLevel_;
    EngineContentTest::TearDown();
  }
  // One instance with a unit triangle.
  void MakeTriangleScene(const char* file = "track.scn") {
    WriteBytes("tri.kvm", UnitTriangle().Build());
    MakeFile(file, "INSTANCE=TRI\n{\n  MESHFILE=tri.kvm\n}\n");
  }
  const std::int32_t savedLevel_ = CurrentGraphicsDevice().combinedLevel;
};

TEST_F(SceneRenderTest, AFailedLoadLeavesNoSceneBehind) {
  MakeTriangleScene();
  // Both shadow cases rest on this: the 0x101 case loads with level 0 shaders, while the 0x202
  // case asks for level 1 and must fail.
  MakeLevelZeroShadowShaders();
  struct Case {
    const char* name;
    const char* file;
    std::uint32_t flags;
    std::int32_t shaderModel;
    const char* error;  // null: the load succeeds
  };
  // The last case shows that the shader level matters only when shadows are asked for: the same
  // 0x202 device loads the scene once the shadow flag is gone.
  const Case cases[] = {
      {"missing file", "nothere.scn", 0, 1032, "Error initializing scene file nothere.scn"},
      {"null name", nullptr, 0, 1032, "Invalid scene file name "},
      {"shadows on 2.0 without level 1", "track.scn", Scene::kStaticShadows, 0x202,
       "Shadow project shader level 1 not found."},
      {"shadows on 1.1 with level 0", "track.scn", Scene::kDynamicShadows, 0x101, nullptr},
      {"no shadows on 2.0", "track.scn", 0, 0x202, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurrentGraphicsDevice().combinedLevel = c.shaderModel;
    // Made anew each turn, which empties the message list and puts the earlier callback back at
    // the end of the turn.
    ReportedErrors reported;
    // A pointer that is not null to begin with, so the null check after a failure proves that
    // LoadScene wrote to it.
    Scene* scene = reinterpret_cast<Scene*>(0x1);
    const int result = LoadScene(nullptr, &scene, c.file, c.flags);
    if (c.error == nullptr) {
      ASSERT_EQ(result, 0) << LastErrorText();
      ASSERT_EQ(SceneList().size(), 1u);
      EXPECT_EQ(SceneList().front(), scene);
      // Leaves the scene list empty for the next turn, whose checks expect either no scene or
      // exactly one.
      UnloadScene(nullptr, scene);
      continue;
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(scene, nullptr);
    EXPECT_TRUE(SceneList().empty());
    EXPECT_EQ(LastErrorText(), c.error);
    // Among the failing cases only the shadow one has this model; it must report its error once
    // and nothing else.
    if (c.shaderModel == 0x202) {
      EXPECT_EQ(reported.Messages(), std::vector<std::string>{c.error});
    }
  }
}

TEST_F(SceneRenderTest, FogSettersKeepTheirRanges) {
  struct Case {
    const char* name;
    void (*apply)(Scene&);
    float fogIn, fogOut, density;
    bool changed;
  };
  // Fog out is raised to meet fog in, so 50 followed by 20 gives 50 and 50. Values out of range
  // are refused and not clamped: a density of 1.5 leaves 0 instead of 1, and the changed flag
  // stays clear.
  const Case cases[] = {
      {"fog out below fog in", [](Scene& s) { SetFogIn(s, 50.0f); SetFogOut(s, 20.0f); }, 50.0f, 50.0f, 0.0f, true},
      {"negative fog in", [](Scene& s) { SetFogIn(s, -1.0f); }, 0.0f, 100000.0f, 0.0f, false},
      {"density 1.5", [](Scene& s) { SetFogDensity(s, 1.5f); }, 0.0f, 100000.0f, 0.0f, false},
      {"density 0.5", [](Scene& s) { SetFogDensity(s, 0.5f); }, 0.0f, 100000.0f, 0.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    // Cleared first, so that the flag seen afterwards can only come from the setter.
    scene.flags &= ~Scene::kFogChanged;
    c.apply(scene);
    EXPECT_EQ(GetFogIn(scene), c.fogIn);
    EXPECT_EQ(GetFogOut(scene), c.fogOut);
    EXPECT_EQ(GetFogDensity(scene), c.density);
    EXPECT_EQ((scene.flags & Scene::kFogChanged) != 0, c.changed);
  }
  Scene scene;
  // A plane needs a normal that is not zero. (0, 2, 0) sets the flag, and the all-zero plane below
  // takes it away again.
  SetReflectionPlane(scene, 0.0f, 2.0f, 0.0f, 1.0f);
  EXPECT_NE(scene.flags & Scene::kReflectionPlaneSet, 0u);
  SetReflectionPlane(scene, 0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(scene.flags & Scene::kReflectionPlaneSet, 0u);
}

// Notes the order of drawing. The context must be the address of a vector of strings, as passed to
// AddViewCallback, because the cast cannot check it.
void RecordName(View* view, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(view->name); }

TEST_F(SceneRenderTest, SubViewsDrawBeforeAndAfterTheirView) {
  struct Case {
    const char* name;
    std::uint32_t order;
    std::vector<std::string> drawn;
  };
  // With both bits set the sub-views are drawn twice, once on each side of their parent.
  const Case cases[] = {
      {"before and after", View::kSubViewsBefore | View::kSubViewsAfter, {"A", "B", "MAIN", "A", "B"}},
      {"before only", View::kSubViewsBefore, {"A", "B", "MAIN"}},
      {"after only", View::kSubViewsAfter, {"MAIN", "A", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    std::vector<std::string> drawn;
    View* views[3] = {};
    const char* names[3] = {"MAIN", "A", "B"};
    for (int k = 0; k < 3; ++k) {
      ASSERT_EQ(CreateView(&scene, &views[k], names[k], 0), 0);
      // Both order bits are cleared on all three views, so that only the bits given to MAIN below
      // decide the order; kActive is set on each view as well.
      views[k]->flags = (views[k]->flags & ~(View::kSubViewsBefore | View::kSubViewsAfter)) | View::kActive;
      AddViewCallback(*views[k], &RecordName, &drawn);
    }
    views[0]->flags |= c.order;
    // A is attached before B, and the expected lists hold them in that order.
    AttachSubView(*views[0], *views[1]);
    AttachSubView(*views[0], *views[2]);
    RenderScene(scene, false);
    EXPECT_EQ(drawn, c.drawn);
    while (!scene.views.empty()) DestroyView(&scene, scene.views.back().get());
  }
}

TEST_F(SceneRenderTest, AChangedSunRelightsTheMaterialsOnceAFrame) {
  MakeTriangleScene();
  Scene* scene = nullptr;
  // kNoReport keeps this load from writing VidmemReport.txt.
  ASSERT_EQ(LoadScene(nullptr, &scene, "track.scn", Scene::kNoReport), 0) << LastErrorText();
  ASSERT_FALSE(GlobalMaterialLibrary().materials.empty());
  Material& material = *GlobalMaterialLibrary().materials.front();
  Light& sun = *scene->directionalLights.front();
  // A marker for "not touched": if lighting[0] still holds it after a frame, the material was not
  // relit.
  constexpr float kUnlit = -7.0f;
  struct Case {
    const char* name;
    std::uint32_t changeBits;
    bool neverLit;  // as a material that joined the library since
    bool relit;
  };
  // The cases depend on their order, since each frame starts from what the last one left. The
  // second needs the first to have used up the change bits, and the fifth needs the fourth to have
  // lit the material.
  const Case cases[] = {
      {"colour changed", Light::kColourChanged, false, true},
      {"nothing changed since", 0, false, false},
      {"direction changed", Light::kDirectionChanged, false, true},
      {"nothing changed, the material never lit", 0, true, true},
      {"nothing changed, the material lit last frame", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sun.flags |= c.changeBits;
    material.lighting[0] = kUnlit;
    // Clearing lightingCombined asks for relighting even though the sun has no change bits set.
    if (c.neverLit) material.lightingCombined = false;
    RenderScene(*scene, false);
    EXPECT_EQ(material.lighting[0] != kUnlit, c.relit);
    // The frame must use up the change bits, or every later frame would relight the materials
    // again.
    EXPECT_EQ(sun.flags & Light::kChangeBits, 0u);
  }
}

TEST_F(SceneRenderTest, SectionsGoIntoTheirBinBySortValue) {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  // The built-in shader may not have been made yet when this test runs, so it is created on
  // demand.
  if (device.FindShader(vornGraphicsDevice::kBuiltInShader) == nullptr) device.CreateShaderResources();
  Shader* shader = device.FindShader(vornGraphicsDevice::kBuiltInShader);
  ASSERT_NE(shader, nullptr);
  Material material;
  struct Case {
    float sortValue;
    std::uint32_t flags;
  };
  // Filed in this order; drawn highest first, equal values in filing order.
  const Case cases[] = {{1.0f, 0}, {3.0f, 0}, {2.0f, 0}, {3.0f, DeviceSection::kMirroredCopy}, {0.5f, 0}};
  // Given its full size at once: the device keeps the sections' addresses, and a vector that grew
  // later would move them.
  std::vector<DeviceSection> sections(std::size(cases));
  for (std::size_t k = 0; k < sections.size(); ++k) {
    sections[k].shader = shader;
    sections[k].material = &material;
    sections[k].passIndex = 2;
    sections[k].sortValue = cases[k].sortValue;
    sections[k].flags = cases[k].flags;
    device.FileSection(sections[k]);
  }
  BucketMaterial* bin = shader->FindBucketMaterial(&material, 2);
  ASSERT_NE(bin, nullptr);
  // By value this is 3, 3, 2, 1 and 0.5. Sections 1 and 3 tie and keep their filing order; the
  // mirrored-copy flag on section 3 does not move it.
  const std::vector<DeviceSection*> expected = {&sections[1], &sections[3], &sections[2], &sections[0], &sections[4]};
  EXPECT_EQ(bin->sections, expected);
  EXPECT_TRUE(device.buckets[2].WantsPrePass());
  // The bins point at sections and a material local to this test, so the device is cleared before
  // they go out of scope.
  device.ClearSceneState(nullptr);
}

// Gives an empty string when the file cannot be opened, which the last check of the report test
// relies on.
std::string ReadWhole(const char* name) {
  std::ifstream in(name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(SceneRenderTest, TheVideoMemoryReportListsTheFourPools) {
  const Scene scene;
  struct Case {
    const char* name;
    std::int32_t capacity;
    std::int32_t used;
    const char* row;  // null: no buffer
  };
  // The used share is 100 / 400 = 25.0 percent. A buffer of size zero must show 0.0, with no
  // division by its size.
  const Case cases[] = {
      {"empty pools", 0, 0, nullptr},
      {"a buffer of no size", 0, 0, "World    None             1        0        0        0.0\n"},
      {"a quarter used", 400, 100, "World    None             1        400      100      25.0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A device of its own, so the pools hold only what the case puts in.
    vornGraphicsDevice device;
    if (c.row != nullptr) {
      auto buffer = std::make_unique<VertexBuffer>();
      buffer->kinds = VertexBuffer::kWorldVertices;
      buffer->users = 1;
      buffer->capacity = c.capacity;
      buffer->used = c.used;
      device.staticVertices.buffers.push_back(std::move(buffer));
    }
    const std::string text = VideoMemoryReportText(scene, device);
    if (c.row == nullptr) {
      EXPECT_EQ(text, "Static Vertex: 0\nDynamic Vertex: 0\nStatic Index: 0\nDynamic Index: 0\n");
      continue;
    }
    const std::string dashes(68, '-');
    // Only the part before the dynamic vertex pool is compared. Its unused figure is the size less
    // the used part, 400 - 100 = 300.
    EXPECT_EQ(text.substr(0, text.find("Dynamic Vertex")),
              "Static Vertex: 1\nType     Owner            Refs     Size     Used     %Used     \n" + dashes + "\n" +
                  c.row + dashes + "\n" + "Totals:                   1        " +
                  std::string(c.capacity == 0 ? "0        0        0.0 (Unused: 0)\n\n\n"
                                              : "400      100      25.0 (Unused: 300)\n\n\n"));
  }
  // A load writes the report beside the working folder's files.
  MakeTriangleScene();
  Scene* loaded = nullptr;
  ASSERT_EQ(LoadScene(nullptr, &loaded, "track.scn", 0), 0) << LastErrorText();
  EXPECT_NE(ReadWhole("VidmemReport.txt").find("Static Vertex: "), std::string::npos);
  // Removed so that the next load, made with kNoReport, shows by the file's absence that it wrote
  // none.
  std::remove("VidmemReport.txt");
  ASSERT_EQ(LoadScene(nullptr, &loaded, "track.scn", Scene::kNoReport), 0) << LastErrorText();
  EXPECT_EQ(ReadWhole("VidmemReport.txt"), "");
}

}  // namespace
