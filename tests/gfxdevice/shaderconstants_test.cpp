// The register uploads of the null device, counted: what the scene
// constants write, which per-section uploads the change detectors skip, and
// the light registers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "foundation/engine/scenerecords.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// Uploads shader registers to a device without a graphics context and checks the values it mirrors
// in device.constants and the calls it counts in constantUploads. The constructor fills a view and
// runs UpdateView, which the scene constants depend on. Tests that count uploads take the counter
// before the calls and compare the difference, because earlier setup may have sent registers too.
struct ConstantsTest : ::testing::Test {
  ConstantsTest() {
    program.code = "// any text stands for built code";
    // These flags tell ApplyConstants which register groups the program needs.
    program.constantFlags = vertexconstants::kViewProjection | vertexconstants::kWorld;
    view.width = 320;
    view.height = 240;
    view.centreX = 160;
    view.centreY = 120;
    view.fovVertical = view.fovHorizontal = 1.0f;
    view.nearDistance = 1.0f;
    view.farDistance = 1000.0f;
    view.eye = {1.0f, 2.0f, 3.0f};
    // Comes after the view's fields are set, since the matrices are worked out from them.
    device.UpdateView(&view, 0);
  }
  vornGraphicsDevice device;
  VertexProgram program;
  Scene scene;
  View view;
  EngineMatrix world;
};

TEST_F(ConstantsTest, FogRegisterStaysFiniteWhenTheDistancesMeet) {
  struct Case {
    float in, out, density;
    std::int32_t type;
    float expected[4];
  };
  // Register 9 holds 1 / (out - in), out / (out - in), minus the density and the mode: 10 and 110
  // give 1 / 100 = 0.01 and 110 / 100 = 1.1. With both distances at 50 the divisor would be 0, so
  // 0 and 1 are written instead.
  const Case cases[] = {{10.0f, 110.0f, 0.02f, 3, {0.01f, 1.1f, -0.02f, 3.0f}},
                        {50.0f, 50.0f, 0.5f, 1, {0.0f, 1.0f, -0.5f, 1.0f}}};
  for (const Case& c : cases) {
    scene.fogIn = c.in;
    scene.fogOut = c.out;
    scene.fogDensity = c.density;
    scene.fogMode = c.type;
    device.SetSceneConstants(&scene, &view);
    for (int k = 0; k < 4; ++k) {
      EXPECT_TRUE(std::isfinite(device.constants.vertex[9][k]));
      EXPECT_NEAR(device.constants.vertex[9][k], c.expected[k], 1e-6f) << c.in << " " << k;
    }
  }
}

TEST_F(ConstantsTest, SceneConstantsWriteTheViewAndTheLoopRegister) {
  device.SetSceneConstants(&scene, &view);
  // One Matrix4 spans four registers, so this compares registers 0 to 3 with the view's matrix
  // byte for byte.
  EXPECT_EQ(std::memcmp(device.constants.vertex[0], &view.viewProjection, sizeof(Matrix4)), 0);
  EXPECT_EQ(device.constants.vertex[4][0], 1.0f);
  EXPECT_EQ(device.constants.vertex[5][1], 1.0f);
  EXPECT_EQ(device.constants.vertex[8][2], 3.0f);
  const std::int32_t loop[4] = {0, 0, 1, 0};
  EXPECT_EQ(std::memcmp(device.constants.integer, loop, sizeof loop), 0);
  // The shadow brightness with no shadow intensity is full: its top byte.
  EXPECT_EQ(device.GetShadowColor(), 0xFF000000u);
}

TEST_F(ConstantsTest, SectionsOfOneInstanceUploadTheirTransformOnce) {
  device.SetSceneConstants(&scene, &view);
  int instance = 0;
  DeviceSection first;
  DeviceSection second;
  for (DeviceSection* section : {&first, &second}) {
    // Only the address of this int matters: sections with the same owner count as parts of one
    // instance.
    section->owner = &instance;
    section->worldMatrix = &world;
  }
  struct Step {
    DeviceSection* section;
    std::uint32_t flags;
    int uploads;
  };
  // The second section shares owner and matrix with the first and uploads nothing. The reflection
  // flag forces an upload, and does so again when the step is repeated.
  const Step steps[] = {{&first, 0, 1},
                        {&second, 0, 0},
                        {&second, vertexconstants::kReflection, 1},
                        {&second, vertexconstants::kReflection, 1}};
  for (const Step& step : steps) {
    const int before = device.constantUploads.vertexCalls;
    EXPECT_EQ(device.ApplyConstants(&program, &view, step.section, step.flags), 1);
    EXPECT_EQ(device.constantUploads.vertexCalls - before, step.uploads);
    if (step.uploads == 1) {
      EXPECT_EQ(device.constantUploads.lastVertexFirst, 0);
      // A single call covers registers 0 to 8.
      EXPECT_EQ(device.constantUploads.lastVertexCount, 9);
    }
  }
}

TEST_F(ConstantsTest, LightRegisters) {
  ConstantLight lights[3];
  for (int n = 0; n < 3; ++n) {
    lights[n].position = {static_cast<float>(n), 0.0f, 0.0f};
    lights[n].range = 2.0f;
    lights[n].colour[0] = 0.1f * static_cast<float>(n + 1);
  }
  device.SetInstanceLights(lights, 3, 3);
  // The first integer is the light count, which was 0 after the scene constants alone.
  const std::int32_t loop[4] = {3, 0, 1, 0};
  EXPECT_EQ(std::memcmp(device.constants.integer, loop, sizeof loop), 0);
  for (int n = 0; n < 3; ++n) {
    // The three red values 0.1, 0.2 and 0.3 differ, so lights stored in the wrong order would
    // show.
    EXPECT_FLOAT_EQ(device.constants.vertex[136 + n][0], 0.1f * static_cast<float>(n + 1));
    EXPECT_FLOAT_EQ(device.constants.vertex[136 + n][3], 0.5f);
    EXPECT_FLOAT_EQ(device.constants.vertex[72 + n][3], 4.0f);
  }
  EXPECT_EQ(device.constants.vertex[84][0], 0.0f);
  // Clearing twice in a row sends the cleared registers once.
  const int before = device.constantUploads.vertexCalls;
  device.ClearLights(2);
  const int once = device.constantUploads.vertexCalls - before;
  // Without this check the comparison below would also pass if no upload ever happened.
  EXPECT_GT(once, 0);
  device.ClearLights(2);
  EXPECT_EQ(device.constantUploads.vertexCalls - before, once);
  EXPECT_EQ(device.constants.vertex[72][3], 0.0f);
}

TEST_F(ConstantsTest, PixelRegistersGoOnlyWhenTheyChange) {
  const float values[4] = {1, 2, 3, 4};
  const int before = device.constantUploads.pixelCalls;
  device.SetPixelConstants(5, values, 1);
  device.SetPixelConstants(5, values, 1);
  device.SetPixelConstants(8, values, 1);  // no such register
  // Of the three calls only the first uploads: the second repeats its values and the third names a
  // register out of range.
  EXPECT_EQ(device.constantUploads.pixelCalls - before, 1);
}

}  // namespace
