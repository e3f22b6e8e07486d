/*
 * Switches the program to a mod and a season and brings the configuration, content lists, career
 * and profile in line with them. LoadMod is the main path: ReadMod fills the shared data tree and
 * rescans the content, add-on seasons and the career follow, then ChangeSeason picks the season
 * and ApplyChanges updates profile and menus once. A mod that fails to load gives way to the one
 * before it. LoadStartupMod takes the same path at program start and reports when no mod could be
 * loaded.
 */
#include "profile/content/contentloader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "app/config.h"
#include "app/game.h"
#include "app/osman.h"
#include "app/services/ai.h"
#include "app/services/menus.h"
#include "app/services/net.h"
#include "app/services/vehicles.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "foundation/base/trace.h"
#include "foundation/datatree/datatree.h"
#include "foundation/files/filechecksum.h"
#include "foundation/files/filefinder.h"
#include "foundation/files/filenames.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/text/texttable.h"
#include "foundation/text/textutil.h"
#include "platform/paths.h"
#include "profile/career/career.h"
#include "profile/career/season.h"
#include "profile/content/contenttext.h"
#include "profile/content/modlist.h"
#include "profile/content/nationalitylist.h"
#include "profile/content/scenelist.h"
#include "profile/content/skinlist.h"
#include "profile/content/vehiclechoicelist.h"
#include "profile/content/vehiclefilterlist.h"
#include "profile/content/vehiclelist.h"
#include "profile/playerfile/playerfile.h"
#include "profile/playerfile/playerfilelinks.h"

namespace {

constexpr const char* kModExtension = ".skm";
constexpr const char* kDialogFile = "Dialog.ini";
// The user interface's busy cursor while a mod loads.
constexpr std::int32_t kBusyCursor = 1;
// ApplyFilter flags of the mode filters' check and of the default filter.
constexpr int kCheckFlags = VehicleFilterList::kSkipAvailability;
constexpr int kDefaultFilterFlags = VehicleFilterList::kExcludePaceCar | VehicleFilterList::kExcludeAIOnly;

// The configuration settings a mod may move, and those it may never move
// (the plugins are code, the master player file every profile's defaults).
constexpr std::array<const char*, 24> kOverridable = {
    "SoundDir",     "VehicleSound",  "OptionsAnim",  "OptionsFlags",
    "OptionsSounds", "OSCFile",      "OptionsDir",   "MovieDir",
    "TracksDir",    "PitsDir",       "VehiclesDir",  "DriversDir",
    "HelmetsDir",   "MusicDir",      "ReplayDir",    "LogDir",
    "SaveDir",      "CameraEditorResourceDir", "ShadersDir", "ControllerDir",
    "ScreenShotsDir", "SupportDir",  "LanguagesDir", "LanguagesFile",
};
constexpr std::array<const char*, 3> kProtected = {"PluginsDir", "ReplayPluginsDir", "MasterPlayerFile"};

bool Listed(const auto& names, const char* name) {
  return std::any_of(std::begin(names), std::end(names), [name](const char* listed) { return StrIEqual(listed, name); });
}

// The part of a path after its last separator, at most kMaxName characters.
std::string NamePart(const char* path) {
  return Bounded(PathFileName(std::string_view(path != nullptr ? path : "")), ContentLoader::kMaxName);
}

// The mod file's path: in the mods folder, else the first file of that name
// below it. Empty for a name that is not a plain name inside the folder.
std::string FindModPath(const std::string& mod) {
  // The join gives nothing for a name that would lead out of the mods folder, and the empty path
  // then fails in ReadMod.
  const std::optional<std::string> direct = JoinFileNameInside(config.GamesDir, mod);
  if (!direct) return {};
  // A name with wildcards is not searched for, because the search would take it as a pattern and
  // could return a different file.
  if (platform::FileExists(*direct) || mod.find_first_of("*?") != std::string::npos) return *direct;
  FileFinder finder;
  finder.Search(mod.c_str(), true, config.GamesDir.c_str(), false);
  // Sorting makes the choice definite when several subfolders hold a file of this name.
  finder.SetSortMode(FileFinder::kNameAscending);
  // When nothing is found the direct path is returned although no file is there; reading it then
  // fails and is reported in the usual way.
  return finder.First() ? std::string(finder.GetName()) : *direct;
}

std::int32_t CountSeasons() {
  std::int32_t seasons = 0;
  for (const DataNode* entry = dataTree.firstChild; entry != nullptr; entry = entry->nextSibling)
    if (StrIEqual(entry->Name(), "Season")) ++seasons;
  return seasons;
}

}  // namespace

ContentLoader::ContentLoader(PlayerFile& profile, Career* profileCareer) : playerFile(profile), career(profileCareer) {}

// An empty name, or the name of the mod already loaded, skips the mod part and counts as kLoaded,
// so the call can also change just the season. The result speaks of the mod only: an unknown
// season is traced and does not alter it.
int ContentLoader::LoadMod(const char* modFile, const char* seasonFile, bool saveCareer) {
  std::string mod = NamePart(modFile);
  if (!mod.empty() && StrIStr(mod.c_str(), kModExtension) == nullptr) mod += kModExtension;
  std::string season = NamePart(seasonFile);
  PathCutExtension(season);

  // The 4 stands for the extension, which the limit does not count. Names that are too long are
  // only traced; loading goes on.
  if (mod.size() > kMaxTransferName + 4)
    TRACE(1, "SKM filename \"%s\" too long for multiplayer transfer, allowed 19 characters excluding path and extension",
          mod.c_str());
  if (season.size() > kMaxTransferName)
    TRACE(1,
          "Season name \"%s\" for SKM \"%s\" too long for multiplayer transfer, allowed 19 characters excluding path "
          "and extension",
          season.c_str(), mod.c_str());

  int result = kLoaded;
  bool modChanged = false;
  std::optional<CareerProfileValues> choices;
  if (!mod.empty() && !StrIEqual(mod.c_str(), loadedMod.c_str())) {
    AppUIService& ui = Linked<AppUIService>();
    const std::int32_t cursor = ui.GetCursor();
    ui.SetCursor(kBusyCursor);
    // A profile's career is saved into its folder; without a profile there is none.
    if (saveCareer && !playerFile.path.empty()) playerFile.SaveCareer();

    // A copy, because loadedModPath is overwritten or cleared below while the old path is still
    // needed for going back.
    const std::string previousPath = loadedModPath;
    if (!previousPath.empty()) dataTree.RemoveEntriesFrom(previousPath.c_str());
    const std::string path = FindModPath(mod);
    if (path.empty()) TRACE(1, "Unable to load \"%s\": not a file name in the mods folder", mod.c_str());
    result = ReadMod(path);
    if (result == kLoaded) {
      // From here on the order counts. LoadAddOnSeasons may fall back on loadedMod for the mod's
      // name, and the choices are taken after LoadCareer so that they are those of the new mod's
      // career.
      FileChecksum(path.c_str(), kModChecksumRange, kModChecksumWeight, modChecksum);
      loadedMod = mod;
      loadedModPath = path;
      failure_.clear();
      playerFile.gameDescription.Set(mod);
      LoadAddOnSeasons();
      playerFile.LoadCareer();
      choices = TakeCareerChoices();
      modChanged = true;
    } else {
      failure_ = result == kNoContent ? "The mod \"" + mod + "\" has no tracks or no vehicles."
                                      : "The mod file \"" + mod + "\" cannot be read.";
      RestorePreviousMod(previousPath);
      // With the previous mod back in place the failure text is dropped, so failure_ stays set
      // only when no mod is loaded. The caller still learns of the failure from the result.
      if (!loadedMod.empty()) failure_.clear();
    }
    ui.SetCursor(cursor);
  }

  // Also runs after a failed mod change; the season is then looked for in the mod that was
  // restored.
  const bool seasonChanged = ChangeSeason(season, modChanged);
  // For a change of season alone the choices are null, and the profile keeps its own vehicle and
  // AI values.
  if (modChanged || seasonChanged) ApplyChanges(choices ? &*choices : nullptr);
  return result;
}

// Reads one mod in full. On failure no entries of this path stay in the data tree, but with
// kNoContent the configuration and the content have already been changed, so the caller must
// restore a mod or unload afterwards.
int ContentLoader::ReadMod(const std::string& path) {
  if (path.empty()) return kModUnreadable;
  if (!dataTree.ReadFile(path.c_str(), nullptr)) {
    TRACE(1, "Unable to load \"%s\"", path.c_str());
    // Takes out whatever the failed read had already added.
    dataTree.RemoveEntriesFrom(path.c_str());
    return kModUnreadable;
  }
  // Loading the configuration afresh removes the overrides of the mod before; the new mod's are
  // then laid over it. Both must come before LoadContent, which searches the configured folders.
  config.Load();
  ApplyConfigOverrides();
  UnloadContent();
  if (LoadContent() != 0) {
    dataTree.RemoveEntriesFrom(path.c_str());
    return kNoContent;
  }
  return kLoaded;
}

void ContentLoader::RestorePreviousMod(const std::string& previousPath) {
  // There was no earlier mod to return to: the configuration loses the failed mod's overrides and
  // the content is unloaded.
  if (previousPath.empty()) {
    loadedMod.clear();
    loadedModPath.clear();
    config.Load();
    UnloadContent();
    return;
  }
  TRACE(1, "Keeping the mod \"%s\"", loadedMod.c_str());
  // The old mod's entries were removed before the attempt, so it is read again from its file. Its
  // add-on seasons are still in the data tree, since only LoadAddOnSeasons removes them. If this
  // read fails as well, no mod is loaded.
  if (ReadMod(previousPath) != kLoaded) {
    loadedMod.clear();
    loadedModPath.clear();
  }
}

void ContentLoader::ApplyConfigOverrides() {
  const DataNode* overrides = dataTree.FindChild("ConfigOverrides");
  if (overrides == nullptr) return;
  for (const DataNode* entry = overrides->firstChild; entry != nullptr; entry = entry->nextSibling) {
    const char* name = entry->Name();
    const char* value = entry->value.Text();
    // Each entry is judged by itself, and a refused one does not stop the rest. Protected names
    // are missing from kOverridable too; testing them first gives them their own trace message.
    if (Listed(kProtected, name)) {
      TRACE(1, "ConfigOverrides: a mod may not change %s", name);
    } else if (!Listed(kOverridable, name)) {
      TRACE(1, "ConfigOverrides: %s is not a setting a mod may change", name);
    } else if (*value == '\0' || !JoinFileNameInside("", value)) {
      TRACE(1, "ConfigOverrides: refused %s = \"%s\": only a relative folder inside the installation is taken", name,
            value);
    } else {
      config.SetText(name, value);
    }
  }
}

int ContentLoader::LoadContent() {
  if (game.showLegalSplash) game.ShowLegalSplash();
  // Uses the language folder as the mod may have set it; -1 leads to a second attempt in the
  // options folder.
  if (textTable.Load(config.LanguagesDir.c_str(), config.LanguagesFile.c_str()) == -1)
    textTable.Load(config.OptionsDir.c_str(), nullptr);
  // Filled before instanceId is drawn from it below.
  randomSource.Fill();
  Linked<TireManagerService>().LoadAll();
  game.instanceId = randomSource.Next();

  FileFinder drivers;
  drivers.Search("*.rcd", true, config.DriversDir.c_str(), false);
  // The driver files join the mod's entries in the shared data tree, each under its own path.
  // UnloadContent finds them again by their ending.
  for (bool more = drivers.First(); more; more = drivers.Next()) dataTree.ReadFile(drivers.GetName(), nullptr);

  // Without tracks or vehicles the function stops here, before the menu lists are rebuilt, and
  // ReadMod turns the 1 into kNoContent.
  if (sceneList.Scan() == 0) {
    TRACE(1, "No scene files found");
    return 1;
  }
  if (vehicleList.Scan() == 0) {
    TRACE(1, "No vehicle files found");
    return 1;
  }
  Linked<DialogPhrasesService>().Load(kDialogFile);
  // The profile is set before the lists are filled, because they read and store the player's
  // choices there.
  modList.profile = &playerFile;
  vehicleChoiceList.profile = &playerFile;
  skinList.profile = &playerFile;
  nationalityList.profile = &playerFile;
  modList.Scan();
  vehicleChoiceList.Build();
  skinList.Scan();
  nationalityList.Build();
  TRACE(1, "Content found: %d tracks, %d vehicles, %d driver files, %d mods, %d helmets", sceneList.Count(),
        vehicleList.Count(), drivers.Count(), modList.Count(), skinList.Count());
  return 0;
}

// Clears what LoadContent would otherwise add a second time: phrases, driver entries and tires.
// The scene and vehicle lists are not touched here.
void ContentLoader::UnloadContent() {
  Linked<DialogPhrasesService>().Clear();
  dataTree.RemoveEntriesFromEnding(".rcd");
  Linked<TireManagerService>().Clear();
}

void ContentLoader::LoadAddOnSeasons() {
  // The old add-ons go first; otherwise their seasons would still be found below, and the same
  // files would be rejected as duplicates.
  for (const std::string& file : addOnFiles) dataTree.RemoveEntriesFrom(file.c_str());
  addOnFiles.clear();

  const char* modNameValue = dataTree.GetValue("Mod Name");
  // A mod without a name of its own is known by its file name without the extension.
  const std::string modName = modNameValue != nullptr && *modNameValue != '\0'
                                  ? Bounded(modNameValue, kMaxName)
                                  : std::string(FileStem(loadedMod));
  FileFinder finder;
  finder.Search("*.aos", false, config.GamesDir.c_str(), false);
  for (bool more = finder.First(); more; more = finder.Next()) {
    const std::string path = finder.GetName();
    // The file is read into a tree of its own, so a rejected one leaves no trace in the shared
    // tree. An accepted file is read again into dataTree.
    DataTree candidate;
    if (!candidate.ReadFile(path.c_str(), nullptr)) continue;
    bool belongs = false;
    bool rejected = false;
    std::string season;
    // A file is taken when its SKM entry names this mod, it has at most one season and no other
    // kind of top-level entry. With several SKM entries the last one decides.
    for (const DataNode* entry = candidate.firstChild; entry != nullptr && !rejected; entry = entry->nextSibling) {
      const char* value = entry->value.Text();
      if (StrIEqual(entry->Name(), "SKM")) {
        belongs = StrIEqual(value, modName.c_str());
      } else if (!StrIEqual(entry->Name(), "SEASON")) {
        rejected = true;
      } else if (!season.empty()) {
        TRACE(1, "There can be only one season per AOS file (%s and %s found in %s)", season.c_str(), value,
              path.c_str());
        rejected = true;
      } else if (FindSeasonEntry(value) != nullptr) {
        // Accepted files are already in dataTree, so of two add-ons with the same season name the
        // one found first stays.
        TRACE(1, "Trying to add season %s but it already exists", value);
        rejected = true;
      } else {
        season = value;
      }
    }
    if (!belongs || rejected || !dataTree.ReadFile(path.c_str(), nullptr)) continue;
    addOnFiles.push_back(path);
    std::int32_t sum = 0;
    FileChecksum(path.c_str(), kAddOnChecksumRange, kAddOnChecksumWeight, sum);
    // The checksum is stored as decimal text below the season's entry, where ChangeSeason reads it
    // back when the season is chosen.
    if (DataNode* added = FindSeasonEntry(season.c_str()))
      dataTree.AddChild("SeasonSum", std::to_string(sum).c_str(), nullptr, added);
    TRACE(2, "Added season \"%s\" from %s", season.c_str(), path.c_str());
  }
}

// Selects the season in the profile; the result tells whether the profile's season changed. An
// empty name deselects the season, and an unknown name leaves the current one.
bool ContentLoader::ChangeSeason(const std::string& season, bool modChanged) {
  const std::string current = playerFile.season.value.Text();
  bool changed = false;
  if (!StrIEqual(season.c_str(), current.c_str())) {
    const DataNode* entry = season.empty() ? nullptr : FindSeasonEntry(season.c_str());
    if (season.empty() || entry != nullptr) {
      playerFile.season.Set(season);
      const char* sum = entry != nullptr ? entry->GetValue("SeasonSum") : nullptr;
      // Only add-on seasons are given a SeasonSum by this loader; a season without one gets
      // kNoSeasonChecksum.
      seasonChecksum = sum != nullptr ? static_cast<std::int32_t>(std::strtol(sum, nullptr, 10)) : kNoSeasonChecksum;
      changed = true;
    } else {
      TRACE(1, "Unable to find season \"%s\"", season.c_str());
    }
  }
  // The season kept over a mod change must be one of the new mod's.
  const std::string kept = playerFile.season.value.Text();
  // If season B is asked for but unknown, the profile still holds A from the mod before. A stays
  // only if the new mod has a season of that name.
  if (modChanged && !kept.empty() && FindSeasonEntry(kept.c_str()) == nullptr) {
    TRACE(1, "Unable to find season \"%s\"", kept.c_str());
    playerFile.season.Set("");
    seasonChecksum = kNoSeasonChecksum;
    changed = true;
  }
  return changed;
}

std::optional<CareerProfileValues> ContentLoader::TakeCareerChoices() const {
  // No career means no choices, and ApplyChanges then leaves the profile's values as they are.
  if (career == nullptr) return std::nullopt;
  return career->ProfileValues();
}

namespace {

// The career keeps each mod's own quick-race AI strength and gives it back
// whenever the mod is loaded, over the profile's value: a user who edited the
// profile's value learns which one races and where to change it.
void TellCareerStrength(const PlayerFile& profile, std::int32_t careerStrength) {
  const std::int32_t profileStrength = profile.aiDriverStrength[kModeQuickRace].value;
  if (profileStrength == careerStrength) return;
  char line[512];
  std::snprintf(line, sizeof line,
                "AI strength: %d, this mod's own value from its career file %s (SinglePlayerAIStrength), in place of "
                "the profile's \"QUICK AI Driver Strength\" %d; the career file's value is the one to change",
                careerStrength, profile.CareerFilePath().c_str(), profileStrength);
  std::fprintf(stderr, "%s\n", line);
  TRACE(1, "%s", line);
}

}  // namespace

// Works from filters to choices to menus: the filter list is built first, the career's values go
// into the profile next, and the menu lists are then set from the profile. Null choices skip the
// career's part.
void ContentLoader::ApplyChanges(const CareerProfileValues* choices) {
  PlayerFile& profile = playerFile;
  vehicleFilterList.Build(-1, nullptr);
  Linked<GameStatsService>().ApplyModServiceLocation();

  if (choices != nullptr) {
    if (!choices->singlePlayerFilter.empty()) {
      // The career keeps one filter for all three single-player modes; multiplayer has its own.
      for (const int mode : {kModePractice, kModeQuickRace, kModeGrandPrix})
        profile.allowedVehicles[static_cast<std::size_t>(mode)].Set(choices->singlePlayerFilter);
    }
    if (!choices->multiplayerFilter.empty())
      profile.allowedVehicles[kModeMultiplayer].Set(choices->multiplayerFilter);
  }

  // A mode filter that leaves no vehicle gives way to the mod's own.
  const char* modFilter = dataTree.GetValue("Vehicle Filter");
  const std::string defaultFilter = modFilter != nullptr && *modFilter != '\0' ? modFilter : "*";
  for (StringOption& allowed : profile.allowedVehicles) {
    // Each check applies its filter to the shared list, so the default filter has to be applied
    // again after the loop. A result of 0 means that no vehicle passed.
    if (vehicleFilterList.ApplyFilter(allowed.value.Text(), kCheckFlags, nullptr, false) == 0) {
      TRACE(2, "%s \"%s\" leaves no vehicle: now \"%s\"", allowed.name.Text(), allowed.value.Text(),
            defaultFilter.c_str());
      allowed.Set(defaultFilter);
    }
  }
  vehicleFilterList.ApplyFilter(defaultFilter.c_str(), kDefaultFilterFlags, nullptr, false);
  vehicleFilterList.MarkClassWords();

  if (choices != nullptr) {
    if (!choices->vehicleFile.empty()) {
      // The career's vehicle is taken only if the default filter left it in the list; folder and
      // case do not matter. Otherwise the profile's vehicle stays.
      for (std::int32_t position = 0; position < vehicleFilterList.Count(); ++position) {
        const VehicleEntry* vehicle = vehicleFilterList.GetVehicle(position);
        if (vehicle != nullptr && StrIEqual(PathFileName(vehicle->fileName.c_str()),
                                            PathFileName(choices->vehicleFile.c_str()))) {
          profile.SelectVehicle(choices->vehicleFile.c_str());
          break;
        }
      }
    }
    // A negative realism means that the career has none, so 0 is a valid value; for the strengths
    // 0 already means none.
    if (choices->aiRealism >= 0.0f) profile.aiRealism.Set(choices->aiRealism);
    if (choices->singlePlayerStrength > 0) {
      // Must come before Set, after which the two values would be equal and nothing would be told.
      TellCareerStrength(profile, choices->singlePlayerStrength);
      profile.aiDriverStrength[kModeQuickRace].Set(choices->singlePlayerStrength);
    }
    if (choices->multiplayerStrength > 0) profile.aiDriverStrength[kModeMultiplayer].Set(choices->multiplayerStrength);
  }

  // The menu lists follow only now, because the steps above may have changed the profile's vehicle
  // and other choices they show.
  vehicleChoiceList.Rebuild(false);
  modList.SelectByFile(profile.gameDescription.value.Text(), false);
  const std::string team = profile.team.value.Text();
  if (!team.empty()) vehicleChoiceList.SelectByName(team.c_str(), false);
  skinList.SelectChoiceByName(profile.helmet.value.Text());
  nationalityList.SelectChoiceByName(profile.nationality.value.Text());
  const std::string vehicleFile = profile.vehicleFile.value.Text();
  vehicleFilterList.SelectByFile(vehicleFile.c_str(), profile);
  TRACE(1, "Mod \"%s\" season \"%s\": %d seasons (%d from add-on files)", loadedMod.c_str(),
        profile.season.value.Text(), CountSeasons(), static_cast<int>(addOnFiles.size()));
}

// Returns 1 only when a mod was tried and none is loaded; a folder without mods gives 0. After a
// failure, a further call does not try again but reports the same failure.
int ContentLoader::LoadStartupMod() {
  if (loadedMod.empty() && failure_.empty()) {
    std::string mod = playerFile.gameDescription.value.Text();
    const std::string season = playerFile.season.value.Text();
    const std::string path = mod.empty() ? std::string() : FindModPath(mod);
    // When the profile's mod is missing, the first file of the mod list takes its place. The list
    // is scanned here because LoadContent has not run yet.
    if (path.empty() || !platform::FileExists(path)) {
      modList.Scan();
      mod = modList.files.empty() ? std::string() : modList.files.front();
    }
    if (mod.empty()) {
      TRACE(1, "No mod file found in \"%s\": the program runs without content", config.GamesDir.c_str());
      return 0;
    }
    // The player file names no mod that is loaded: start from none.
    playerFile.gameDescription.Set("");
    // Both names were copied above, so clearing them loses nothing. LoadMod sets them again once
    // mod and season are found.
    playerFile.season.Set("");
    // No career of a loaded mod exists yet, so there is none to save.
    LoadMod(mod.c_str(), season.c_str(), false);
  }
  if (!loadedMod.empty()) return 0;
  ReportStartupFailure();
  return 1;
}

void ContentLoader::ReportStartupFailure() const {
  // Limits the caption to 63 characters, whatever the translation gives.
  const std::string caption = std::string(textTable.Translate("Error")).substr(0, 63);
  // LoadMod stores failure_ as a complete sentence, so this one can simply follow it.
  const std::string text = failure_ + " The program cannot start without tracks and vehicles; see the trace log.";
  TRACE(1, "%s", text.c_str());
  osMan.Windows().ShowMessageBox(caption, text);
}
