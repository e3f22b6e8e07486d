/*
 * Swaps the texture of a material found by name, trying up to three candidate files in turn.
 * AdjustMaterialTextures takes the library from MaterialLibraryFor, finds the material and hands
 * each candidate to ReplaceMaterialTexture. That function changes the shared lookup switch and the
 * search paths around one engine call, then puts both back.
 */
#include "app/materialtextures.h"

#include <string>
#include <string_view>

#include "app/game.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/containers/resourcelist.h"
#include "foundation/engine/engineswitches.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/files/searchpaths.h"
#include "foundation/text/textutil.h"

namespace {

constexpr int kMaxTracedName = 255;

std::string TracedName(const char* name) {
  char bounded[kMaxTracedName + 1];
  StrCopyN(bounded, name != nullptr ? name : "(none)", kMaxTracedName);
  return bounded;
}

}  // namespace

MaterialLibrary* MaterialLibraryFor(const Scene* scene) {
  // The scene is only tested for null; it does not select the library, which is the same global
  // one either way.
  if (scene == nullptr && !Linked<VidManService>().sceneLoaded) return nullptr;
  return Linked<SceneEngineService>().GlobalMaterialLibrary();
}

int AdjustMaterialTextures(const char* materialName, std::int32_t stage, const char* tex0, const char* tex1,
                           const char* tex2, bool renameMaterial, const Scene* scene) {
  if (materialName == nullptr) return -1;
  MaterialLibrary* library = MaterialLibraryFor(scene);
  if (library == nullptr) return -1;
  SceneMaterial* material = Linked<SceneEngineService>().FindMaterial(library, materialName);
  if (material == nullptr) return -1;
  const char* textures[] = {tex0, tex1, tex2};
  for (int n = 0; n < 3; ++n) {
    // Null candidates are skipped and an empty name counts as a failure, so with tex0 null and
    // tex1 failing, a tex2 that loads returns 2.
    if (textures[n] != nullptr && ReplaceMaterialTexture(material, stage, textures[n], renameMaterial) == 0) return n;
  }
  TRACE(1, "Unable to adjust texture for material: %s, tex0=%s, tex1=%s, tex2=%s", TracedName(materialName).c_str(),
        TracedName(tex0).c_str(), TracedName(tex1).c_str(), TracedName(tex2).c_str());
  return -1;
}

int ReplaceMaterialTexture(SceneMaterial* material, std::int32_t stage, const char* textureFile, bool renameMaterial) {
  if (material == nullptr || textureFile == nullptr || *textureFile == '\0') return 1;
  SceneEngineService& engine = Linked<SceneEngineService>();
  // Only the texture's own folder and the scene's lists are searched.
  const bool globalLookup = engineSwitches.globalLookup;
  // Restored at the end on success and failure alike; a return added in between would leave the
  // switch off.
  SetGlobalLookup(false);
  std::string folder = textureFile;
  const std::size_t separator = folder.find_last_of("\\/");
  // "cars/red/a.dds" leaves "cars/red"; a bare file name leaves nothing, and then no search path
  // is added.
  folder.erase(separator == std::string::npos ? 0 : separator);
  const std::string added = folder.empty() ? std::string() : AddOwnSearchPath(folder.c_str(), true);

  const std::string fileName(PathFileName(std::string_view(textureFile)));
  const bool replaced = engine.SetMaterialStageTexture(material, stage, fileName.c_str()) == 0;
  // Renames only after a successful swap, so a failure keeps the old name too. "red.dds" gives
  // "RED".
  if (replaced && renameMaterial) {
    std::string name = fileName;
    PathCutExtension(name);
    for (char& c : name) c = AsciiToUpper(c);
    engine.SetMaterialName(material, name.c_str());
  }

  if (!added.empty()) RemoveSearchPath(added.c_str(), true);
  SetGlobalLookup(globalLookup);
  return replaced ? 0 : 1;
}
