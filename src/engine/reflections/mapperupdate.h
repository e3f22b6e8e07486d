#pragma once
// Drawing reflection mappers while a view of the scene is drawn: the rate
// and drawn-once rules, the reflector meshes queued from the probe point and
// the passes through the mapper's views.
#include <cstdint>
#include <vector>

#include "foundation/engine/reflectionmapper.h"

// Queues the reflectors' meshes the viewing view lets the mapper see into
// the scene's buckets (emptied first); the count queued.
std::int32_t QueueReflectorMeshes(ReflectionMapper& mapper, Scene& scene, const View& viewingView);
void UpdateMapper(ReflectionMapper& mapper, Scene& scene, View& viewingView);
// A six-face map whose faces the scene's per-view pass draws (never face 3).
void UpdateSceneDrawnMapper(ReflectionMapper& mapper, Scene& scene, View& viewingView,
                            std::vector<Instance*>& moving, std::vector<Instance*>& statics);
// Every listed mapper for the view; true when a mapper of the scene-drawn
// kind ran, which then stands for the view's own pass.
bool UpdateReflectionMappers(Scene& scene, View& viewingView, std::vector<Instance*>& moving,
                             std::vector<Instance*>& statics);
