/*
 * Checks a tree's includes against two rule files and reports what breaks them. RunLayerCheck
 * reads both files before scanning, then feeds one list of includes to the library check and to
 * the folder cycle check. Breaches from both decide the result, while notes on shrunk cycles are
 * printed without affecting it.
 */
#include "layercheck.h"

#include <set>

#include "foldercycles.h"

namespace {

std::string Where(const Include& include) { return include.file + ":" + std::to_string(include.line); }

}  // namespace

std::vector<std::string> LinkBreaches(const std::vector<Include>& includes, const LayerMap& layers) {
  std::vector<std::string> breaches;
  std::set<std::string> unowned;
  // Returns a reference into the layer map, and reports an unowned path the first time it is met,
  // however many includes name it.
  const auto ownerOf = [&](const std::string& path) -> const std::string& {
    const std::string& owner = layers.OwnerOf(path);
    if (owner.empty() && unowned.insert(path).second) breaches.push_back(path + ": no library builds this file");
    return owner;
  };
  for (const Include& include : includes) {
    const std::string& from = ownerOf(include.file);
    const std::string& to = ownerOf(include.header);
    // An unowned end has already been reported, so it gives no second message. Equality is tested
    // apart because Reaches does not count a library as linking itself.
    if (from.empty() || to.empty() || from == to || layers.Reaches(from, to)) continue;
    breaches.push_back(Where(include) + ": includes " + include.header + " of " + to + ", which " + from +
                       " does not link");
  }
  return breaches;
}

int RunLayerCheck(const LayerCheckFiles& files, std::ostream& out) {
  std::string error;
  const std::optional<LayerMap> layers = LayerMap::Read(files.layers, error);
  // Skipped when the layers failed to read, so error keeps the first cause. Past the error check
  // below both optionals hold a value.
  const std::optional<std::vector<FolderSet>> accepted =
      layers ? ReadAcceptedCycles(files.acceptedCycles, error) : std::nullopt;
  std::error_code missing;
  // Tested beforehand because the directory iterator in ScanIncludes throws on a folder that does
  // not exist.
  if (error.empty() && !std::filesystem::is_directory(files.sourceRoot, missing))
    error = "no source folder " + files.sourceRoot.string();
  if (!error.empty()) {
    out << "layer check: " << error << "\n";
    return 2;
  }
  const std::vector<Include> includes = ScanIncludes(files.sourceRoot);
  const std::vector<FolderSet> cycles = FolderCycles(includes);
  std::vector<std::string> breaches = LinkBreaches(includes, *layers);
  for (std::string& breach : CycleBreaches(cycles, *accepted, includes)) breaches.push_back(std::move(breach));
  for (const std::string& note : ShrunkCycles(cycles, *accepted)) out << "note: " << note << "\n";
  for (const std::string& breach : breaches) out << breach << "\n";
  out << "layer check: " << includes.size() << " includes, " << cycles.size() << " folder cycles, "
      << breaches.size() << " breaches\n";
  return breaches.empty() ? 0 : 1;
}

void ListFolderCycles(const std::filesystem::path& sourceRoot, std::ostream& out) {
  // The blank line after each cycle is what separates blocks for ReadAcceptedCycles.
  for (const FolderSet& cycle : FolderCycles(ScanIncludes(sourceRoot))) out << FolderList(cycle) << "\n\n";
}
