#pragma once
// Scene lights: making, finding and destroying them in their scene's lists,
// switching them, their colours, intensities, placement and reach, and
// their world position and direction.
#include <cstdint>

#include "foundation/engine/scenerecords.h"

struct Matrix4;

// A new light at the end of the list its type keeps: 2 directional, 3 omni,
// 4 volume, 5 spot. Flags: 1 on, 2 casts shadows. A new sun takes the place
// of the built-in "DefaultDirLight" when that still leads the directional
// list. Names are cut to 15 characters. 0, the light in out (when asked);
// -1 for any other type.
int CreateLight(Scene* scene, Light** out, const char* name, std::int32_t type, std::uint32_t flags);
// Switches the light off, takes it out of its scene's list and frees it.
void DestroyLight(Scene* scene, Light* light);
// Frees every light of the scene's four lists.
void DestroySceneLights(Scene& scene);
// The first light called `name` (any case) among the lights of `type`, or of
// every type when it is 0, looking at suns first, then omni lamps, spots and
// volume lights. Null when there is none.
Light* FindLight(Scene& scene, const char* name, std::int32_t type);
// The scene's first directional light (the sun), or null.
Light* FirstDirectionalLight(Scene& scene);
// Keeps the scene's tally of lights on per type; switching an omni or spot
// light also marks the scene changed.
void SetLightActive(Light& light, bool on);
void SetLightCastShadow(Light& light, bool on);
// Kinds 1 to 3; channels 0-255. Other kinds are ignored.
void SetLightColor(Light& light, std::int32_t kind, std::int32_t r, std::int32_t g, std::int32_t b);
// 0xRRGGBB.
void SetLightColorPacked(Light& light, std::int32_t kind, std::uint32_t rgb);
void SetLightIntensity(Light& light, std::int32_t kind, float value);
// The colour of the kind times its intensity (black for other kinds).
void GetLightColor(const Light& light, std::int32_t kind, float* r, float* g, float* b);
// 0 for other kinds.
float GetLightIntensity(const Light& light, std::int32_t kind);
void SetLightPosition(Light& light, float x, float y, float z);
// Stored normalised; a zero vector is stored as it is. Marked changed
// either way.
void SetLightDirection(Light& light, float x, float y, float z);
void SetLightRange(Light& light, float range);
void SetLightHotspot(Light& light, float radians);
// Index 0 to 5 (others ignored); stored as (a, b, c, -d).
void SetLightPlane(Light& light, std::int32_t index, float a, float b, float c, float d);
Vector3 GetLightWorldPosition(const Light& light);
Vector3 GetLightWorldDirection(const Light& light);
float GetLightRange(const Light& light);
float GetLightHotspot(const Light& light);
// Brings the world position and direction up to date: what changed (or
// everything, with force) is taken through the matrix (the attached
// instance's world matrix replaces the given one), or copied without one.
void UpdateLightWorld(Light& light, const Matrix4* matrix, bool force);
// Lights attached to the instance are left unattached (the instance is going).
void DetachLights(Scene& scene, const Instance* instance);
