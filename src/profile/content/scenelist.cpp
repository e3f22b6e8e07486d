/*
 * Finds the tracks of the current mod, keeps their race data in the global data tree and answers
 * lookups on them. A scan removes the old race nodes, walks the tracks folder once, adds each
 * scene whose database passes the mod's filter, then sorts. Entries and race nodes are tied
 * together only by the race key, compared without case. ApplyFilter later builds a narrower view
 * that refers to entries by position, which is why a new scan empties it.
 */
#include "profile/content/scenelist.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/datatree/datatree.h"
#include "foundation/files/filechecksum.h"
#include "foundation/files/filefinder.h"
#include "foundation/files/filestream.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/text/textreader.h"
#include "foundation/text/textutil.h"
#include "profile/content/configentries.h"
#include "profile/content/contentfolders.h"
#include "profile/content/contenttext.h"
#include "profile/content/matchfilter.h"
#include "profile/content/treelookups.h"
#include "profile/playerfile/playerfileitems.h"

SceneList sceneList;

namespace {

constexpr std::size_t kMaxSortName = 125;
constexpr std::size_t kMaxEventName = 79;
constexpr std::size_t kMaxFilterProperties = 255;

using RaceIndex = std::unordered_map<std::string, DataNode*>;

// The children of "SeasonRaces" by folded name, the first of equal names.
RaceIndex IndexSeasonRaces() {
  // The index holds bare node pointers, so it is good only while the tree's races stay as they
  // are; callers build a new one for each operation.
  RaceIndex index;
  if (const DataNode* races = dataTree.FindChild("SeasonRaces")) {
    for (DataNode* race = races->firstChild; race != nullptr; race = race->nextSibling) {
      // emplace does not replace an existing key, which is what lets the first of equal names win.
      index.emplace(FoldCase(race->Name()), race);
    }
  }
  return index;
}

const DataNode* FindRace(const RaceIndex& index, const std::string& raceKey) {
  const auto found = index.find(FoldCase(raceKey));
  return found != index.end() ? found->second : nullptr;
}

// The race's value of key, at most maxLength characters; "" when missing.
std::string RaceValue(const DataNode* race, const char* key, std::size_t maxLength) {
  const char* value = race != nullptr ? race->GetValue(key) : nullptr;
  return value != nullptr ? Bounded(value, maxLength) : std::string();
}

std::string FolderKey(std::string_view name) {
  // Keeps the folder part with its separator: "Sub\a.scn" gives "sub\", and a file directly in the
  // tracks folder gives "". Scenes and configuration files pair up through this key.
  return FoldCase(name.substr(0, name.size() - PathFileName(name).size()));
}

}  // namespace

// The pointer goes into entries, so a new scan makes it invalid.
SceneEntry* SceneList::Current() {
  return current >= 0 && current < Count() ? &entries[static_cast<std::size_t>(current)] : nullptr;
}

// The cast is harmless because the other overload changes nothing itself.
const SceneEntry* SceneList::Current() const { return const_cast<SceneList*>(this)->Current(); }

std::int32_t SceneList::Scan() {
  RaceIndex races = IndexSeasonRaces();
  // This has to run before entries is cleared, because the old race keys are the only record of
  // which nodes the last scan brought in.
  for (const SceneEntry& scene : entries) {
    const auto race = races.find(FoldCase(scene.raceKey));
    if (race == races.end()) continue;
    DataNode::Unlink(race->second);
    // Dropping the key ensures that a node is unlinked at most once.
    races.erase(race);
  }
  entries.clear();
  current = 0;
  // The old positions mean nothing now.
  filtered.clear();
  filteredCurrent = 0;

  // One walk of the tracks folder finds the scene files and the vehicle
  // configuration files of every folder.
  const std::string folder = TracksFolder();
  std::vector<std::string> sceneFiles;
  std::unordered_map<std::string, std::vector<std::string>> configFiles;  // by folded folder
  FileFinder finder;
  finder.Search("*.*", true, folder.c_str(), true);
  for (bool more = finder.First(); more; more = finder.Next()) {
    const char* fileName = finder.CurrentFileName();
    if (FileFinder::MatchesPattern("*.scn", fileName)) {
      sceneFiles.emplace_back(finder.GetName());
    } else if (FileFinder::MatchesPattern("vehicleconfig*.ini", fileName)) {
      const std::string name = finder.GetName();
      // The full path is stored here, while scene names stay relative until they are opened.
      configFiles[FolderKey(name)].push_back(folder + name);
    }
  }
  finder.Reset();

  if (sceneFiles.empty()) {
    TRACE(1, "Could not find any scene files.  Possible problems:");
    TRACE(1, "  1) Incorrect season or tracks directory specified in config.ini");
    TRACE(1, "  2) We do not have read permission for those directories");
    TRACE(1, "  3) There are no scene files!");
  }

  const char* modTrackFilter = dataTree.GetValue("Track Filter");
  // Without a filter from the mod, "*" accepts any track that has at least one filter word.
  const std::string trackFilter = modTrackFilter != nullptr ? modTrackFilter : "*";
  std::unordered_set<std::string> raceKeys;
  const std::vector<std::string> noConfigs;
  for (const std::string& name : sceneFiles) {
    const std::string part(PathFileName(std::string_view(name)));
    // The first file in the finder's order wins. Keys are recorded only for scenes that were
    // added, so one refused by the filter does not block a later scene of the same name.
    if (raceKeys.count(FoldCase(FileStem(part))) != 0) {
      TRACE(1, "ATTENTION: Skipping scene because the filename %s matches an existing scene", part.c_str());
      continue;
    }
    if (part.size() > kMaxContentFileName) {
      TRACE(1, "ATTENTION: Skipping scene because the filename %s exceeds the maximum length by %d character(s)",
            part.c_str(), static_cast<int>(part.size() - kMaxContentFileName));
      continue;
    }
    const std::string path = folder + name;
    FileStream probe;
    // A scene that cannot be opened is left out without a trace line.
    if (!probe.OpenRead(path, 1)) continue;
    probe.Close();
    const auto configs = configFiles.find(FolderKey(name));
    if (AddScene(path, trackFilter, configs != configFiles.end() ? configs->second : noConfigs)) {
      raceKeys.insert(FoldCase(entries.back().raceKey));
    }
  }

  if (entries.empty()) {
    TRACE(1, "Number of SCN files found was %d, but those passing SKM filter were %d",
          static_cast<int>(sceneFiles.size()), Count());
  }
  // Sorting waits until all databases are loaded, since the sort names come from them.
  Sort();
  return Count();
}

bool SceneList::AddScene(const std::string& path, const std::string& trackFilter,
                         const std::vector<std::string>& configFiles) {
  std::string base = path;
  PathCutExtension(base);
  const std::string database = base + ".gdb";
  {
    DataTree temporary;
    // The database is first read into a scratch tree, so a refused track leaves nothing in the
    // global one.
    DataNode* top = temporary.AddChild("top", nullptr, nullptr, nullptr);
    temporary.ReadFile(database.c_str(), top);
    const DataNode* first = top->GetChild(0);
    const char* properties = first != nullptr ? first->GetValue("Filter Properties") : nullptr;
    // A database without the key passes untested, but an empty value has no class words and fails
    // even against "*".
    if (properties != nullptr && !MatchFilter(properties, trackFilter.c_str())) return false;
  }

  // Scan has made sure that no listed scene has this race key.
  SceneEntry& scene = entries.emplace_back();
  scene.scenePath = base;
  scene.raceKey = Bounded(PathFileName(std::string_view(base)), SceneEntry::kMaxRaceKey);

  DataNode* races = dataTree.FindChild("SeasonRaces");
  if (races == nullptr) races = dataTree.AddChild("SeasonRaces", nullptr, nullptr, nullptr);
  // A failed read only logs a warning; the scene stays listed.
  if (!dataTree.ReadFile(database.c_str(), races)) {
    TRACE(1, "WARNING: Unable to find track-specific gdb file for: %s.scn", base.c_str());
  }
  scene.databaseChecksum = TrackDatabaseChecksum(path.c_str());
  for (const std::string& file : configFiles) ReadConfigEntries(file, "VehicleConfigs", scene.vehicleConfigs);
  return true;
}

void SceneList::Sort() {
  const RaceIndex races = IndexSeasonRaces();
  struct Keyed {
    std::string key;
    SceneEntry scene;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(entries.size());
  for (SceneEntry& scene : entries) {
    const DataNode* race = FindRace(races, scene.raceKey);
    // Venue and event are joined without a gap and compared by byte, so capitals come before small
    // letters. A scene without a race has an empty key and sorts first.
    std::string key = RaceValue(race, "VenueName", kMaxSortName) + RaceValue(race, "EventName", kMaxSortName);
    keyed.push_back(Keyed{std::move(key), std::move(scene)});
  }
  // Being stable, the sort keeps scenes with equal keys in scan order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  for (std::size_t i = 0; i < keyed.size(); ++i) entries[i] = std::move(keyed[i].scene);
  // The choice is made from weakest to strongest: the last scene, then the first name in
  // "SceneOrder", then the player's stored scene. A name that is not found leaves the earlier
  // choice. With no scenes this is -1, and Current gives null.
  current = Count() - 1;

  if (const DataNode* order = dataTree.FindChild("SceneOrder"); order != nullptr && order->firstChild != nullptr) {
    SelectByRaceKey(order->firstChild->Name());
  }
  const std::string chosen = Linked<PlayerFileItems>().sceneDescription.value.Text();
  if (!chosen.empty()) SelectByRaceKey(chosen.c_str());
}

void SceneList::SetCurrentRacePaths(PlayerFileItems* settings) const {
  PlayerFileItems& target = settings != nullptr ? *settings : Linked<PlayerFileItems>();
  const SceneEntry* scene = Current();
  if (scene == nullptr) return;
  target.sceneFile.Set(scene->scenePath + ".SCN");
  target.sceneDescription.Set(scene->raceKey);
  target.aiDatabaseFile.Set(scene->scenePath + ".AIW");
}

void SceneList::SelectByRaceKey(const char* key) {
  const std::int32_t position = IndexOfRaceKey(key);
  if (position >= 0) current = position;
}

std::int32_t SceneList::IndexOfRaceKey(const char* key) const {
  if (key == nullptr) return -1;
  for (std::int32_t i = 0; i < Count(); ++i)
    if (StrIEqual(entries[static_cast<std::size_t>(i)].raceKey.c_str(), key)) return i;
  return -1;
}

std::int32_t SceneList::IndexOfScene(const char* path) const {
  if (path == nullptr) return -1;
  // Folder and extension do not count: "Other\Foo.scn" finds a scene whose path ends in "Foo". The
  // comparison uses scenePath because raceKey may have been cut to kMaxRaceKey.
  const std::string_view wanted = FileStem(path);
  for (std::int32_t i = 0; i < Count(); ++i) {
    if (CompareIgnoringCase(PathFileName(std::string_view(entries[static_cast<std::size_t>(i)].scenePath)), wanted) ==
        0) {
      return i;
    }
  }
  return -1;
}

void SceneList::SelectByFile(const char* path) {
  const std::int32_t position = IndexOfScene(path);
  if (position >= 0) current = position;
}

SceneEntry* SceneList::EntryForScene(const char* path) {
  const std::int32_t position = IndexOfScene(path);
  return position >= 0 ? &entries[static_cast<std::size_t>(position)] : nullptr;
}

SceneEntry* SceneList::EntryForEventName(const char* name) {
  const RaceIndex races = IndexSeasonRaces();
  for (SceneEntry& scene : entries) {
    const DataNode* race = FindRace(races, scene.raceKey);
    // The null test is needed because RaceValue turns a missing name into "", which would match an
    // empty search text.
    if (race != nullptr && race->GetValue("EventName") != nullptr &&
        StrIEqual(RaceValue(race, "EventName", kMaxEventName).c_str(), name)) {
      return &scene;
    }
  }
  return nullptr;
}

void SceneList::SelectByEventName(const char* name) {
  // Entries lie side by side in the vector, so the pointer difference is the position.
  if (const SceneEntry* scene = EntryForEventName(name)) current = static_cast<std::int32_t>(scene - entries.data());
}

std::int32_t SceneList::ApplyFilter(const char* trackFilter) {
  filtered.clear();
  filteredCurrent = 0;
  // Null becomes the empty filter, which no scene passes.
  filterText = trackFilter != nullptr ? trackFilter : "";

  const DataNode* sceneOrder = FindNamedNode("SceneOrder");
  std::unordered_map<std::string, std::int32_t> orderOf;
  if (sceneOrder != nullptr) {
    std::int32_t position = 0;
    for (const DataNode* child = sceneOrder->firstChild; child != nullptr; child = child->nextSibling, ++position) {
      // A name listed twice keeps its first position.
      orderOf.emplace(FoldCase(child->Name()), position);
    }
  }

  const RaceIndex races = IndexSeasonRaces();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string properties =
        RaceValue(FindRace(races, entries[i].raceKey), "Filter Properties", kMaxFilterProperties);
    // A scene without filter properties fails here whatever the filter is, though the scan accepts
    // a database that lacks them.
    if (!MatchFilter(properties.c_str(), filterText.c_str())) continue;
    FilteredScene& scene = filtered.emplace_back();
    scene.sceneIndex = static_cast<std::int32_t>(i);
    scene.filterProperties = properties;
    if (sceneOrder != nullptr) {
      const auto position = orderOf.find(FoldCase(entries[i].raceKey));
      // With "SceneOrder" holding A and B, scene B gets 1 and an unlisted C gets kNotInSceneOrder,
      // so it would sort last. With no such node the value stays 0 for all.
      scene.sceneOrder = position != orderOf.end() ? position->second : kNotInSceneOrder;
    }
  }
  return static_cast<std::int32_t>(filtered.size());
}

void SceneList::SetFilteredCurrent(std::int32_t position) {
  if (position >= 0 && static_cast<std::size_t>(position) < filtered.size()) filteredCurrent = position;
}

SceneEntry* SceneList::FilteredEntry(std::int32_t position) {
  if (position < 0 || static_cast<std::size_t>(position) >= filtered.size()) return nullptr;
  // The lookup also moves the selection; a bad position has returned before this and leaves it
  // alone.
  filteredCurrent = position;
  const std::int32_t index = filtered[static_cast<std::size_t>(position)].sceneIndex;
  return index >= 0 && index < Count() ? &entries[static_cast<std::size_t>(index)] : nullptr;
}

std::int32_t SceneList::TrackDatabaseChecksum(const char* scenePath) {
  if (scenePath == nullptr) return -1;
  std::string database = scenePath;
  PathCutExtension(database);
  // "Foo.scn" becomes "Foo.gdb", so callers pass the scene path with its extension.
  database += ".gdb";
  std::int32_t sum = 0;
  return FileChecksum(database.c_str(), kDatabaseChecksumRange, kDatabaseChecksumWeight, sum) ? sum : -1;
}
