/*
 * Works out the colours for shadows and material set-up from plain records, keeping no state
 * between calls. MaterialColour and the two light helpers put a neutral value in place of a
 * missing input, so the four public functions can do their arithmetic without further null tests.
 */
#include "foundation/engine/colourcombiners.h"

#include <algorithm>

namespace {

constexpr ColourValue kWhite = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr ColourValue kBlack = {0.0f, 0.0f, 0.0f, 0.0f};

float SecondIntensity(const Light* light) { return light != nullptr ? light->intensity2 : 1.0f; }

// The material's colour of the given index (0..3), scaled by the light's
// second intensity when the material's flag asks for it; fallback without a
// material.
ColourValue MaterialColour(const Material* material, const Light* light, int index, std::uint32_t scaleFlag,
                           const ColourValue& fallback) {
  if (material == nullptr) return fallback;
  // Works on a copy, so the material keeps its unscaled colour; alpha is not scaled.
  ColourValue c = material->colours[index];
  if ((material->flags & scaleFlag) != 0) {
    const float i2 = SecondIntensity(light);
    c.r *= i2;
    c.g *= i2;
    c.b *= i2;
  }
  return c;
}

ColourValue SecondLightColour(const Light* light) { return light != nullptr ? light->colour2 : kWhite; }

}  // namespace

void ShadowLuminance(const Scene* scene, const Light* light, ColourValue& out) {
  ColourValue c1 = light != nullptr ? light->colour1 : ColourValue{0.5f, 0.5f, 0.5f, 0.5f};
  const ColourValue c2 = SecondLightColour(light);
  float k = 1.0f;
  // The scene ambient wins over the light's first colour even when a light is passed.
  if (scene != nullptr) {
    c1 = scene->ambient;
    k = scene->shadowFactor;
  }
  // With neither scene nor light, c1 is 0.5, c2 is 1 and k is 1, so each channel gives 0.5 and, as
  // the weights add up to 1, out.a is 0.5.
  out.a = 0.3f * (1.0f - k * (c2.r - c1.r)) + 0.59f * (1.0f - k * (c2.g - c1.g)) + 0.11f * (1.0f - k * (c2.b - c1.b));
}

void CombineMaterialColour1(const Scene* scene, const Light* light, const Material* material, ColourValue& out) {
  const ColourValue m1 = MaterialColour(material, light, 0, Material::kScaleColour1, kWhite);
  const ColourValue e = MaterialColour(material, light, 3, Material::kScaleColour4, kBlack);
  ColourValue l1 = light != nullptr ? light->colour1 : kWhite;
  if (scene != nullptr) l1 = scene->ambient;
  const float i1 = light != nullptr ? light->intensity1 : 1.0f;
  // The cap applies after the fourth colour is added: 0.8 * 0.5 * 1 + 0.7 = 1.1 is stored as 1.
  out = {std::min(1.0f, m1.r * l1.r * i1 + e.r), std::min(1.0f, m1.g * l1.g * i1 + e.g),
         std::min(1.0f, m1.b * l1.b * i1 + e.b), material != nullptr ? material->colours[0].a : 1.0f};
}

void CombineMaterialColour2(const Scene* /*scene*/, const Light* light, const Material* material, ColourValue& out) {
  const ColourValue m2 = MaterialColour(material, light, 1, Material::kScaleColour2, kBlack);
  const ColourValue l2 = SecondLightColour(light);
  const float i2 = SecondIntensity(light);
  // Not capped at 1, unlike the first colour: i2 = 3, m2 = 0.5 and l2 = 1 store 1.5.
  out = {i2 * m2.r * l2.r, i2 * m2.g * l2.g, i2 * m2.b * l2.b, 0.0f};
}

// The light's second intensity enters only through kScaleColour3, inside MaterialColour.
void CombineMaterialColour3(const Scene* /*scene*/, const Light* light, const Material* material, ColourValue& out) {
  const ColourValue m3 = MaterialColour(material, light, 2, Material::kScaleColour3, kBlack);
  const ColourValue l2 = SecondLightColour(light);
  out = {l2.r * m3.r, l2.g * m3.g, l2.b * m3.b, 0.0f};
}
