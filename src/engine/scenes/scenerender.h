#pragma once
// Drawing the loaded scenes: each frame a scene refreshes its lights and
// moved instances, then every view of its main list culls the instances into
// the draw buckets and the device draws them.
#include <vector>

#include "foundation/engine/scenerecords.h"

struct Instance;

// Every scene of the scene list in load order.
void RenderAllScenes(bool present);
// One scene's frame; with present the previous frame is shown first.
void RenderScene(Scene& scene, bool present);
// One view of the scene (its sub-views before and after it as its flags ask)
// culling the two instance lists.
void RenderSceneView(Scene& scene, View& view, std::vector<Instance*>& moveable, std::vector<Instance*>& statics);
// Culls the instance and its children for the view into the scene's buckets.
void CullInstanceForView(Scene& scene, View& view, Instance& instance);
