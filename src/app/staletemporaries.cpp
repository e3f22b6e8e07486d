#include "app/staletemporaries.h"

#include <span>
#include <string>
#include <string_view>

#include "app/config.h"
#include "foundation/base/trace.h"
#include "foundation/files/pathhelpers.h"
#include "platform/atomicfile.h"
#include "platform/folderlisting.h"

namespace {

// What the program saves in the user's data folder and in each profile folder
// under it: player files, careers, favourite setups and option files.
constexpr std::string_view kProfileEndings[] = {".plr", ".cch", ".gal", ".ini"};
// Results files and their batch templates.
constexpr std::string_view kResultsEndings[] = {".xml", ".ini"};
constexpr std::string_view kControllerEndings[] = {".ini"};
// The height caches of the tracks, and the weather schedule written at each
// session load.
constexpr std::string_view kHeightCacheEndings[] = {".hat"};
constexpr std::string_view kLogEndings[] = {"weather.txt"};
// The archives our archive writer packs into the content's folders.
constexpr std::string_view kArchiveEndings[] = {".mas"};
// A file copy (the shared folders' files copied into the user's own, at the
// first start of a user) may be of any file.
constexpr std::string_view kAnyEnding[] = {""};
// How deep below the content folder archives are looked for.
constexpr int kArchiveDepth = 4;

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

void RemoveIn(const std::string& folder, std::span<const std::string_view> endings,
              std::string_view suffix = platform::kTemporarySuffix) {
  for (const std::string& removed : platform::RemoveStaleTemporaryFiles(folder, endings, suffix))
    TRACE(1, "Removed %s, left by a save that did not finish", removed.c_str());
}

// RemoveIn for the folder and its sub-folders down to `depth` levels (links
// to folders are not followed).
void RemoveBelow(const std::string& folder, std::span<const std::string_view> endings, int depth) {
  RemoveIn(folder, endings);
  if (depth <= 0) return;
  if (const auto entries = platform::ListFolder(folder)) {
    for (const platform::FolderEntry& entry : *entries)
      if (entry.isFolder && !entry.isLink) RemoveBelow(folder + entry.name + "/", endings, depth - 1);
  }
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
  RemoveBelow(WithSlash(config.SaveDir), kProfileEndings, 1);
  const std::string logDir = WithSlash(config.LogDir);
  RemoveIn(logDir, kLogEndings);
  RemoveIn(logDir + "HAT/", kHeightCacheEndings);
  RemoveBelow(base + "GameData/", kArchiveEndings, kArchiveDepth);
  for (const std::string* folder : {&config.baseFolder, &config.ControllerDir, &config.SupportDir, &config.LogDir,
                                    &config.SaveDir})
    RemoveIn(WithSlash(*folder), kAnyEnding, kCopySuffix);
}
