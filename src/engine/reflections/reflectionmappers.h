#pragma once
// Reflection mappers: the engine-wide list, making and setting them up by
// type, their render targets, the instance each follows and the reflector
// instances drawn into them.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/engine/reflectionmapper.h"

struct Scene;

// The largest target side a scene file may ask for.
inline constexpr std::int32_t kMaxMapperTextureSize = 2048;

// Every mapper in the order it was made.
std::vector<std::unique_ptr<ReflectionMapper>>& ReflectionMappers();

// Makes, sets up and lists a mapper (typeFlags: 0x10 planar, 0x20
// spherical, 0x40 six faces, with further flag bits). A planar mapper with
// an owner scene switches that scene to reflections in use. 0, or -1 with
// nothing kept.
int CreateReflectionMapper(Scene* scene, const char* name, std::uint32_t typeFlags, std::int32_t textureSize,
                           Scene* ownerScene, Instance* trackingInstance, ReflectionMapper** out);
void InitReflectionMapper(ReflectionMapper& mapper);
int SetupReflectionMapper(ReflectionMapper& mapper, const char* name, std::uint32_t flags, Scene* scene,
                          std::int32_t size);
// The one-frame target "RMAP%.3dTEX" bound to the mapper's views; with reuse
// the existing frame is set up again (a fresh one when there is none).
int AllocateMapperTarget(ReflectionMapper& mapper, bool reuse);
void SetMapperName(ReflectionMapper& mapper, const char* name);
View* GetMapperView(ReflectionMapper& mapper, std::int32_t index);
void SetTrackingInstance(ReflectionMapper& mapper, Instance* instance);
// An instance going away is no mapper's tracking instance or reflector.
void ForgetReflectionInstance(const Instance& instance);
int AttachReflectionMapper(const char* name, Instance* instance);
ReflectionMapper* FindReflectionMapper(const char* name);

int AddReflector(ReflectionMapper& mapper, const char* name, const Scene& scene);
int AddReflectorInstance(ReflectionMapper& mapper, Instance* instance);
// -2 when the instance is no reflector of the mapper.
int RemoveReflectorInstance(ReflectionMapper& mapper, Instance* instance);

// The target out of the texture list and freed; the views freed.
void ReleaseMapperTarget(ReflectionMapper& mapper);
// The engine shutting down: every mapper's target and views go while the
// device and the texture list still hold them.
void ReleaseAllMapperTargets();
void DestroyReflectionMapper(ReflectionMapper& mapper);
// Scene unload: every mapper not drawn by the scene's own pass released,
// destroyed and taken out of the list.
void ReleaseSceneReflectionMappers();
