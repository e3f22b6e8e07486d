/*
 * Decides which setup a car gets, loads it into the shared garage car and keeps the player's
 * favourites per track and class. SelectSetup is the main route: a computer car just receives a
 * file path, while the player's car gets a temporary garage file, which LoadSetup reads unless the
 * server imposes a setup. loadedName and garageRestrictionMask then drive the label shown, and
 * chosenFile remembers the favourite picked. Favourites are read once per profile, and Clear must
 * run before another profile's list can be loaded.
 */
#include "vehiclegfx/setupmanager.h"

#include <cmath>
#include <cstring>
#include <filesystem>

#include "app/config.h"
#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/datatree/datanode.h"
#include "foundation/files/filenames.h"
#include "foundation/files/memoryfilestore.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/text/texttable.h"
#include "foundation/text/textutil.h"
#include "platform/paths.h"
#include "profile/content/findmodfile.h"
#include "profile/content/seasonraces.h"
#include "profile/content/upgradelist.h"
#include "profile/content/vehiclelist.h"
#include "profile/playerfile/playerfile.h"
#include "profile/playerfile/playerfilelinks.h"
#include "vehicle/definition/garagecar.h"
#include "vehicle/definition/garagerestriction.h"
#include "vehicle/definition/setupfileheader.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/garagesessionlink.h"
#include "vehicle/links/netlink.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/setupnames.h"

namespace {

constexpr const char* kTempGarageName = "tempGarage.svm";
// The longest season-race setup name used; longer ones are cut before the folder check, so the
// check sees the very name that is returned.
constexpr std::size_t kMaxSettingsName = 255;

// Tests that a regular file exists, not that it can be opened, so callers still check the result
// of the load or copy.
bool Readable(const std::string& path) {
  return !path.empty() && std::filesystem::is_regular_file(platform::ResolvePath(path));
}

// The current mode's "FreeSettings".
std::int32_t FreeSettings() { return Linked<PlayerFileItems>().freeSettings[kModeCurrent].value; }

// Keeps the trailing separator, so a file name can be appended directly; a bare file name gives an
// empty folder.
std::string Folder(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

}  // namespace

SetupManager& TheSetupManager() {
  static SetupManager manager;
  return manager;
}

std::vector<AutoLoadEntry>& SetupManager::Entries() { return Linked<PlayerFileLinks>().FavoriteSetups().entries; }

std::string SetupManager::PlayerFolder() { return Linked<PlayerFile>().GetFolder(); }

std::string SetupManager::TempGaragePath() const { return PlayerFolder() + kTempGarageName; }

std::string SetupManager::SetupFolder() { return PlayerFolder() + "Settings\\"; }

// A player slot of control kind -1 or 2 counts as none. Callers must be ready for null: the class
// text becomes "Unknown" and a saved file gets no header.
Slot* SetupManager::LocalPlayerSlot() {
  Slot* slot = Linked<DynMan>().PlayerSlot();
  if (slot == nullptr || slot->ControlKind() == -1 || slot->ControlKind() == 2) return nullptr;
  return slot;
}

std::string SetupManager::ClassTextFor(const Slot* slot) {
  VehicleEntry* entry = slot != nullptr ? vehicleList.Entry(slot->entry.vehicleIndex) : nullptr;
  if (entry == nullptr) return "Unknown";
  // Parsed with this slot's upgrades and read straight after, because the entry is shared and
  // HeaderFor parses it without upgrades.
  entry->ParseClasses(&slot->entry.upgrades, true);
  return entry->ClassText();
}

SetupFileHeader SetupManager::HeaderFor(const Slot& slot) {
  SetupFileHeader header;
  header.vehicleFile = slot.VehicleFileName();
  VehicleEntry* entry = vehicleList.Entry(slot.entry.vehicleIndex);
  if (entry == nullptr) return header;
  entry->ParseClasses(nullptr, true);
  header.classText = entry->ClassText();
  if (const UpgradeList* list = entry->upgradeList) {
    // Zeroed so that bytes PackSelection leaves alone read as 0. The eight bytes become two words,
    // lowest byte first: 01 02 00 00 gives 0x0201, which is 513.
    std::uint8_t packed[8] = {};
    list->PackSelection(packed, sizeof packed, slot.entry.upgrades);
    for (int half = 0; half < 2; ++half) {
      std::uint32_t word = 0;
      for (int b = 0; b < 4; ++b) word |= static_cast<std::uint32_t>(packed[half * 4 + b]) << (8 * b);
      header.upgradeCode[static_cast<std::size_t>(half)] = static_cast<std::int32_t>(word);
    }
    header.upgradeClass = slot.entry.upgrades.GetClassName(list);
    for (const UpgradeType& type : list->types) {
      // A negative level is written as 0.
      header.levels.emplace_back(type.name, std::max(0, slot.entry.upgrades.GetLevel(type.name.c_str())));
    }
  }
  return header;
}

// A fixed setup from the server takes precedence over a parc fermé one. Type 0 sends LoadSetup
// down its parc fermé branch.
bool SetupManager::ImposedNow(ImposedSetup& imposed) {
  GarageSession& session = Linked<GarageSession>();
  imposed.payload = session.ServerFixedSetup();
  if (!imposed.payload.empty()) {
    imposed.type = kFixedSetupMessage;
    return true;
  }
  // Starts at 1 so that a session without this setting still applies the parc fermé setup; only an
  // explicit 0 turns it off.
  std::int32_t parcFermeSetup = 1;
  if (session.ScoringSetting("ParcFermeSetup", parcFermeSetup) && parcFermeSetup == 0) return false;
  imposed.payload = session.ServerParcFermeSetup();
  imposed.type = 0;
  return !imposed.payload.empty();
}

void SetupManager::SelectSetup(Slot& slot, bool keepVehicle, bool asPlayer) {
  const PlayerFileItems& options = Linked<PlayerFileItems>();
  // Without a profile there is no garage file: the player's car takes its
  // setup as a computer car does.
  if ((!slot.IsPlayerVehicle() && !asPlayer) || PlayerFolder().empty()) {
    std::string path;
    // With fixedSetups on, a slot of control kind 1 is exempt unless fixedAISetups is on too; an
    // exempt slot takes the session's setup path instead.
    const bool fixed = options.fixedSetups.value && !(slot.ControlKind() == 1 && !options.fixedAISetups.value);
    const bool found = fixed ? FindFixedSetup(slot, path) : GetSessionSetupPath(slot, path);
    slot.setupFileName = found ? path : std::string{};
    return;
  }
  const std::string temp = TempGaragePath();
  // Removed first so that an earlier selection's setup is not picked up again. If no favourite
  // replaces it, LoadSetup finds no file and the car stays on its defaults, or on its present
  // values when keepVehicle is set.
  DeleteFileForced(temp);
  chosenFile.clear();
  std::string fixed;
  if (FindFixedSetup(slot, fixed)) {
    chosenFile = fixed;
    // A favourite that cannot be copied is dropped from the list and forgotten as the chosen file,
    // and the selection goes on without it.
    if (!CopyFileBlocks(fixed, temp)) {
      RemoveEntriesForFile(fixed);
      chosenFile.clear();
    }
  }
  slot.setupFileName = temp;
  const std::int32_t networkState = Linked<VehicleNet>().State();
  garageRestrictionMask =
      (networkState == 1 || networkState == 2) && options.fixedSetups.value ? FreeSettings() : kAllSetupFree;
  ImposedSetup imposed;
  if (ImposedNow(imposed)) {
    // An imposed setup restricts the garage whatever the network state worked out above.
    garageRestrictionMask = FreeSettings();
    loadedName.clear();
    LoadSetup(temp, false, &imposed, keepVehicle, &slot);
  } else {
    // Set here rather than through the remember argument, which would record the temporary file as
    // the loaded setup.
    loadedName = chosenFile;
    LoadSetup(temp, false, nullptr, keepVehicle, &slot);
  }
}

// Works in two layers: first the car's definition with its default values, unless keepVehicle is
// set, then the setup from the file or the message on top. Returns 0 on success and 1 on failure,
// and a failure in the second layer leaves the new definition in place.
int SetupManager::LoadSetup(const std::string& path, bool remember, const ImposedSetup* message, bool keepVehicle,
                            Slot* slot) {
  if (slot == nullptr) slot = LocalPlayerSlot();
  // A missing slot is acceptable only with keepVehicle, since the definition step below reads the
  // slot.
  if (slot == nullptr && !keepVehicle) return 1;
  GarageCar& garage = Linked<GarageCar>();
  VehicleSetup& setup = garage.setup;
  setup.units = Linked<PlayerFileItems>().measurementUnits.value;
  setup.unitLabels.Refresh(setup.units);

  bool ok = true;
  if (!keepVehicle) {
    const VehicleEntry* entry = vehicleList.Entry(slot->entry.vehicleIndex);
    if (entry == nullptr) return 1;
    // Starts from a fresh definition so that nothing of the previous car remains where the new
    // files are silent.
    garage.definition = VehicleDefinition();
    std::string name = slot->memoryFileName;
    bool written = false;
    if (name.empty()) {
      char buffer[32];
      // The slot's number keeps the names of different slots apart: Id 4 gives "?|GAR660_H_D_V".
      std::snprintf(buffer, sizeof buffer, "?|GAR%03d_H_D_V", 664 - slot->Id());
      name = buffer;
      written = entry->upgradeList != nullptr &&
                entry->upgradeList->WriteUpgradedFile(slot->entry.upgrades, entry->hdvFile.c_str(), name.c_str());
      // Without upgrades to write, the car's plain file is read instead.
      if (!written) name = entry->hdvFile;
    }
    ok = garage.definition.Load(name.c_str(), setup, entry->fileName.c_str(), VehicleDefinition::kReadDefinition) == 0;
    // Deleted before the result is looked at, so a failed load leaves no temporary file in memory
    // either. A file named by the slot itself is not deleted, as written is then false.
    if (written) memoryFileStore.Delete(name);
    if (!ok) {
      setup.ComputeEstimates(garage.definition);
      return 1;
    }
    // Must come before the setup is read, so that the defaults adopted are the car's own and not
    // the setup's.
    setup.AdoptDefaults();
  }

  if (message == nullptr) {
    ok = Readable(path) &&
         garage.definition.Load(path.c_str(), setup, nullptr, VehicleDefinition::kReadSetupFile) == 0;
  } else if (message->type == kFixedSetupMessage) {
    const auto size = static_cast<std::int32_t>(std::min<std::size_t>(message->payload.size(), kFixedSetupCapacity));
    ok = setup.Unpack(message->payload.data(), size) > 0;
  } else {
    const std::vector<std::uint8_t>& payload = message->payload;
    // At least one byte must follow the offset, which also keeps the unsigned subtraction below
    // from wrapping around.
    ok = payload.size() > static_cast<std::size_t>(kParcFermeSetupOffset);
    if (ok) {
      const auto size = static_cast<std::int32_t>(
          std::min<std::size_t>(payload.size() - kParcFermeSetupOffset, kParcFermeCapacity));
      ok = setup.Unpack(payload.data() + kParcFermeSetupOffset, size) > 0;
    }
    std::int32_t parcFermeFuel = 0;
    if (ok && Linked<GarageSession>().ScoringSetting("ParcFermeFuel", parcFermeFuel) && parcFermeFuel > 0) {
      GarageValue& fuel = setup.General(VehicleSetup::kFuel);
      // The first two bytes hold a fraction of the full tank, low byte first. FF 7F is 32767 of
      // 65535, about half, so with a top of 100 the index nearest to 50 is chosen.
      const double share = static_cast<double>(payload[0] | (payload[1] << 8)) / 65535.0;
      // Count includes the lowest value, so the highest index is Count - 1: Min 1, Step 1 and
      // Count 100 give 100.
      const double top = fuel.Min + (fuel.Count - 1) * fuel.Step;
      fuel.Setting = fuel.NearestIndex(top * share);
    }
  }
  if (ok) {
    setup.changed = false;
    if (remember) {
      loadedName = path;
      // The temporary file follows the remembered setup; the comparison avoids copying it onto
      // itself.
      if (path != TempGaragePath()) CopyFileBlocks(path, TempGaragePath());
    }
  }
  // Also done after a failed read, so that the texts and estimates match whatever values the setup
  // now holds.
  setup.FormatAllValues();
  setup.ComputeEstimates(garage.definition);
  return ok ? 0 : 1;
}

int SetupManager::SaveSetupFileAs(const std::string& path, bool remember) {
  Slot* slot = LocalPlayerSlot();
  const SetupFileHeader header = slot != nullptr ? HeaderFor(*slot) : SetupFileHeader{};
  VehicleSetup& setup = Linked<GarageCar>().setup;
  if (setup.WriteSvm(path, true, slot != nullptr ? &header : nullptr, true) != 0) return 1;
  // Recorded only after a successful write, so a failure keeps the previous name.
  if (remember) loadedName = path;
  return 0;
}

int SetupManager::SaveSetupFile() {
  VehicleSetup& setup = Linked<GarageCar>().setup;
  // Writing the temporary copy is not the player's own save, so the flag is put back whatever the
  // write did to it.
  const bool changed = setup.changed;
  const int result = SaveSetupFileAs(TempGaragePath(), false);
  setup.changed = changed;
  return result;
}

void SetupManager::RevertToDefaults() {
  VehicleSetup& setup = Linked<GarageCar>().setup;
  setup.RestoreDefaults();
  setup.changed = false;
  loadedName.clear();
}

std::string SetupManager::GetLoadedSetupLabel(bool* changedOut) const {
  std::string label = SetupDisplayName(loadedName, SetupFolder());
  if (garageRestrictionMask != kAllSetupFree) {
    // Follows the precedence of ImposedNow: a fixed setup from the server is labelled as such even
    // while parc fermé is in force.
    const bool parcFerme =
        Linked<GarageSession>().ParcFermeMode() != 0 && Linked<GarageSession>().ServerFixedSetup().empty();
    label = textTable.Translate(parcFerme ? "<Parc Ferme>" : "<Fixed Setup>");
  }
  const bool changed = Linked<GarageCar>().setup.changed;
  if (changedOut != nullptr) *changedOut = changed;
  if (changed) label += "*";
  return label;
}

void SetupManager::LoadFavorites() {
  // Loading again would discard changes made to the list in memory.
  if (entriesLoaded) return;
  Linked<PlayerFileLinks>().FavoriteSetups().Load(PlayerFolder());
  entriesLoaded = true;
}

void SetupManager::SaveFavorites() { Linked<PlayerFileLinks>().FavoriteSetups().Save(PlayerFolder()); }

void SetupManager::Clear() {
  Entries().clear();
  entriesLoaded = false;
  loadedName.clear();
  chosenFile.clear();
}

void SetupManager::RemoveEntriesForFile(const std::string& file) {
  // Removes the file's entries for all tracks and classes, ignoring case. The change stays in
  // memory until the next SaveFavorites.
  std::erase_if(Entries(), [&](const AutoLoadEntry& entry) { return StrIEqual(entry.File.c_str(), file.c_str()); });
}

bool SetupManager::FindFixedSetup(const Slot& slot, std::string& path) {
  LoadFavorites();
  const std::string classText = ClassTextFor(&slot);
  const std::string track = GetSettingsFolder();
  const std::int32_t kind = SessionSetupKind(game.sessionType);
  const AutoLoadEntry* winner = nullptr;
  for (const AutoLoadEntry& entry : Entries()) {
    if (!StrIEqual(entry.Track.c_str(), track.c_str())) continue;
    if (!entry.Classes.empty() && !StrIEqual(entry.Classes.c_str(), classText.c_str())) continue;
    // The first match for track and class holds until one for this session kind turns up, and that
    // one then stays. With kind 5 and matches of kinds 2, 5, 5, the second wins.
    if (winner == nullptr || (winner->Session != kind && entry.Session == kind)) winner = &entry;
  }
  path.clear();
  if (winner == nullptr) return false;
  // Copied because RemoveEntriesForFile erases the entry that winner points to.
  const std::string file = winner->File;
  if (!Readable(file)) {
    RemoveEntriesForFile(file);
    return false;
  }
  path = file;
  return true;
}

// Looks for a file named after the track's settings folder first, the session's variant before the
// general one, and falls back to the season race's own keys. The fallback path is returned without
// testing that the file exists.
bool SetupManager::GetSessionSetupPath(const Slot& slot, std::string& path) const {
  path.clear();
  const std::string vehicleFolder = Folder(slot.entry.vehicleFile);
  const std::string settings = GetSettingsFolder();
  const std::int32_t kind = SessionSetupKind(game.sessionType);
  if (!settings.empty()) {
    for (const std::string& name : {settings + SessionSetupSuffix(kind) + ".svm", settings + ".svm"}) {
      std::string found;
      if (FindModFile(name.c_str(), ".SVM", vehicleFolder.c_str(), found, false) == 0) {
        path = found;
        return true;
      }
    }
  }
  const DataNode* race = FindSeasonRace(nullptr);
  if (race == nullptr) return false;
  const char* chosen = nullptr;
  for (const char* key : {"SettingsCopy", "SettingsAI"}) {
    // Later keys win: "SettingsAI" replaces "SettingsCopy", and for kind 5 "SettingsAIQual"
    // replaces both.
    if (const char* value = race->GetValue(key)) chosen = value;
  }
  if (kind == 5) {
    if (const char* value = race->GetValue("SettingsAIQual")) chosen = value;
  }
  if (chosen == nullptr) return false;
  // The name comes from mod data: it must stay inside the user-data folder.
  const std::optional<std::string> inside = JoinFileNameInside(config.SaveDir, std::string(chosen).substr(0, kMaxSettingsName));
  if (!inside) {
    TRACE(1, "Setup \"%s\" of the season race leaves the user-data folder; it is not used", chosen);
    return false;
  }
  path = *inside;
  return true;
}

// Returns 1 when a favourite exists and replace is false, otherwise 0. The stored list is loaded
// first, since saving without it would lose the other entries.
int SetupManager::SetFavorite(const std::string& file, const std::string& trackFolder, bool replace) {
  LoadFavorites();
  const std::string classText = ClassTextFor(LocalPlayerSlot());
  const std::string track = trackFolder.empty() ? GetSettingsFolder() : trackFolder;
  for (AutoLoadEntry& entry : Entries()) {
    if (!StrIEqual(entry.Track.c_str(), track.c_str())) continue;
    if (!entry.Classes.empty() && !StrIEqual(entry.Classes.c_str(), classText.c_str())) continue;
    if (!replace) return 1;
    entry.File = file;
    // An entry without a class matched any car; replacing its file ties it to the present class.
    // Its session kind is left as it was, because the search above ignores it.
    entry.Classes = classText;
    chosenFile = file;
    SaveFavorites();
    return 0;
  }
  Entries().push_back(AutoLoadEntry{track, classText, SessionSetupKind(game.sessionType), file});
  chosenFile = file;
  SaveFavorites();
  return 0;
}
