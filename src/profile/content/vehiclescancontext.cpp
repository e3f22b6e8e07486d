/*
 * Answers questions about files during a scan from one walk of the folder. IndexFolder builds the
 * index and the file queries search it, while AddListed records the companion files of accepted
 * vehicles so that later ones can share them. Paths are compared by PathKey, so case and slash
 * style do not matter.
 */
#include "profile/content/vehiclescancontext.h"

#include <algorithm>

#include "foundation/files/filefinder.h"
#include "profile/content/contenttext.h"
#include "profile/content/vehicleentry.h"

namespace {

// Folded, with backslashes: the form paths are compared in.
std::string PathKey(std::string_view path) {
  std::string key = FoldCase(path);
  std::replace(key.begin(), key.end(), '/', '\\');
  return key;
}

}  // namespace

void VehicleScanContext::IndexFolder(const std::string& folder) {
  folder_ = folder;
  folderKey_ = PathKey(folder);
  vehicleFiles_.clear();
  files_.clear();
  fileKeys_.clear();
  FileFinder finder;
  finder.Search("*.*", true, folder.c_str(), true);
  for (bool more = finder.First(); more; more = finder.Next()) {
    const std::string name = finder.GetName();
    if (FileFinder::MatchesPattern("*.veh", finder.CurrentFileName())) vehicleFiles_.push_back(name);
    // The last field is the finder's sequence, kept because the sort below loses it and FilesBelow
    // restores it.
    files_.push_back(IndexedFile{PathKey(name), name, files_.size()});
    fileKeys_.insert(files_.back().key);
  }
  std::sort(files_.begin(), files_.end(), [](const IndexedFile& a, const IndexedFile& b) { return a.key < b.key; });
}

// A plain text prefix test, so the folder needs its closing separator to keep out siblings such as
// V2 beside V. With folder C:\V\, the path C:/V/a.hdv leaves the key of a.hdv.
bool VehicleScanContext::KeyBelow(std::string_view path, std::string& key) const {
  key = PathKey(path);
  if (folder_.empty() || key.compare(0, folderKey_.size(), folderKey_) != 0) return false;
  key.erase(0, folderKey_.size());
  return true;
}

bool VehicleScanContext::Covers(std::string_view path) const {
  std::string key;
  return KeyBelow(path, key);
}

std::vector<std::string> VehicleScanContext::FilesBelow(std::string_view folder) const {
  std::string prefix;
  if (!KeyBelow(folder, prefix)) return {};
  auto at = std::lower_bound(files_.begin(), files_.end(), prefix,
                             [](const IndexedFile& file, const std::string& key) { return file.key < key; });
  std::vector<const IndexedFile*> below;
  // Keys with a common prefix are neighbours in the sorted index, so the run ends at the first
  // mismatch.
  for (; at != files_.end() && at->key.compare(0, prefix.size(), prefix) == 0; ++at) below.push_back(&*at);
  std::sort(below.begin(), below.end(), [](const IndexedFile* a, const IndexedFile* b) { return a->order < b->order; });
  std::vector<std::string> names;
  names.reserve(below.size());
  for (const IndexedFile* file : below) names.push_back(file->name.substr(prefix.size()));
  return names;
}

bool VehicleScanContext::HasFile(std::string_view path) const {
  std::string key;
  // Also false for a path outside the folder; Covers tells the two apart.
  return KeyBelow(path, key) && fileKeys_.count(key) != 0;
}

void VehicleScanContext::AddListed(const VehicleEntry& entry) {
  physicsFiles_.insert(PathKey(entry.hdvFile));
  graphicsFiles_.insert(PathKey(entry.graphicsFile));
  // The first vehicle with a camera file stays its owner; the pointer is borrowed, so the entry
  // has to outlive its use here.
  cameraFiles_.emplace(PathKey(entry.camerasFile), &entry);
}

bool VehicleScanContext::IsPhysicsFileListed(std::string_view path) const {
  return physicsFiles_.count(PathKey(path)) != 0;
}

bool VehicleScanContext::IsGraphicsFileListed(std::string_view path) const {
  return graphicsFiles_.count(PathKey(path)) != 0;
}

const VehicleEntry* VehicleScanContext::CameraFileOwner(std::string_view path) const {
  const auto found = cameraFiles_.find(PathKey(path));
  return found != cameraFiles_.end() ? found->second : nullptr;
}
