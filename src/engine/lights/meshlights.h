#pragma once
// Choosing the omni lights that light an instance's mesh in a view.
#include <cstdint>

#include "foundation/engine/scenerecords.h"

// The instance's chosen lights become the active omni lights of the list
// that reach the mesh (light range plus the mesh's radius covers the
// distance to its world centre), nearest first with static lights before
// moveable ones when more reach it than the scene's limit
// (maxInstanceLights, at most 12). At most 128 lights are considered per
// mesh; lights reaching it beyond those (in list order) are dropped.
void ChooseMeshLights(Scene& scene, const View* view, Instance& instance, Mesh& mesh,
                      const OwnedList<Light>& omniLights);

inline constexpr int kMaxLightCandidates = 128;
