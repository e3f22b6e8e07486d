/*
 * Loads the matching libraries of a folder and answers queries by object kind from them.
 * CountPlugins and GetPlugins both go through Infos, so the count and the order agree.
 */
#include "plugins/pluginfolder.h"

#include "platform/folderlisting.h"
#include "platform/paths.h"
#include "plugins/plugintables.h"

void PluginFolder::Scan(const std::string& folderText, const std::string& extensionText) {
  folder = folderText;
  extension = extensionText;
  const auto entries = platform::ListFolder(folder);
  if (!entries) return;
  for (const platform::FolderEntry& entry : *entries) {
    // Only the text after the last dot counts: "a.v2.so" has the extension "so".
    const std::size_t dot = entry.name.rfind('.');
    if (!entry.isFile || dot == std::string::npos || entry.name.compare(dot + 1, std::string::npos, extension) != 0)
      continue;
    // A library that is not moved into dlls is closed at the end of this pass.
    auto dll = std::make_unique<PluginDll>();
    if (dll->Load(platform::ResolvePath(folder + entry.name)) && dll->systemVersion == 0.0f)
      dlls.push_back(std::move(dll));
  }
}

std::vector<const VeloraPluginObjectInfo*> PluginFolder::Infos(std::int32_t kind) const {
  std::vector<const VeloraPluginObjectInfo*> infos;
  for (const auto& dll : dlls) {
    for (std::int32_t index = 0; index < dll->objectCount; ++index) {
      if (dll->ObjectKind(index) == kind) infos.push_back(dll->ObjectInfo(index));
    }
  }
  return infos;
}

std::int32_t PluginFolder::CountPlugins(std::int32_t kind) const { return static_cast<std::int32_t>(Infos(kind).size()); }

bool PluginFolder::GetPlugins(std::int32_t kind, const VeloraPluginObjectInfo** infos, std::int32_t capacity) const {
  const auto found = Infos(kind);
  // All or nothing: with three found and room for two, no info is written. A null array fails even
  // when none are found.
  if (infos == nullptr || capacity < static_cast<std::int32_t>(found.size())) return false;
  for (std::size_t n = 0; n < found.size(); ++n) infos[n] = found[n];
  return true;
}
