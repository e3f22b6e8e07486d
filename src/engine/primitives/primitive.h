#pragma once
// Built-in primitive meshes placed in a scene.
#include <cstdint>

#include "foundation/engine/scenerecords.h"

// Primitive types.
inline constexpr std::int32_t kPrimitiveTri = 1;
inline constexpr std::int32_t kPrimitiveQuad = 2;
inline constexpr std::int32_t kPrimitiveBox = 3;
inline constexpr std::int32_t kPrimitivePyramid = 4;
inline constexpr std::int32_t kPrimitiveDiamond = 5;

// Makes a moveable instance (its name upper-cased) holding the built-in mesh
// of the type, drawn with the material "PrimMat" (with the texture when
// given; the engine's library keeps one "PrimMat" for every primitive), and
// adds it to the scene. 0 (out, when given, the instance); -1 with "Wrong
// KVM version for primitive" (another type, or a block whose header does not
// read back) or "Error during mesh initialization for primitive", nothing
// added.
int CreatePrimitive(Scene* scene, Instance** out, const char* name, const char* textureName, std::int32_t type,
                    std::int32_t unused);
