#pragma once
// A scene's fog, ambient, reflection-plane and group-method settings.
#include <cstdint>

#include "foundation/engine/scenerecords.h"

void SetAmbientColor(Scene& scene, std::int32_t r, std::int32_t g, std::int32_t b);
void SetFogColor(Scene& scene, std::int32_t r, std::int32_t g, std::int32_t b);
// Ignored when negative.
void SetFogIn(Scene& scene, float distance);
// Stored as at least the fog-in distance.
void SetFogOut(Scene& scene, float distance);
// Only 0..1 is taken.
void SetFogDensity(Scene& scene, float density);
void SetFogType(Scene& scene, std::int32_t mode);
float GetFogIn(const Scene& scene);
float GetFogOut(const Scene& scene);
float GetFogDensity(const Scene& scene);
std::int32_t GetFogType(const Scene& scene);
// 0x00RRGGBB, each channel truncated from x 255.
std::uint32_t GetFogColorPacked(const Scene& scene);
// A plane with a normal sets the reflection flag and is stored normalised;
// all zero clears both. The reflection matrix follows.
void SetReflectionPlane(Scene& scene, float a, float b, float c, float d);
// Scene::kLinkSingle or Scene::kDynamicGroups (the other is cleared).
void SetGroupMethod(Scene& scene, std::uint32_t method);
