/*
 * Puts the cars recorded in a replay into the dynamics manager's slots. SetUpReplayField fills all
 * slots once, before the cars are loaded, while FollowDriverRecords compares the slots with the
 * records at a playback time and loads, releases or renames only where they differ. Both go
 * through TakeFirstRecordedCar, which picks the records, and TakeRecordedCar, which checks the
 * vehicle and writes it to the slot. A control kind of -1 marks an empty slot throughout.
 */
#include "camera/replay/replayfield.h"

#include <algorithm>

#include "camera/replay/vcr.h"
#include "foundation/base/trace.h"
#include "foundation/files/pathhelpers.h"
#include "foundation/text/textutil.h"
#include "profile/content/skinlist.h"
#include "profile/content/vehiclelist.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

namespace {

// The control kind of a car that takes its state from the replay.
constexpr std::int32_t kReplayDriven = 3;

bool InUse(const Slot& slot) { return slot.ControlKind() != -1; }

// The slot's loaded car is the vehicle the record names.
bool HoldsRecordedVehicle(const Slot& slot, const ReplayDriverRecord& record) {
  return InUse(slot) && IsPlainContentName(record.vehicleFile) &&
         StrIEqual(slot.VehicleFileName(), record.vehicleFile.c_str());
}

}  // namespace

// The colon is refused along with the slashes because it can introduce a drive. Two dots in a row
// are refused anywhere, so "a..b" fails while "a.b" passes.
bool IsPlainContentName(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
}

// The recorded folder is ignored and the path returned is the installed one, so a skin kept in
// another folder on the recording machine is still found. With several installed skins of the same
// file name, the first in the list wins.
std::string InstalledSkinPath(const std::string& recorded) {
  if (recorded.empty()) return {};
  const std::string wanted(PathFileName(std::string_view(recorded)));
  if (!IsPlainContentName(wanted)) return {};
  const auto found = std::find_if(skinList.paths.begin(), skinList.paths.end(), [&wanted](const std::string& path) {
    return StrIEqual(std::string(PathFileName(std::string_view(path))).c_str(), wanted.c_str());
  });
  return found != skinList.paths.end() ? *found : std::string();
}

bool TakeRecordedCar(Slot& slot, const ReplayDriverRecord& vehicle, const ReplayDriverRecord& driver) {
  const std::string& file = vehicle.vehicleFile;
  // Both tests come before the first change to the slot, which is what leaves it untouched when
  // the result is false.
  if (!IsPlainContentName(file) || !vehicleList.FindByName(file.c_str())) return false;
  slot.SetVehicleByFile(file.c_str());
  slot.SetUpgradeData(vehicle.upgradeCode.data(), static_cast<std::int32_t>(vehicle.upgradeCode.size()));
  slot.skin = InstalledSkinPath(vehicle.skin);
  if (!vehicle.skin.empty() && slot.skin.empty())
    TRACE(1, "Replay: slot %d's skin \"%s\" is not installed; the car shows its own", slot.Id(), vehicle.skin.c_str());
  // Every driver entry of the slot gets the same name, so the name shown does not depend on which
  // entry is current.
  for (std::size_t n = 0; n < Slot::kDriverCount; ++n)
    slot.SetDriverName(static_cast<std::int32_t>(n), driver.driverName.c_str(), true);
  return true;
}

// The car and the driver can come from different records. With one record covering 0 to 60 and a
// second covering 61 to 120, t = 90 gives the first record's vehicle, skin and upgrades with the
// second record's driver name.
bool TakeFirstRecordedCar(const Vcr& vcr, std::int32_t s, float t, Slot& slot) {
  const std::vector<Vcr::Driver>& records = vcr.Drivers(s);
  if (records.empty()) return false;
  const Vcr::Driver* covering = vcr.DriverAt(s, t);
  const ReplayDriverRecord& first = records.front().record;
  return TakeRecordedCar(slot, first, covering != nullptr ? covering->record : first);
}

ReplayField SetUpReplayField(const Vcr& vcr, float t, DynMan& dynMan) {
  ReplayField field;
  for (std::int32_t s = 0; s < Vcr::kSlots; ++s) {
    Slot* slot = dynMan.GetSlot(s);
    if (slot == nullptr) continue;
    const std::vector<Vcr::Driver>& records = vcr.Drivers(s);
    const bool taken = TakeFirstRecordedCar(vcr, s, t, *slot);
    // A slot without records is simply empty; only one whose recorded car could not be taken
    // counts as missing.
    if (!records.empty() && !taken) {
      TRACE(1, "Replay: slot %d's vehicle \"%s\" is not installed; the car is left out", s,
            records.front().record.vehicleFile.c_str());
      ++field.missing;
    }
    slot->vehicle.SetHoldState(taken ? kReplayDriven : -1, false);
    if (!taken) continue;
    if (s == DynMan::kSafetyCarId)
      field.safetyCar = true;
    else
      ++field.raceCars;
  }
  // The count and the active list are brought up to date after the loop, once every slot's control
  // kind has been decided.
  dynMan.safetyCarCount = field.safetyCar ? 1 : 0;
  dynMan.RebuildActiveList();
  dynMan.slotsCleared = true;
  return field;
}

ReplayFieldChanges FollowDriverRecords(const Vcr& vcr, float t, DynMan& dynMan) {
  ReplayFieldChanges changes;
  for (std::int32_t s = 0; s < Vcr::kSlots; ++s) {
    Slot* slot = dynMan.GetSlot(s);
    if (slot == nullptr) continue;
    const std::vector<Vcr::Driver>& records = vcr.Drivers(s);
    // This branch handles an empty slot, a wrong car and a slot without records alike. When the
    // recorded vehicle is not installed, the first pass releases the old car and later passes find
    // the slot empty, fail to take the car again and count nothing.
    if (records.empty() || !HoldsRecordedVehicle(*slot, records.front().record)) {
      // The slot is emptied first: its car is not the replay's.
      const bool wasInUse = InUse(*slot);
      if (wasInUse) dynMan.ReleaseCar(*slot);
      if (TakeFirstRecordedCar(vcr, s, t, *slot)) {
        // Loaded as a replayed car from the start, so that nothing of the
        // local player's own car or profile goes into it.
        slot->vehicle.SetHoldState(kReplayDriven, false);
        dynMan.LoadCar(*slot);
        slot->ResetToStart(true, true);
        // Replacing one car with another counts as loaded only; released counts slots that end up
        // empty.
        ++changes.loaded;
        TRACE(2, "Replay: slot %d takes \"%s\" driven by \"%s\"", s, slot->VehicleFileName(),
              slot->entry.CurrentDriverName().c_str());
      } else if (wasInUse) {
        ++changes.released;
      }
      continue;
    }
    // The right car under another control is handed to the replay without being reloaded, and this
    // does not count as a change.
    if (slot->ControlKind() != kReplayDriven) slot->vehicle.SetHoldState(kReplayDriven, false);
    const Vcr::Driver* covering = vcr.DriverAt(s, t);
    // When no record covers t, the last name stays. Comparing with the current name first avoids
    // rewriting the entries on every pass.
    if (covering == nullptr || slot->entry.CurrentDriverName() == covering->record.driverName) continue;
    for (std::size_t n = 0; n < Slot::kDriverCount; ++n)
      slot->SetDriverName(static_cast<std::int32_t>(n), covering->record.driverName.c_str(), false);
  }
  // New names or a new control kind alone do not lead to a rebuild of the active list; only a
  // loaded or released car does.
  if (changes.loaded == 0 && changes.released == 0) return changes;
  Slot* safetyCar = dynMan.GetSlot(DynMan::kSafetyCarId);
  dynMan.safetyCarCount = safetyCar != nullptr && InUse(*safetyCar) ? 1 : 0;
  dynMan.RebuildActiveList();
  return changes;
}
