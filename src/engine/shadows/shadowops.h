#pragma once
// Making, arranging, switching and releasing shadows, and the receivers
// their maps fall on.
#include <cstdint>

#include "engine/shadows/sceneshadow.h"

struct Instance;

// A new shadow for the mesh (replacing the one it has), drawn with options
// (forced too when the scene forces new casters); listed unless the caster
// instance has a parent. 0; -1 when it cannot be set up (then it stays on
// the mesh, unlisted).
int AttachShadowCaster(Scene& scene, Mesh& mesh, Instance* instance, std::int32_t width, std::int32_t height,
                       std::uint32_t options);
// The scene file's form: the instance's scene, no added option; listed
// unless parentInstance is given.
int CreateInstanceShadow(Instance& instance, Mesh& mesh, Instance* parentInstance, std::int32_t width,
                         std::int32_t height, std::uint32_t options);
// 0; -1 with "Invalid scene parameter." or "Error creating projector for
// shadow caster %d.".
int InitShadow(SceneShadow& shadow, Scene* scene, Light* light, Mesh* mesh, std::int32_t width, std::int32_t height,
               std::uint32_t options);
// The shadow's own texture from a file: 0; -1 (no texture kept).
int LoadShadowTexture(SceneShadow& shadow, const char* fileName);
// Lets go of the sub-shadows, the projector and the own texture.
void ReleaseShadowObject(SceneShadow& shadow);
// Takes the mesh's shadow out of the scene's lists (or its parent shadow),
// releases and frees it.
void DestroyMeshShadow(Mesh& mesh);

void AttachSubShadow(SceneShadow& parent, SceneShadow& child);
// The child leaves the parent (its caster mesh holds it again); with keepOwn
// it is listed again and gets a projector of its own when it has none.
void DetachSubShadow(SceneShadow& parent, SceneShadow& child, bool keepOwn);

void EnableShadow(SceneShadow& shadow);
void DisableShadow(SceneShadow& shadow);
void SetMeshShadowStrength(Mesh& mesh, float value);
// A zero direction lets every shadow follow its light again.
void SetSceneShadowDirection(Scene& scene, const Vector3& direction);
// Only shadows with a texture of their own are touched.
void SuspendShadowMaps(Scene& scene, bool suspend);
void DisableSceneShadows(Scene& scene);

void AddStaticShadowReceiver(Scene& scene, Instance* instance, Mesh* mesh);
// Only while the scene projects onto dynamic receivers.
void AddDynamicShadowReceiver(Scene& scene, Instance* instance, Mesh* mesh);

// Every listed shadow collects its receivers again (they may have gone).
void InvalidateSceneShadowGeometry(Scene& scene);
