#pragma once
// The render target a shadow projector draws its map into: its own, made
// and released here, or one the scene's shadow-map cache lends for a pass.
#include <cstdint>

#include "engine/projectors/projector.h"

// Sets up a shadow projector numbered index: its shader, its view and,
// unless kTextureNotOwned, its own map of width x height (0: 64), reduced
// like every texture. 0; -1 with the error set.
int CreateShadowProjector(Projector& projector, std::int32_t index, Scene& scene, const Vector3& origin,
                          const Vector3& direction, float size, float eyeDistance, std::int32_t width,
                          std::int32_t height, std::uint32_t flags);
// A cache target for this view pass: 0; -2 when its size differs from the
// last one (textureWidth follows); -1 when the cache has none free.
int AttachShadowTarget(Projector& projector, const View& view, std::int32_t sizeLimit);
// The projector's own map (tried again once after the device frees
// render-target memory): 0, or -1 with the error set.
int AllocateProjectorTarget(Projector& projector, bool keepFormat);
// With keep only the device copy goes; otherwise the map is let go.
void ReleaseProjectorTarget(Projector& projector, bool keep);
// The device lost its copies: the map is made again before the next use.
void InvalidateProjectorTarget(Projector& projector);
// Every projector of the scene's two lists invalidated so.
void InvalidateSceneProjectorTargets(Scene& scene);
// Lets go of an owned map.
void FreeProjectorTarget(Projector& projector);
