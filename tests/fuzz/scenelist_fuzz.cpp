// Track databases (".gdb") and the vehicle configuration files beside them
// come with every track: scanning the tracks folder must be safe whatever
// they hold, a new scan must list the same tracks with their races, and the
// menus' questions to the list must stay within it. The input stands for one
// track's database and its vehicle configuration file.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "app/config.h"
#include "foundation/datatree/datatree.h"
#include "fuzzinput.h"
#include "profile/content/scenelist.h"

namespace {

const std::string& TrackFolder() {
  static const std::string folder = [] {
    const std::string tracks = FuzzFolder() + "Locations/";
    std::filesystem::copy(std::string(VELORA_CONTENT_DIR) + "GameData/Locations", tracks,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    config.SetTracksDir(tracks.c_str());
    return tracks + "PortHalloran/";
  }();
  return folder;
}

const DataNode* FindRace(const SceneEntry& scene) {
  const DataNode* races = dataTree.FindChild("SeasonRaces");
  return races != nullptr ? races->FindChild(scene.raceKey.c_str()) : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string& folder = TrackFolder();
  WriteWholeFile(folder + "PortHalloran.gdb", bytes);
  WriteWholeFile(folder + "vehicleconfig.ini", bytes);

  // Blocks of a database other than its track's race stay in the tree from
  // scan to scan (only each track's own race is replaced): start each input
  // from an empty tree so that they do not pile up over a long run.
  if (DataNode* races = dataTree.FindChild("SeasonRaces")) races->DeleteChildren();

  const std::int32_t count = sceneList.Scan();
  Require(count == sceneList.Count() && count >= 1 && count <= 2, "the scan lists the tracks of the folder");
  // By race key: a database may hold another track's race too, which then
  // decides that track's place in the order after a rescan.
  std::map<std::string, bool> hasRace;
  for (const SceneEntry& scene : sceneList.entries) hasRace[scene.raceKey] = FindRace(scene) != nullptr;
  Require(sceneList.Scan() == count, "a second scan lists the same tracks");
  for (const SceneEntry& scene : sceneList.entries) {
    const auto found = hasRace.find(scene.raceKey);
    Require(found != hasRace.end() && found->second == (FindRace(scene) != nullptr),
            "a second scan keeps every track with its race");
  }

  const std::int32_t filtered = sceneList.ApplyFilter("*");
  Require(filtered >= 0 && filtered <= count, "the filtered list is a part of the list");
  for (std::int32_t position = -1; position <= filtered; ++position) sceneList.FilteredEntry(position);
  sceneList.SelectByEventName("Kestrel Ridge 300");
  sceneList.SelectByRaceKey("PortHalloran");
  sceneList.SelectByFile("PortHalloran.scn");
  SceneList::TrackDatabaseChecksum((folder + "PortHalloran.scn").c_str());
  return 0;
}
