/*
 * Assembles the input for gathering ground from the scene list, the player file and SpecialFX. The
 * material lookup is handed over as a callback, so it runs when the gatherer asks for a material.
 */
#include "world/heightcache/trackgroundsource.h"

#include "app/services/scene.h"
#include "engine/scenes/sceneload.h"
#include "engine/scenes/triggerpanels.h"
#include "foundation/base/link.h"
#include "profile/playerfile/playerfileitems.h"
#include "world/terrain/trackeffects.h"
#include "world/terrain/terrainmaterial.h"

const Scene* LoadedTrackScene() {
  if (!Linked<VidManService>().sceneLoaded || SceneList().empty()) return nullptr;
  return SceneList().front();
}

GroundSource TrackGroundSource() {
  GroundSource source;
  source.scene = LoadedTrackScene();
  // Without a scene the remaining fields keep their defaults.
  if (source.scene == nullptr) return source;
  source.sceneName = Linked<PlayerFileItems>().sceneFile.value.Text();
  for (const Instance* panel : GetTriggerPanels(*source.scene))
    if (panel != nullptr) source.triggerPanels.push_back(panel);
  SpecialFX& specialFX = Linked<SpecialFX>();
  source.filterMethod = specialFX.HATFilterMethod;
  // Holds SpecialFX by reference, so that object must outlive the callback. A name whose index
  // yields no material returns a default GroundMaterial.
  source.materials = [&specialFX](const char* sceneMaterialName) {
    GroundMaterial ground;
    const std::int32_t index = specialFX.FindTerrainMaterial(sceneMaterialName);
    if (const TerrainMaterial* material = specialFX.GetTerrainMaterial(index)) {
      ground.index = static_cast<std::int16_t>(index);
      ground.dryGrip = material->dryGrip;
      ground.legal = material->legal;
      ground.filterId = material->filterId;
    }
    return ground;
  };
  return source;
}
