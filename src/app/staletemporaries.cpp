#include "app/staletemporaries.h"

#include <span>
#include <string>
#include <string_view>

#include "app/config.h"
#include "foundation/base/trace.h"
#include "platform/atomicfile.h"
#include "platform/folderlisting.h"

namespace {

// What the program saves in the user's data folder and in each profile folder
// under it: player files, careers, favourite setups and option files.
constexpr std::string_view kProfileEndings[] = {".plr", ".cch", ".gal", ".ini"};
// Results files and their batch templates.
constexpr std::string_view kResultsEndings[] = {".xml", ".ini"};
constexpr std::string_view kControllerEndings[] = {".ini"};

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

void RemoveIn(const std::string& folder, std::span<const std::string_view> endings) {
  for (const std::string& removed : platform::RemoveStaleTemporaryFiles(folder, endings))
    TRACE(1, "Removed %s, left by a save that did not finish", removed.c_str());
}

// The file name of a path, after its last separator.
std::string_view LeafOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

void RemoveStaleSaveTemporaries(const Config& config) {
  const std::string base = WithSlash(config.baseFolder);
  const std::string_view configFile[] = {LeafOf(config.fileName)};
  RemoveIn(base, configFile);
  RemoveIn(base + "Results/", kResultsEndings);
  RemoveIn(WithSlash(config.ControllerDir), kControllerEndings);
  const std::string saveDir = WithSlash(config.SaveDir);
  RemoveIn(saveDir, kProfileEndings);
  if (const auto entries = platform::ListFolder(saveDir)) {
    for (const platform::FolderEntry& entry : *entries)
      if (entry.isFolder && !entry.isLink) RemoveIn(saveDir + entry.name + "/", kProfileEndings);
  }
}
