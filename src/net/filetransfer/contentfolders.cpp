/*
 * Maps names exchanged with a peer to files in the two content folders and back. Inside tests a
 * name first as text, component by component, then on disk with links resolved, and returns a path
 * only when both tests pass. FindBareName goes the other way, from a plain file name to a shared
 * name with its folder. Both depend on the folder strings, which FromConfig takes from the
 * configuration.
 */
#include "net/filetransfer/contentfolders.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/config.h"
#include "foundation/files/filefinder.h"
#include "foundation/files/filenames.h"
#include "platform/paths.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t begin = 0;
  // Runs one step past the end so that the last component is closed like the others. Empty parts
  // from leading, doubled or trailing separators are dropped, so "a//b/" gives "a" and "b".
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      if (i > begin) parts.push_back(path.substr(begin, i - begin));
      begin = i + 1;
    }
  }
  return parts;
}

// The name names something below the folder (not the folder itself).
bool Below(std::string_view name, std::string_view folder) {
  const auto nameParts = Components(name);
  const auto folderParts = Components(folder);
  // An empty folder would otherwise match every name, as the loop below would compare nothing.
  if (folderParts.empty() || nameParts.size() <= folderParts.size()) return false;
  for (std::size_t i = 0; i < folderParts.size(); ++i) {
    if (!platform::EqualsIgnoringCase(nameParts[i], folderParts[i])) return false;
  }
  return true;
}

// The path, once links are followed, still lies below the folder: a link
// planted inside a content folder leads nowhere else.
bool StaysBelow(const std::string& path, const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code pathError;
  std::error_code folderError;
  // weakly_canonical accepts a path whose last parts do not exist yet, so a file still to be
  // created can be checked too.
  const fs::path real = fs::weakly_canonical(platform::ResolvePath(path), pathError);
  fs::path base = fs::weakly_canonical(platform::ResolvePath(folder), folderError);
  if (pathError || folderError) return false;
  // A trailing separator leaves an empty last element in the base, which would never match the
  // file's component at that position.
  if (!base.has_filename()) base = base.parent_path();
  const auto [left, right] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
  // The whole base must be matched, with something left over in the real path: the folder itself
  // is refused.
  return left == base.end() && right != real.end();
}

bool IsRelativeFolder(std::string_view folder) {
  return !folder.empty() && !IsSeparator(folder.front()) && folder.find(':') == std::string_view::npos;
}

std::string WithSeparator(std::string folder) {
  if (!folder.empty() && !IsSeparator(folder.back())) folder += '\\';
  return folder;
}

}  // namespace

TransferFolders TransferFolders::FromConfig() {
  TransferFolders folders;
  // A folder that is refused here leaves the struct's default in place.
  if (IsRelativeFolder(config.TracksDir)) folders.locations = WithSeparator(config.TracksDir);
  if (IsRelativeFolder(config.VehiclesDir)) folders.vehicles = WithSeparator(config.VehiclesDir);
  return folders;
}

std::optional<std::string> TransferFolders::Inside(std::string_view name) const {
  const std::string* folder = Below(name, locations) ? &locations : Below(name, vehicles) ? &vehicles : nullptr;
  if (folder == nullptr) return std::nullopt;
  std::optional<std::string> path = JoinFileNameInside(root, name);
  const std::optional<std::string> base = JoinFileNameInside(root, *folder);
  if (!path || !base || !StaysBelow(*path, *base)) return std::nullopt;
  return path;
}

std::optional<std::string> TransferFolders::FindBareName(std::string_view name) const {
  // The name becomes the search pattern below, so wildcards are refused.
  if (name.empty() || !IsBareName(name) || name.find_first_of("*?") != std::string_view::npos) return std::nullopt;
  const std::string pattern(name);
  // Vehicles are searched first, so a name present in both folders yields the vehicle file.
  for (const std::string* folder : {&vehicles, &locations}) {
    const std::optional<std::string> path = JoinFileNameInside(root, *folder);
    if (!path) continue;
    FileFinder finder;
    finder.Search(pattern.c_str(), true, path->c_str(), true);
    if (finder.First()) return WithSeparator(*folder) + finder.GetName();
  }
  return std::nullopt;
}

bool IsBareName(std::string_view name) { return name.find_first_of("\\/") == std::string_view::npos; }

bool SameFileName(std::string_view a, std::string_view b) {
  const auto left = Components(a);
  const auto right = Components(b);
  if (left.size() != right.size()) return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (!platform::EqualsIgnoringCase(left[i], right[i])) return false;
  }
  return true;
}
