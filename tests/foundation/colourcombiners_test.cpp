/*
 * Checks how light, material and scene colours are combined into the three material colours and a
 * shadow brightness. Small builders supply one fixed light, material and scene, and each test runs
 * a table whose rows leave some of these null to reach the fallbacks. Expected values are written
 * out as arithmetic, so a row shows which factors take part.
 */
#include "foundation/engine/colourcombiners.h"

#include <gtest/gtest.h>

namespace {

// A small tolerance, because the expected products may be rounded in another order than the
// combiner's.
void ExpectColour(const ColourValue& actual, const ColourValue& expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-6f);
  EXPECT_NEAR(actual.g, expected.g, 1e-6f);
  EXPECT_NEAR(actual.b, expected.b, 1e-6f);
  EXPECT_NEAR(actual.a, expected.a, 1e-6f);
}

// The channels differ from each other, so a mixed-up channel or intensity changes the result.
Light TestLight() {
  Light light;
  light.colour1 = {0.5f, 0.25f, 1.0f, 0};
  light.colour2 = {0.8f, 0.6f, 0.4f, 0};
  light.intensity1 = 2.0f;
  light.intensity2 = 0.5f;
  return light;
}

// Only the first colour has a fourth component, 0.7, which has to arrive unscaled in colour 1.
Material TestMaterial(std::uint32_t flags) {
  Material material;
  material.flags = flags;
  material.colours[0] = {0.2f, 0.4f, 0.6f, 0.7f};
  material.colours[1] = {1.0f, 0.5f, 0.25f, 0};
  material.colours[2] = {0.1f, 0.2f, 0.3f, 0};
  material.colours[3] = {0.3f, 0.0f, 0.5f, 0};
  return material;
}

// A scene stays where it is made (its lights point back at it).
void SetUpTestScene(Scene& scene) {
  scene.ambient = {0.1f, 0.2f, 0.3f, 0};
  scene.shadowFactor = 0.5f;
}

TEST(ColourCombinersTest, MaterialColours) {
  const Light light = TestLight();
  Scene scene;
  SetUpTestScene(scene);
  const Material plain = TestMaterial(0);
  // Each flag halves its colour here, as the second intensity is 0.5: red 0.2 becomes 0.1 and the
  // added 0.3 becomes 0.15.
  const Material scaled = TestMaterial(Material::kScaleColour1 | Material::kScaleColour2 | Material::kScaleColour3 |
                                       Material::kScaleColour4);
  struct Case {
    const char* name;
    const Scene* scene;
    const Light* light;
    const Material* material;
    ColourValue colour1, colour2, colour3;
  };
  // Blue of colour 1 is 0.6 * 1 * 2 + 0.5 = 1.7, held at 1; with the scene's ambient it is 0.86
  // and passes unheld. The scene leaves colours 2 and 3 alone. Without a light the material counts
  // as fully lit: red is 0.2 + 0.3 = 0.5.
  const Case cases[] = {
      {"nothing given", nullptr, nullptr, nullptr, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      // Colour 1 m1 l1 i1 + e, held at 1; colour 2 i2 m2 l2; colour 3 l2 m3.
      {"light and material",
       nullptr,
       &light,
       &plain,
       {0.2f * 0.5f * 2 + 0.3f, 0.4f * 0.25f * 2, 1, 0.7f},
       {0.5f * 1 * 0.8f, 0.5f * 0.5f * 0.6f, 0.5f * 0.25f * 0.4f, 0},
       {0.8f * 0.1f, 0.6f * 0.2f, 0.4f * 0.3f, 0}},
      {"the scene's ambient replaces the light's first colour",
       &scene,
       &light,
       &plain,
       {0.2f * 0.1f * 2 + 0.3f, 0.4f * 0.2f * 2, 0.6f * 0.3f * 2 + 0.5f, 0.7f},
       {0.5f * 1 * 0.8f, 0.5f * 0.5f * 0.6f, 0.5f * 0.25f * 0.4f, 0},
       {0.8f * 0.1f, 0.6f * 0.2f, 0.4f * 0.3f, 0}},
      {"flags scale the material's colours by the second intensity",
       nullptr,
       &light,
       &scaled,
       {0.1f * 0.5f * 2 + 0.15f, 0.2f * 0.25f * 2, 0.3f * 1 * 2 + 0.25f, 0.7f},
       {0.5f * 0.5f * 0.8f, 0.5f * 0.25f * 0.6f, 0.5f * 0.125f * 0.4f, 0},
       {0.8f * 0.05f, 0.6f * 0.1f, 0.4f * 0.15f, 0}},
      {"material without a light", nullptr, nullptr, &plain, {0.5f, 0.4f, 1, 0.7f}, {1, 0.5f, 0.25f, 0},
       {0.1f, 0.2f, 0.3f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Shared by the three calls without clearing, so a component that one of them fails to write
    // would show.
    ColourValue out;
    CombineMaterialColour1(c.scene, c.light, c.material, out);
    ExpectColour(out, c.colour1);
    CombineMaterialColour2(c.scene, c.light, c.material, out);
    ExpectColour(out, c.colour2);
    CombineMaterialColour3(c.scene, c.light, c.material, out);
    ExpectColour(out, c.colour3);
  }
}

TEST(ColourCombinersTest, ShadowLuminanceWritesOnlyTheFourthComponent) {
  const Light light = TestLight();
  Scene scene;
  SetUpTestScene(scene);
  struct Case {
    const Scene* scene;
    const Light* light;
    float expected;
  };
  // The bracketed terms are one minus the light's second colour less the ambient, times the shadow
  // factor. For red, the light alone gives 0.8 - 0.5 = 0.3; the scene's ambient gives 0.8 - 0.1 =
  // 0.7, halved by the factor 0.5. Without a light, white takes the second colour's place: 1 - 0.1
  // = 0.9.
  const Case cases[] = {
      // 0.5 grey against white at full shadow.
      {nullptr, nullptr, 0.5f},
      {nullptr, &light, 0.3f * (1 - 0.3f) + 0.59f * (1 - 0.35f) + 0.11f * (1 + 0.6f)},
      {&scene, &light, 0.3f * (1 - 0.5f * 0.7f) + 0.59f * (1 - 0.5f * 0.4f) + 0.11f * (1 - 0.5f * 0.1f)},
      {&scene, nullptr, 0.3f * (1 - 0.5f * 0.9f) + 0.59f * (1 - 0.5f * 0.8f) + 0.11f * (1 - 0.5f * 0.7f)},
  };
  for (const Case& c : cases) {
    // The 9 lies far outside the expected results, so an unwritten fourth component fails the
    // check.
    ColourValue out{0.1f, 0.2f, 0.3f, 9};
    ShadowLuminance(c.scene, c.light, out);
    ExpectColour(out, {0.1f, 0.2f, 0.3f, c.expected});
  }
}

}  // namespace
