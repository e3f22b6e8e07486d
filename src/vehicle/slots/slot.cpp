/*
 * Fills one car's slot from the vehicle list, loads the car, puts it on its start spot and empties
 * the slot again. Choosing a vehicle copies its names, file and upgrades into the entry and then
 * lays the race's or track's upgrade configuration over them. LoadVehicle works from that entry
 * and drops the garage, which the next ResetToStart assigns anew before the car is placed. Release
 * undoes the load and ends in ClearEntry, which the constructor also uses. Race control, computer
 * drivers, network, presentation and profile are reached through links, and the garage search
 * looks at the manager's other active slots.
 */
#include "vehicle/slots/slot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/datatree/datatree.h"
#include "foundation/files/memoryfilestore.h"
#include "foundation/text/texttable.h"
#include "foundation/text/textutil.h"
#include "profile/content/contenttext.h"
#include "profile/content/nationalitylist.h"
#include "profile/content/sceneentry.h"
#include "profile/content/scenelist.h"
#include "profile/content/seasonraces.h"
#include "profile/content/upgradelist.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "profile/session/opponentgenerator.h"
#include "profile/session/sessionslots.h"
#include "vehicle/car/vehicleparts.h"
#include "vehicle/dynamics/draftingparams.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/inputlink.h"
#include "vehicle/links/ailink.h"
#include "vehicle/links/netlink.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/links/profilelink.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/slots/graphicsscene.h"
#include "vehicle/slots/slotdriverfactory.h"
#include "vehicle/slots/slotpitfactory.h"
#include "vehicle/slots/slotrulesfactory.h"
#include "world/objects/collisionobjects.h"

namespace {

constexpr std::size_t kMaxTrackName = 128;  // the season race's "TrackName", cut

// The most negative finite float, so a time that was never set lies before any real one.
constexpr float kNoTime = -3.4028235e38f;

// Gives null for a null or empty name as well as for an unknown one, so callers need a single
// test.
const DataNode* DriverNode(const char* name) {
  return name != nullptr && *name != '\0' ? dataTree.FindChild(name) : nullptr;
}

const char* Translated(const char* key) { return textTable.Translate(key); }

}  // namespace

// `entry` and `pit` are built from the records the factories make. Members initialise in the order
// the class declares them, not the order written here, so the records must be declared ahead of
// both. The factories receive a slot that is still under construction.
Slot::Slot(DynMan& manager)
    : driver_(Linked<SlotDriverFactory>().Make(*this)),
      rulesRecord_(Linked<SlotRulesFactory>().Make(*this)),
      pitRecord_(Linked<SlotPitFactory>().Make(*this)),
      entry(*rulesRecord_), vehicle(*this), pit(*pitRecord_), manager_(manager) {
  entry.slotId = -1;
  ClearEntry();
}

void Slot::SetId(std::int32_t id) {
  entry.slotId = id;
  driver_->SetSlotId(id);
}

// Compares ids, not addresses, and needs `playerPresent` as well as a player slot.
bool Slot::IsPlayerVehicle() const {
  const Slot* player = manager_.PlayerSlot();
  return manager_.playerPresent && player != nullptr && player->Id() == Id();
}

// An "Abbreviation" in the driver's data node wins. Otherwise the translated name is shortened at
// its first blank: "John Smith" becomes "J Smith", and "Jan van Dyk" becomes "J van Dyk". A name
// without a blank is cut to 13 characters.
std::string Slot::MakeAbbreviation(const char* name) {
  char out[kMaxAbbreviation + 1];
  if (const DataNode* driver = DriverNode(name)) {
    if (const DataNode* abbreviation = driver->FindChild("Abbreviation")) {
      std::snprintf(out, sizeof out, "%-.13s", Translated(abbreviation->value.Text()));
      return out;
    }
  }
  const std::string translated = Bounded(Translated(name != nullptr ? name : ""), kMaxName);
  const std::size_t blank = translated.find(' ');
  if (blank != std::string::npos) {
    // One letter, a blank and at most 11 more characters keep to the same 13 as the other two
    // forms.
    std::snprintf(out, sizeof out, "%c %-.11s", translated[0], translated.c_str() + blank + 1);
  } else {
    std::snprintf(out, sizeof out, "%-.13s", translated.c_str());
  }
  return out;
}

// Both lookups use the name after it has been cut to length. Without `lookUpNationality` the
// earlier nationality stays, which lets LoadVehicle set it from the profile instead; with it, a
// driver without a data node gets 0.
void Slot::SetDriverName(std::int32_t n, const char* name, bool lookUpNationality) {
  if (n < 0 || n >= static_cast<std::int32_t>(kDriverCount)) return;
  const auto i = static_cast<std::size_t>(n);
  entry.driverNames[i] = Bounded(name != nullptr ? name : "", kMaxDriverName);
  if (lookUpNationality) {
    drivers[i].nationality = 0;
    if (const DataNode* driver = DriverNode(entry.driverNames[i].c_str())) {
      if (const DataNode* nationality = driver->FindChild("Nationality"))
        drivers[i].nationality = static_cast<std::uint8_t>(NationalityIndex(nationality->value.Text()));
    }
  }
  drivers[i].abbreviation = MakeAbbreviation(entry.driverNames[i].c_str());
}

// A change is logged and counted, and a personality loaded, when the names differ during a run and
// the car has a control kind other than -1. In other cases, such as two entries with the same
// name, just the index moves.
void Slot::ChangeDriver(std::int32_t n) {
  if (n < 0 || n >= static_cast<std::int32_t>(kDriverCount)) return;
  const auto next = static_cast<std::size_t>(n);
  const std::string& current = entry.CurrentDriverName();
  if (entry.driverNames[next] != current && game.state == Game::kRun && ControlKind() != -1) {
    char text[128];
    // The text is built before currentDriver changes, while the old name is still the current one.
    std::snprintf(text, sizeof text, "Slot=%d Vehicle=\"%s\" Old=\"%s\" New=\"%s\"", Id(), vehicleName.c_str(),
                  current.c_str(), entry.driverNames[next].c_str());
    Linked<VehicleRaceControl>().LogEvent("DriverChange", text);
    ++driverChangeCount;
    entry.currentDriver = n;
    Linked<VehicleAI>().LoadPersonality(*this, entry.driverNames[next].c_str());
  }
  entry.currentDriver = n;
}

void Slot::ResetDriverTimes() {
  driverChangeCount = 0;
  for (Driver& driver : drivers) driver.drivingTime = 0.0f;
  otherDrivenTime = 0.0f;
  playerDrivenTime = 0.0f;
  controlSwapBits = 0;
}

void Slot::SetVehicleName(const char* text) { vehicleName = Bounded(text != nullptr ? text : "", kMaxName); }
void Slot::SetTeamName(const char* text) { teamName = Bounded(text != nullptr ? text : "", kMaxName); }
void Slot::SetPitGroupName(const char* text) { pitGroupName = Bounded(text != nullptr ? text : "", kMaxName); }

// Reads the leading digits: "12A" gives 12 and "A12" gives 0. ClearEntry's -1 therefore differs
// from a text without a number.
void Slot::SetCarNumber(const char* text) {
  carNumberText = Bounded(text != nullptr ? text : "", kMaxNumber);
  carNumber = 0;
  for (const char c : carNumberText) {
    // Stopping above 99999999 limits the result to 999999999, which still fits a signed 32-bit
    // integer.
    if (c < '0' || c > '9' || carNumber > 99999999) break;
    carNumber = carNumber * 10 + (c - '0');
  }
}

void Slot::SetVehicleFile(const char* path) { entry.vehicleFile = path != nullptr ? path : ""; }

// The pointer leads into entry.vehicleFile and goes stale once that string changes. Both kinds of
// slash count, and a path without one is returned whole.
const char* Slot::VehicleFileName() const {
  const std::size_t slash = entry.vehicleFile.find_last_of("\\/");
  return entry.vehicleFile.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

void Slot::SetVehicleByIndex(std::int32_t index) {
  const VehicleEntry* source = vehicleList.Entry(index);
  if (source == nullptr) return;  // an empty list: the slot keeps what it had
  for (std::size_t i = 0; i < kDriverCount; ++i)
    SetDriverName(static_cast<std::int32_t>(i), source->drivers[i].c_str(), true);
  // Counts the names that are not empty, so a gap in the list does not end the count.
  driverCount = 0;
  for (const std::string& driver : source->drivers) driverCount += driver.empty() ? 0 : 1;
  SetVehicleName(source->description.c_str());
  SetTeamName(source->team.c_str());
  SetPitGroupName(source->pitGroup.c_str());
  SetCarNumber(source->number.c_str());
  SetVehicleFile(source->fileName.c_str());
  entry.vehicleIndex = index;
  // The file and the default upgrades must be in the entry before ApplyTrackVehicleConfig, which
  // finds the vehicle by that file and overrides the upgrades.
  entry.upgrades.CopyFrom(source->aiUpgrades);
  ApplyTrackVehicleConfig();
}

// A file missing from the list still takes the data of the entry at `vehicleList.found`, but is
// labelled "Unknown". In a network session it is also marked networkCopy, which makes LoadVehicle
// use placeholder graphics.
void Slot::SetVehicleByFile(const char* file) {
  if (vehicleList.FindByName(file)) {
    networkCopy = false;
    reloadPending = true;
    SetVehicleByIndex(vehicleList.found);
    return;
  }
  if (Linked<VehicleNet>().State() != 0) networkCopy = true;
  SetVehicleByIndex(vehicleList.found);
  const char* unknown = Translated("Unknown");
  // These labels come after SetVehicleByIndex because that call writes the same fields.
  SetVehicleName(unknown);
  SetTeamName(unknown);
  classText = Bounded(unknown, kMaxClass);
}

// Looks for an item in the current race first, then in the vehicle's own upgrade list. The item
// either names a whole upgrade class or lists single levels, and configSource records which of the
// four cases applied. It stays kNoConfig when no item is found or the named class does not exist.
void Slot::ApplyTrackVehicleConfig() {
  const VehicleEntry* source = FindVehicleByFile(entry.vehicleFile.c_str());
  if (source == nullptr) return;
  configSource = kNoConfig;
  const UpgradeList* upgrades = source->upgradeList;
  if (upgrades != nullptr) {
    // The current race's item for this vehicle (its name one of the
    // vehicle's class words), else the vehicle's own entry for the track.
    const VehicleConfigEntry* item = nullptr;
    if (const SceneEntry* race = sceneList.Current()) {
      for (const VehicleConfigEntry& config : race->vehicleConfigs) {
        // The first matching item wins, so the order of the race's list matters.
        if (HasClassWord(source->ClassText().c_str(), config.name.c_str())) {
          item = &config;
          break;
        }
      }
    }
    const bool fromRace = item != nullptr;
    if (!fromRace) {
      std::string track;
      GetSeasonRaceTrackName(track, kMaxTrackName);
      item = upgrades->FindTrackConfig(track.c_str());
      if (item != nullptr)
        TRACE(2, "Vehicle %s takes its upgrades' track config \"%s\" for \"%s\"", VehicleFileName(), item->name.c_str(),
              track.c_str());
    }
    if (item != nullptr && !item->value.empty()) {
      if (const UpgradeClass* named = upgrades->FindClass(item->value.c_str())) {
        // A named class replaces the whole selection, while the levels below change just the types
        // they list.
        entry.upgrades.CopyFrom(named->aiSelection);
        configSource = fromRace ? kTrackNamed : kVehicleNamed;
      } else {
        TRACE(1, "Track/vehicle config INI specified non-existent config \"%s\" for vehicle %s",
              item->value.c_str(), VehicleFileName());
      }
    } else if (item != nullptr) {
      for (const UpgradeChoice& choice : item->upgrades.choices) ApplyConfiguredLevel(*upgrades, choice);
      configSource = fromRace ? kTrackLevels : kVehicleLevels;
    }
  }
  // A vehicle labelled "Unknown" keeps that class when this runs again, for instance from
  // SetUpgradeData. For the others the class is worked out last, since it depends on the upgrades
  // chosen above.
  if (classText != Translated("Unknown"))
    classText = Bounded(source->RecordClass(&entry.upgrades, upgrades), kMaxClass);
}

// The configuration is applied again after unpacking, so a race or track setting overrides what
// the data selected.
void Slot::SetUpgradeData(const std::uint8_t* data, std::int32_t length) {
  const VehicleEntry* source = vehicleList.Entry(entry.vehicleIndex);
  if (source == nullptr || source->upgradeList == nullptr || data == nullptr || length <= 0) return;
  source->upgradeList->UnpackSelection(data, static_cast<std::size_t>(length), entry.upgrades);
  ApplyTrackVehicleConfig();
}

// The buffer is left untouched when the vehicle has no upgrade list or the length is not positive.
void Slot::PackUpgrades(std::uint8_t* buffer, std::int32_t length) const {
  const VehicleEntry* source = vehicleList.Entry(entry.vehicleIndex);
  if (source == nullptr || source->upgradeList == nullptr || buffer == nullptr || length <= 0) return;
  source->upgradeList->PackSelection(buffer, static_cast<std::size_t>(length), entry.upgrades);
}

void Slot::ApplyConfiguredLevel(const UpgradeList& upgrades, const UpgradeChoice& choice) {
  for (const UpgradeType& type : upgrades.types) {
    if (!StrIEqual(type.name.c_str(), choice.type.c_str())) continue;
    // Levels count from 0, so a type with 4 levels allows 0 to 3, and the warning begins at 4.
    const auto count = static_cast<std::int32_t>(type.levels.size());
    if (choice.level >= count) {
      TRACE(1, "Track/vehicle config INI specified an upgrade level higher than allowed: %s=%d (max=%d) for vehicle %s",
            choice.type.c_str(), choice.level, count - 1, VehicleFileName());
    }
    entry.upgrades.SetLevel(choice.type.c_str(), choice.level);
    return;
  }
  TRACE(1, "Track/vehicle config INI specified a non-existent upgrade type %s for vehicle %s", choice.type.c_str(),
        VehicleFileName());
}

// Writes the upgraded vehicle file, loads graphics or placeholders, then resets what belonged to
// the previous car. The entry must have been filled before, and the car is not placed until
// ResetToStart.
void Slot::LoadVehicle() {
  char name[32];
  std::snprintf(name, sizeof name, "?|SlotVehicle%03d.veh", Id());
  memoryFileName = name;
  // An empty memoryFileName means that there is no upgraded file; Release relies on this when it
  // decides whether to delete one. Slot 7 would use "?|SlotVehicle007.veh".
  if (vehicleList.Entry(entry.vehicleIndex) == nullptr ||
      !Linked<VehicleParts>().WriteUpgradedFile(vehicle, entry.vehicleFile, memoryFileName.c_str()))
    memoryFileName.clear();
  manager_.ReadDraftingParams(DraftingParams::kNoneGiven.data());
  VehicleAI& ai = Linked<VehicleAI>();
  ai.SetPerformancePrepared(*this, false);

  VehicleNet& net = Linked<VehicleNet>();
  // Graphics can be put off just while the game runs outside a race session with the menu hidden,
  // and when the network asks for it.
  const bool delayed = !Linked<VehicleProfile>().MenuShown() && net.DelayVehicleGraphics() &&
                       game.state == Game::kRun && !IsRaceSessionType(game.sessionType);
  if (net.State() != 0 && (networkCopy || delayed)) {
    // Keeps the real graphics owed to ReloadPendingVehicle. For a network copy that call does
    // nothing until SetVehicleByFile finds the file and clears networkCopy.
    reloadPending = true;
    LoadPlaceholderGraphics();
  } else {
    LoadGraphics();
  }

  rulesRecord_->ResetForVehicle();
  ai.ResetTrackOrder();
  vehicle.odometer = 0.0f;
  // A pit group of -1 makes the next ResetToStart choose a garage for the new car.
  pitGroup = -1;
  garageSpot = -1;
  if (ControlKind() == 0) {
    VehicleProfile& profile = Linked<VehicleProfile>();
    const std::string display = profile.DisplayName();
    // No nationality lookup here, as the profile supplies it just below.
    if (!display.empty()) SetDriverName(0, Bounded(display, 63).c_str(), false);
    drivers[0].nationality = static_cast<std::uint8_t>(NationalityIndex(profile.Nationality().c_str()));
    drivers[0].value = profile.DriverValue();
  }
  Linked<CollisionObjects>().AddVehicle(Id());
  Linked<VehiclePresentation>().SelectSetup(*this);
  ResetDriverTimes();
  TRACE(2, "Slot %d loaded \"%s\" (%s), driver \"%s\"", Id(), vehicleName.c_str(), VehicleFileName(),
        entry.CurrentDriverName().c_str());
}

// Loads the real graphics and settles a pending reload, unlike the placeholder form, which leaves
// reloadPending alone.
void Slot::LoadGraphics() {
  VehiclePresentation& presentation = Linked<VehiclePresentation>();
  if (ControlKind() == 0) skin = Linked<VehicleProfile>().SkinPath();
  const std::string scene = WriteGraphicsScene(presentation.ExpandGraphicsDescription(*this));
  Linked<VehicleRaceControl>().SetUpPitArea(*this);
  presentation.LoadGraphics(*this, scene);
  // The scene file has to last just through the load above. The name is empty when there was no
  // description or writing it failed, and then there is nothing to delete.
  if (!scene.empty()) memoryFileStore.Delete(scene);
  vehicle.sounds.Load(false);
  reloadPending = false;
}

// The empty scene name takes the place of a written description.
void Slot::LoadPlaceholderGraphics() {
  VehiclePresentation& presentation = Linked<VehiclePresentation>();
  Linked<VehicleRaceControl>().SetUpPitArea(*this);
  presentation.LoadGraphics(*this, std::string());
  vehicle.sounds.Load(false);
}

void Slot::ReloadPendingVehicle(bool reset) {
  if (!reloadPending || networkCopy) return;
  // A copy of the path is set again after the release, so the reload goes on with the same file
  // even if the release alters the entry.
  const std::string file = entry.vehicleFile;
  Linked<VehiclePresentation>().ReleaseGraphics(*this);
  SetVehicleFile(file.c_str());
  // LoadGraphics sets the pit area up again, so the old one is cleared first.
  Linked<VehicleRaceControl>().ClearPit(*this);
  LoadGraphics();
  if (reset) ResetToStart(false, true);
  networkCopy = false;
}

// Rebuilds the car from its definition, makes sure it has a garage and puts it on its start spot.
// `full` adds a placement before the computer driver is reset, and together with `newSession` it
// also restarts race control's session data.
void Slot::ResetToStart(bool full, bool newSession) {
  VehicleProfile& profile = Linked<VehicleProfile>();
  VehicleRaceControl& race = Linked<VehicleRaceControl>();
  const bool localPlayer = IsPlayerVehicle() && (ControlKind() == 0 || ControlKind() == 1);
  if (localPlayer) {
    vehicle.SetHoldState(0, false);
    // The profile's choice is held to a valid driver index, since it later serves as an array
    // index and a shift count.
    entry.currentDriver = std::clamp(profile.StartingDriver(), 0, static_cast<std::int32_t>(kDriverCount) - 1);
    Linked<VehiclePresentation>().SavePlayerSetup(*this);
  } else {
    entry.currentDriver = 0;
  }
  Linked<VehiclePresentation>().ResetGraphics(*this);
  vehicle.InitFromDefinition(full ? 1 : 0);
  Linked<CollisionObjects>().RefreshVehicleBounds(Id());
  if (full && newSession) race.InitSession(*this, full, newSession);

  Vector3 position;
  Vector3 angles;
  race.GetGridSpot(*this, position, angles);
  race.GetPitSpot(*this, position, angles);
  // A garage already assigned is kept across resets. If no spot was free the group is still -1,
  // and the search runs again here.
  if (pitGroup < 0) AssignGarageLocation();
  race.GetGarageSpot(*this, position, angles);
  if (full) {
    race.GetStartSpot(*this, position, angles);
    vehicle.PlaceAt(position, angles, false);
  }

  VehicleAI& ai = Linked<VehicleAI>();
  ai.ResetForSession(*this, true);
  ReturnToStartSpot(true);
  lastMessage.time = kNoTime;
  partResendTime = kNoTime;
  race.RefreshGarageOccupancy();
  // The values are taken from whichever car is reset while the computer drivers have none; later
  // resets leave them alone.
  if (!ai.HasReferenceValues()) ai.ComputeReferenceValues(vehicle);
  if (localPlayer) {
    // One mask bit per driver: driver 2 is tested with 1 << 2 = 4. This comes at the end, as the
    // car was given hold state 0 at the start of the reset.
    const std::uint32_t bit = 1u << static_cast<std::uint32_t>(entry.currentDriver);
    if ((profile.AIDriverMask() & bit) != 0 || profile.MenuShown()) vehicle.SetHoldState(1, false);
  }
}

// Race control's run state and the driver's state are reset on each call, but without `forced` the
// car is moved just when CheckFalseStart says so.
void Slot::ReturnToStartSpot(bool forced) {
  VehicleRaceControl& race = Linked<VehicleRaceControl>();
  race.ResetRunState(*this);
  Vector3 position;
  Vector3 angles;
  const bool onGrid = race.GetStartSpot(*this, position, angles);
  if (forced || race.CheckFalseStart(*this)) {
    vehicle.PlaceAt(position, angles, true);
    // The graphics take the pose held by the vehicle after PlaceAt, not the spot's own position
    // and angles.
    Linked<VehiclePresentation>().SetPose(*this, vehicle.position, vehicle.angles, vehicle.orientation);
    vehicle.Stop();
    // A car that does not start on the grid starts in its garage, with the pit limiter on.
    vehicle.SetPitLimiter(!onGrid);
    if (onGrid) {
      race.SetOnTrack(*this);
    } else {
      race.SetInGarage(*this);
    }
  }
  Linked<VehicleAI>().ResetState(*this);
}

// Skips this slot itself, so a car choosing again is not blocked by its own earlier spot.
bool Slot::SpotTaken(std::int32_t group, std::int32_t spot) const {
  for (std::int32_t k = 0; k < manager_.activeCount; ++k) {
    const Slot* other = manager_.Active(k);
    if (other != this && other->pitGroup == group && other->garageSpot == spot) return true;
  }
  return false;
}

// In a race with grid garages the start position decides: position 1 gets group 0, and values
// outside the range are clamped. Otherwise the group with the slot's pit group name is taken.
// Without a match the id spreads the cars over 15 groups, so slot 17 gets group 2.
std::int32_t Slot::ChoosePitGroup() {
  VehicleRaceControl& race = Linked<VehicleRaceControl>();
  if (IsRaceSessionType(game.sessionType) && race.GridGarages())
    return std::clamp(entry.startPosition - 1, 0, kPitGroupCount - 1);
  std::int32_t group = Id() % 15;
  for (std::int32_t n = 0; n < kPitGroupCount; ++n) {
    const char* name = race.GetPitGroupName(n);
    // A null name ends the list of groups.
    if (name == nullptr) break;
    if (StrIEqual(name, pitGroupName.c_str())) {
      group = n;
      break;
    }
  }
  return group;
}

// Garage spots are tried in the order 0, 2, 1; positions index that order.
bool Slot::TryGroup(std::int32_t group, std::int32_t first, std::int32_t last) {
  static constexpr std::int32_t kOrder[kSpotsPerGroup] = {0, 2, 1};
  VehicleAI& ai = Linked<VehicleAI>();
  // `first` and `last` are inclusive positions, not spot numbers: 1 to 1 tries spot 2. A group of
  // size 0 passes last = -1 and tries nothing, and a start of 3 is stopped by the second
  // condition.
  for (std::int32_t position = first; position <= last && position < kSpotsPerGroup; ++position) {
    const std::int32_t spot = kOrder[position];
    if (ai.GarageLocationSet(group, spot) && !SpotTaken(group, spot)) {
      pitGroup = group;
      garageSpot = spot;
      return true;
    }
  }
  return false;
}

// Tries the car's own group first and then searches all groups. The result is left in pitGroup and
// garageSpot, both -1 when nothing is free.
void Slot::AssignGarageLocation() {
  VehicleRaceControl& race = Linked<VehicleRaceControl>();
  VehicleAI& ai = Linked<VehicleAI>();
  race.FlagGarageOccupancyStale();
  const std::int32_t group = ChoosePitGroup();
  if (ai.PitLocationSet(group) && ai.GarageLocationSet(group, 0)) {
    std::int32_t size = race.GetPitGroupSize(group);
    for (std::int32_t i = 0; i < std::min(size, kSpotsPerGroup); ++i) {
      static constexpr std::int32_t kOrder[kSpotsPerGroup] = {0, 2, 1};
      const std::int32_t spot = kOrder[i];
      if (!ai.GarageLocationSet(group, spot)) {
        if (size < kSpotsPerGroup) {
          TRACE(1, "tried to assign invalid garage location %d / %d", group, spot);
          // Raising the size lets the loop go on to the remaining spots. With size 2 and spot 2
          // not set, the loop would end here; now it also tries spot 1.
          size = kSpotsPerGroup;
        }
        continue;
      }
      if (!SpotTaken(group, spot)) {
        pitGroup = group;
        garageSpot = spot;
        return;
      }
    }
  }
  // Each pass covers all groups before the next begins, so spots within the groups' sizes go
  // first, then one beyond the size, then the rest. For size 1, d is 1 and e is 2, and the passes
  // try spots 0, 2 and 1. For size 3 the later passes have nothing left to try.
  for (std::int32_t pass = 0; pass < 3; ++pass) {
    for (std::int32_t g = 0; g < kPitGroupCount; ++g) {
      if (!ai.PitLocationSet(g)) continue;
      const std::int32_t d = std::min(race.GetPitGroupSize(g), kSpotsPerGroup);
      const std::int32_t e = std::min(d + 1, kSpotsPerGroup);
      const bool found = pass == 0 ? TryGroup(g, 0, d - 1) : pass == 1 ? TryGroup(g, d, d) : TryGroup(g, e, 2);
      if (found) return;
    }
  }
  pitGroup = -1;
  garageSpot = -1;
}

// The order matters: the distance and file are used before the vehicle is reset and ClearEntry
// empties the path, and the memory file is deleted while its name is still known. The slot keeps
// its id.
void Slot::Release() {
  if (IsPlayerVehicle()) Linked<VehicleProfile>().AddToOdometer(entry.vehicleFile, vehicle.odometer);
  if (!memoryFileName.empty()) memoryFileStore.Delete(memoryFileName);
  memoryFileName.clear();
  VehicleRaceControl& race = Linked<VehicleRaceControl>();
  VehiclePresentation& presentation = Linked<VehiclePresentation>();
  Linked<CollisionObjects>().RemoveVehicle(Id());
  Linked<VehicleAI>().ResetTrackOrder();
  vehicle.Reset();
  presentation.ReleaseGraphics(*this);
  race.ClearPit(*this);
  vehicle.sounds.ReleaseInstances();
  race.ClearRules(*this);
  race.ResetTiming(*this);
  pitGroup = -1;
  garageSpot = -1;
  ClearEntry();
  // Comes last, when this slot no longer holds a garage spot.
  race.RefreshGarageOccupancy();
}

// Resets the entry but frees nothing: the memory file's name is just forgotten, so Release deletes
// that file beforehand. The slot id is left alone.
void Slot::ClearEntry() {
  for (std::size_t i = 0; i < kDriverCount; ++i) {
    entry.driverNames[i].clear();
    drivers[i] = Driver{};
  }
  entry.currentDriver = 0;
  driverChangeCount = 0;
  vehicleName.clear();
  classText.clear();
  teamName.clear();
  pitGroupName.clear();
  carNumberText.clear();
  carNumber = -1;
  entry.vehicleFile.clear();
  skin.clear();
  preparedDefinition.clear();
  entry.vehicleIndex = -1;
  entryValues = {-1, -1};
  pitGroup = -1;
  garageSpot = -1;
  receivedStatus = 0;
  partResendTime = kNoTime;
  lastStateTime = 0.0f;
  rulesTime = 0.0f;
  stateSendTimer = 0.0f;
  lastMessage.time = kNoTime;
  memoryFileName.clear();
  entry.upgrades.Clear();
  reloadPending = false;
  networkCopy = false;
  driverCount = 0;
  shown = true;
  displayFlag = true;
  carDisplayFlag = true;
}

// View mode 1 is for the slot being viewed, 0 for other shown cars and 3 for hidden ones.
void Slot::SetShown(bool show) {
  VehiclePresentation& presentation = Linked<VehiclePresentation>();
  vehicle.sounds.shown = show;
  if (show) {
    shown = true;
    presentation.SetViewMode(*this, manager_.ViewedSlot() == this ? 1 : 0);
    return;
  }
  // Tested before `shown` is cleared, so sounds are stopped once on the change to hidden and not
  // on repeated calls.
  if (game.state == Game::kRun && shown) vehicle.sounds.StopAll();
  shown = false;
  presentation.SetViewMode(*this, 3);
}

// Swaps control kinds 0 and 1 and leaves other kinds alone. controlSwapBits gathers the directions
// used, bit 0 for a swap away from kind 0 and bit 1 for one away from kind 1, until
// ResetDriverTimes clears them; a swap there and back gives 3.
void Slot::SwapControl() {
  switch (ControlKind()) {
    case 1:
      vehicle.SetHoldState(0, true);
      controlSwapBits |= 2u;
      break;
    case 0: {
      vehicle.SetHoldState(1, true);
      controlSwapBits |= 1u;
      Linked<VehicleInput>().SetUpForceFeedback();
      VehicleAI& ai = Linked<VehicleAI>();
      // The computer driver's path state is reset before its new state is set, as the car may be
      // anywhere on the track at the swap.
      ai.ResetPathState(*this, -1);
      ai.SetState(*this, 8);
      break;
    }
    default:
      break;
  }
}
