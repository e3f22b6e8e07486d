#pragma once
// The colours that the scene engine's material set-up derives from a scene,
// a light and a material. Each input is optional (null): a missing light
// counts as first colour 0.5 (shadow luminance) or 1 (the combiners), second
// colour 1 and intensities 1; a missing material as colours 0 and alpha 1.
#include "foundation/engine/scenerecords.h"

// Sets out.a to the luminance 0.3 R + 0.59 G + 0.11 B of the shadowed
// colour 1 - k (c2 - c1). c1 is the light's first colour, replaced by the
// scene ambient if a scene is passed; c2 is its second colour and k the
// scene's shadow factor (1 without a scene). out.r, g and b are left as they
// are.
void ShadowLuminance(const Scene* scene, const Light* light, ColourValue& out);

// Per channel min(1, m1 l1 i1 + e): the material's first colour m1, the
// light's first colour l1 (scene ambient instead, if a scene is passed)
// and first intensity i1, and the material's fourth colour e; out.a is the
// material's first alpha.
void CombineMaterialColour1(const Scene* scene, const Light* light, const Material* material, ColourValue& out);
// Per channel i2 m2 l2: the light's second intensity, the material's second
// colour and the light's second colour; out.a = 0.
void CombineMaterialColour2(const Scene* scene, const Light* light, const Material* material, ColourValue& out);
// Per channel l2 m3: the light's second colour and the material's third
// colour; out.a = 0.
void CombineMaterialColour3(const Scene* scene, const Light* light, const Material* material, ColourValue& out);
