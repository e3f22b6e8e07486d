#include "engine/scenes/sceneload.h"

#include <algorithm>
#include <string>

#include "engine/groups/groupops.h"
#include "engine/instances/instanceops.h"
#include "engine/projectors/projectorops.h"
#include "engine/reflections/reflectionmappers.h"
#include "engine/lights/lightops.h"
#include "engine/materials/materiallibrary.h"
#include "engine/scenefiles/actorregistry.h"
#include "engine/scenefiles/scenefile.h"
#include "engine/scenes/triggerpanels.h"
#include "engine/scenes/staticculltree.h"
#include "engine/shadows/shadowcache.h"
#include "engine/views/viewops.h"
#include "foundation/archives/masfile.h"
#include "foundation/files/searchpaths.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

std::int32_t ShaderModelCode() {
  std::int32_t combined = 0;
  CurrentGraphicsDevice().GetShaderVersions(nullptr, nullptr, &combined);
  return combined;
}

// Shader models 1.1 and 2.0 light an instance with up to 8 lights, 3.0 with
// up to 12; anything else keeps the default 6.
std::int32_t MaxLightsForShaderModel(std::int32_t code) {
  switch (code) {
    case 0x101:
    case 0x202: return 8;
    case 0x404:
    case 0x408: return 12;
    default: return 6;
  }
}

// The shadow-projection levels a shader model must have for shadows.
int RequiredShadowLevels(std::int32_t code) {
  switch (code) {
    case 0x101: return 1;
    case 0x202: return 2;
    case 0x404:
    case 0x408: return 3;
    default: return 0;
  }
}

void FindShadowShaders(Scene& scene) {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  scene.shadowProject[0] = device.FindShader("L0SHADOWPROJECT");
  scene.shadowProjectAmbient[0] = device.FindShader("L0SHADOWPROJECTAMBIENT");
  scene.shadowProject[1] = device.FindShader("L1SHADOWPROJECT");
  scene.shadowProjectAmbient[1] = device.FindShader("L1SHADOWPROJECTAMBIENT");
  const bool blurred = (scene.flags & Scene::kBlurredShadows) != 0;
  scene.shadowProject[2] = blurred ? device.FindShader("L2SHADOWPROJECT") : scene.shadowProject[1];
  scene.shadowProjectAmbient[2] = blurred ? device.FindShader("L2SHADOWPROJECTAMBIENT") : scene.shadowProjectAmbient[1];
}

// False (error stored and reported) when a scene with shadows lacks a
// projection shader its device's shader model needs.
bool ShadowShadersPresent(const Scene& scene, std::int32_t code) {
  if ((scene.flags & Scene::kAnyShadows) == 0) return true;
  for (int level = 0; level < RequiredShadowLevels(code); ++level) {
    if (scene.shadowProject[level] == nullptr) {
      SetError(kEngineError, "Shadow project shader level %d not found.", level);
      ReportError();
      return false;
    }
    if (scene.shadowProjectAmbient[level] == nullptr) {
      SetError(kEngineError, "Shadow project ambient shader level %d not found.", level);
      ReportError();
      return false;
    }
  }
  return true;
}

// Reads the file into the scene and prepares its culling; false with the
// engine's last error set.
bool FillScene(Scene& scene, const char* fileName, std::uint32_t loadFlags) {
  if (fileName == nullptr) {
    SetError(kEngineError, "Invalid scene file name %s", "");
    return false;
  }
  const std::int32_t code = ShaderModelCode();
  scene.maxInstanceLights = MaxLightsForShaderModel(code);
  FindShadowShaders(scene);
  if (!ShadowShadersPresent(scene, code)) return false;
  if (LoadSceneFile(scene, fileName, loadFlags) != 0) {
    SetError(kEngineError, "Error initializing scene file %s", fileName);
    return false;
  }
  // The visibility groups take their instances and fit their bounds; a
  // scene without them may ask for the static cull tree.
  ResolveSceneGroups(scene);
  if (scene.groups.empty() && (loadFlags & Scene::kStaticCullTree) != 0) BuildStaticCullTree(scene);
  return true;
}

// Frees what a scene holds, in the order its parts depend on each other.
void FreeSceneContents(Scene& scene) {
  for (SceneBucket& bucket : scene.buckets) {
    bucket.entries.clear();
    bucket.entries.shrink_to_fit();
  }
  DestroySceneProjectors(scene);
  ReleaseSceneReflectionMappers();
  while (!scene.views.empty()) DestroyView(&scene, scene.views.back().get());
  while (!scene.secondViews.empty()) DestroyView(&scene, scene.secondViews.back().get());
  for (std::vector<Instance*>* list : {&scene.moveableInstances, &scene.staticInstances})
    while (!list->empty()) ReleaseInstance(*list->back());
  // The groups' instances go before the unused materials are purged.
  DestroySceneGroups(scene);
  PurgeUnusedMaterials(GlobalMaterialLibrary());
  DestroySceneLights(scene);
  scene.blocks.clear();
  scene.animationData.clear();
  FreeStaticCullTree(scene);
  scene.particleSystems.clear();
  scene.blendedParticleSystems.clear();
  FreeShadowCache(scene);
  for (ActorResponsePair* pair : scene.actorPairs) delete pair;
  scene.actorPairs.clear();
  for (auto it = scene.keptArchives.rbegin(); it != scene.keptArchives.rend(); ++it) CloseMASFile(it->first, it->second);
  scene.keptArchives.clear();
  for (auto it = scene.keptSearchPaths.rbegin(); it != scene.keptSearchPaths.rend(); ++it)
    RemoveSearchPath(it->first.c_str(), it->second);
  scene.keptSearchPaths.clear();
  CurrentGraphicsDevice().ClearSceneState(nullptr);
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
  if (!FillScene(*scene, fileName, loadFlags)) {
    // A scene that failed to load is taken apart again: nobody is left
    // holding half of it. Its error outlives the taking apart.
    std::int32_t code = 0;
    std::string text;
    GetError(&code, &text);
    FreeSceneContents(*scene);
    SetError(code, "%s", text.c_str());
    delete scene;
    if (out != nullptr) *out = nullptr;
    return -1;
  }
  KeepTriggerPanels(*scene);
  SceneList().push_back(scene);
  return 0;
}

int UnloadScene(Engine* /*engine*/, Scene* scene) {
  if (scene == nullptr) return -1;
  ForgetTriggerPanels(*scene);
  FreeSceneContents(*scene);
  std::erase(SceneList(), scene);
  delete scene;
  return 0;
}
