#include "engine/projectors/projectorlinks.h"

#include "engine/instances/instanceops.h"
#include "engine/projectors/projectorview.h"
#include "foundation/engine/scenerecords.h"
#include "gfxdevice/scenedrawlinks.h"

void RegisterProjectorLinks(SceneDrawLinks* links) {
  if (links == nullptr) return;
  links->projectorVisible = [](const ProjectorInstance& projector, const View& view) {
    return IsProjectorInView(static_cast<Projector&>(const_cast<ProjectorInstance&>(projector)), &view, false) != 0;
  };
  links->buildProjectorSections = [](ProjectorInstance& record, Scene& scene, std::vector<Instance*>* staticSet,
                                     std::vector<Instance*>* dynamicSet) {
    // The static scenery always, the dynamic receivers and the static
    // receivers seen this frame when the device hands them over.
    auto& projector = static_cast<Projector&>(record);
    return UpdateProjectorGeometry(projector, &StaticInstancesAsRead(scene), dynamicSet, staticSet, 1) == 0;
  };
}
