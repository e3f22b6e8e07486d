#include "engine/scenes/sceneload.h"

#include <algorithm>

#include "engine/instances/instanceops.h"
#include "engine/lights/lightops.h"
#include "engine/materials/materiallibrary.h"
#include "engine/scenefiles/actorregistry.h"
#include "engine/scenefiles/scenefile.h"
#include "foundation/archives/masfile.h"
#include "foundation/files/searchpaths.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// Shader models 1.1 and 2.0 light an instance with up to 8 lights, 3.0 with
// up to 12; anything else keeps the default 6.
std::int32_t MaxLightsForShaderModel() {
  std::int32_t combined = 0;
  CurrentGraphicsDevice().GetShaderVersions(nullptr, nullptr, &combined);
  switch (combined) {
    case 0x101:
    case 0x202: return 8;
    case 0x404:
    case 0x408: return 12;
    default: return 6;
  }
}

}  // namespace

std::vector<Scene*>& SceneList() {
  static std::vector<Scene*> scenes;
  return scenes;
}

int LoadScene(Engine* /*engine*/, Scene** out, const char* fileName, std::uint32_t loadFlags) {
  auto* scene = new Scene;
  scene->flags |= loadFlags;
  if (out != nullptr) *out = scene;
  if (fileName == nullptr) {
    SetError(kEngineError, "Invalid scene file name %s", "");
    if (out == nullptr) UnloadScene(nullptr, scene);
    return -1;
  }
  scene->maxInstanceLights = MaxLightsForShaderModel();
  if (LoadSceneFile(*scene, fileName, loadFlags) != 0) {
    SetError(kEngineError, "Error initializing scene file %s", fileName);
    if (out == nullptr) UnloadScene(nullptr, scene);
    return -1;
  }
  SceneList().push_back(scene);
  return 0;
}

int UnloadScene(Engine* /*engine*/, Scene* scene) {
  if (scene == nullptr) return -1;
  for (std::vector<Instance*>* list : {&scene->moveableInstances, &scene->staticInstances})
    while (!list->empty()) ReleaseInstance(*list->back());
  PurgeUnusedMaterials(GlobalMaterialLibrary());
  DestroySceneLights(*scene);
  scene->blocks.clear();
  for (ActorResponsePair* pair : scene->actorPairs) delete pair;
  scene->actorPairs.clear();
  for (auto it = scene->keptArchives.rbegin(); it != scene->keptArchives.rend(); ++it)
    CloseMASFile(it->first, it->second);
  for (auto it = scene->keptSearchPaths.rbegin(); it != scene->keptSearchPaths.rend(); ++it)
    RemoveSearchPath(it->first.c_str(), it->second);
  CurrentGraphicsDevice().ClearSceneState(nullptr);
  std::erase(SceneList(), scene);
  delete scene;
  return 0;
}
