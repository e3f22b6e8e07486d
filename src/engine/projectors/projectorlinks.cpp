#include "engine/projectors/projectorlinks.h"

#include <utility>

#include "engine/instances/instanceops.h"
#include "engine/projectors/projectortarget.h"
#include "engine/projectors/projectorview.h"
#include "engine/scenes/sceneload.h"
#include "foundation/engine/scenerecords.h"
#include "gfxdevice/scenedrawlinks.h"

void RegisterProjectorLinks(SceneDrawLinks* links) {
  if (links == nullptr) return;
  // The device letting go of its resources takes the projectors' render
  // targets too, after the shadow maps.
  links->releaseShadowTargets = [shadows = std::move(links->releaseShadowTargets)] {
    if (shadows) shadows();
    for (Scene* scene : SceneList()) InvalidateSceneProjectorTargets(*scene);
  };
  links->projectorVisible = [](const ProjectorInstance& projector, const View& view) {
    return IsProjectorInView(static_cast<Projector&>(const_cast<ProjectorInstance&>(projector)), &view, false) != 0;
  };
  links->buildProjectorSections = [](ProjectorInstance& record, Scene& scene, std::vector<Instance*>* staticSet,
                                     std::vector<Instance*>* dynamicSet) {
    // The static scenery always, and the dynamic receivers (other cars)
    // when the device hands them over. The static receivers are part of the
    // scenery already: taken again, their sections would be drawn twice.
    // Asked before every draw, so what the projector falls on is collected
    // again once its rebuild interval has passed (a moving headlight).
    (void)staticSet;
    auto& projector = static_cast<Projector&>(record);
    projector.flags |= Projector::kCollect;
    return UpdateProjectorGeometry(projector, &StaticInstancesAsRead(scene), dynamicSet, nullptr, 1) == 0;
  };
}
