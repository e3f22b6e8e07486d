#pragma once
// A scene's static instances sorted into the device's culling grid, so a
// view visits only the cells its frustum box covers.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/engine/scenerecords.h"

// Builds the tree over the scene's static instance list into
// scene.staticCullTree (nothing when the scene has no static instances).
void BuildStaticCullTree(Scene& scene);
void FreeStaticCullTree(Scene& scene);
// The static instances in the cells the view sees, each once.
std::vector<Instance*> CollectStaticCullTree(StaticCullTree& tree, const View& view, std::int32_t frame);
