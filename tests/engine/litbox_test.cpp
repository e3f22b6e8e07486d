// A white Box primitive under a scene's default sun: the sun's direction
// reaches the device's material-light register, and lighting the box's
// sides with it and the material's combined colours makes the side that
// faces the sun the brightest.
//
// The GL device draws only unlit shaders so far (its core shader file has
// no program that reads the material-light registers), so this checks the
// values the device receives rather than pixels read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "enginecontentfixture.h"
#include "engine/instances/instance.h"
#include "engine/primitives/primitive.h"
#include "foundation/engine/colourcombiners.h"
#include "gfxdevice/shaderconstantstate.h"
#include "gfxdevice/shaderprograms.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

class LitBoxTest : public EngineContentTest {};

TEST_F(LitBoxTest, TheSideFacingTheDefaultSunIsTheBrightest) {
  Scene* scene = new Scene;
  Instance* box = nullptr;
  ASSERT_EQ(CreatePrimitive(scene, &box, "whitebox", nullptr, kPrimitiveBox, 0), 0) << LastErrorText();
  MeshSection& section = box->meshes[0]->sections[0];
  const Light& sun = *scene->directionalLights.front();
  ASSERT_STREQ(sun.name, "DefaultDirLight");

  vornGraphicsDevice device;
  VertexProgram program;
  program.constantFlags = vertexconstants::kMaterialLight;
  View view;
  view.width = 320;
  view.height = 240;
  view.centreX = 160;
  view.centreY = 120;
  view.fovVertical = view.fovHorizontal = 1.0f;
  view.nearDistance = 1.0f;
  view.farDistance = 1000.0f;
  device.UpdateView(&view, 0);
  device.SetSceneConstants(scene, &view);
  device.ApplyConstants(&program, &view, &section, 0);
  const float* block = device.constants.vertex[ShaderConstantState::kMaterialBlock + 2];
  const Vector3 towardsSun{block[0], block[1], block[2]};
  EXPECT_NEAR(towardsSun.x, -sun.worldDirection.x, 1e-6f);
  EXPECT_NEAR(towardsSun.y, -sun.worldDirection.y, 1e-6f);
  EXPECT_NEAR(towardsSun.z, -sun.worldDirection.z, 1e-6f);
  ASSERT_NEAR(towardsSun.Length(), 1.0f, 1e-5f);

  // Each side's red channel: ambient plus diffuse times the cosine to the sun.
  ColourValue diffuse, ambient;
  CombineMaterialColour1(scene, &sun, section.material, diffuse);
  CombineMaterialColour2(scene, &sun, section.material, ambient);
  std::map<std::tuple<float, float, float>, float> sides;
  for (std::int32_t v = 0; v < section.vertexCount; ++v) {
    Vector3 normal;
    std::memcpy(&normal, section.VertexBytes(v) + 12, sizeof normal);
    sides[{normal.x, normal.y, normal.z}] = ambient.r + diffuse.r * std::max(0.0f, normal.Dot(towardsSun));
  }
  ASSERT_EQ(sides.size(), 6u);
  const auto brightest = std::max_element(sides.begin(), sides.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
  // The sun shines along (0.2, 0, -0.13): onto the -x side most.
  EXPECT_EQ(brightest->first, std::make_tuple(-1.0f, 0.0f, 0.0f));
  EXPECT_GT(brightest->second, sides.at({1.0f, 0.0f, 0.0f}) + 0.5f * diffuse.r);
  EXPECT_EQ(sides.at({1.0f, 0.0f, 0.0f}), ambient.r);  // the far side only gets the ambient light
  UnloadScene(nullptr, scene);
}

}  // namespace
