#include "engine/projectors/projectorlinks.h"

#include "engine/projectors/projectorview.h"
#include "foundation/engine/scenerecords.h"
#include "gfxdevice/scenedrawlinks.h"

namespace {

// What a projector falls on without a receiver set: the static scenery as
// read (the visibility groups' too).
const std::vector<Instance*>& SceneStatics(const Scene& scene) {
  return scene.groups.empty() ? scene.staticInstances : scene.readStaticInstances;
}

}  // namespace

void RegisterProjectorLinks(SceneDrawLinks* links) {
  if (links == nullptr) return;
  links->projectorVisible = [](const ProjectorInstance& projector, const View& view) {
    return IsProjectorInView(static_cast<Projector&>(const_cast<ProjectorInstance&>(projector)), &view, false) != 0;
  };
  links->buildProjectorSections = [](ProjectorInstance& record, Scene& scene, std::vector<Instance*>* staticSet,
                                     std::vector<Instance*>* dynamicSet) {
    auto& projector = static_cast<Projector&>(record);
    const std::vector<Instance*>* statics = staticSet != nullptr ? staticSet : &SceneStatics(scene);
    return UpdateProjectorGeometry(projector, statics, dynamicSet, nullptr, 1) == 0;
  };
}
