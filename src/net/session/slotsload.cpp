// Loading and unloading the network session's slots, and the per-frame slot
// pass that keeps them in step with the nodes' records.
#include "app/multiplayeroptions.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/text/textutil.h"
#include "net/session/dispatcher.h"
#include "net/session/netcomm.h"
#include "net/session/netcommdata.h"
#include "net/session/remotesamples.h"
#include "net/session/slots.h"
#include "net/session/slotschecksum.h"
#include "net/session/slotsnoderecord.h"
#include "net/session/slotspresence.h"
#include "net/session/slotsvehicle.h"
#include "profile/session/fixedtextfield.h"
#include "profile/session/playernodeinfo.h"
#include "profile/session/sessioncar.h"
#include "profile/session/sessionslots.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr int kRemote = SessionCar::kRemote;
constexpr int kFirstAISlot = 72;

bool RaceSession(int type) { return type >= 10 && type <= 13; }

}  // namespace

Slot* NetVehicleSlot(int slot) { return Link<DynMan>::IsRegistered() ? Linked<DynMan>().GetSlot(slot) : nullptr; }

// Goes through the program's slot when there is one; otherwise it writes the session car directly
// and the upgrade code goes unused. It has to run before LoadSlot, which loads the vehicle chosen
// here.
void NetSlots::SetCar(int slot, const std::string& vehicleFile, const std::string& driverName,
                      const std::array<std::uint8_t, 8>& upgradeCode) {
  if (Slot* vehicle = NetVehicleSlot(slot)) {
    // The vehicle list knows a vehicle by its file name alone; a path would
    // find none and leave the slot with the list's first vehicle.
    vehicle->SetVehicleByFile(std::string(FileNamePart(vehicleFile)).c_str());
    vehicle->SetUpgradeData(upgradeCode.data(), static_cast<std::int32_t>(upgradeCode.size()));
    vehicle->SetDriverName(0, driverName.c_str(), false);
    return;
  }
  // Without the vehicle manager only the session's view of the car.
  if (SessionCar* car = Linked<SessionSlots>().Slot(slot)) {
    car->vehicleFile = vehicleFile;
    car->driverNames[0] = driverName;
  }
}

void NetSlots::ComputeChecksum(int slot) {
  SessionCar* car = Linked<SessionSlots>().Slot(slot);
  checksums_[static_cast<std::size_t>(slot)] =
      car != nullptr ? VehicleConsistencyChecksum(car->vehicleFile, data_.consistencyKey[0], data_.consistencyKey[1])
                     : kUnknownSlotChecksum;
}

// Brings a slot whose vehicle and driver are already set into play. A negative nodeIndex means a
// car with no node behind it: a computer car on the host, a remote one on a client.
void NetSlots::LoadSlot(std::int32_t nodeIndex, int slot) {
  if (slot < 0 || slot >= kSlotCount) return;
  SessionSlots& slots = Linked<SessionSlots>();
  SessionCar* car = slots.Slot(slot);
  if (car == nullptr) return;
  // At the vehicle limit the host gives up the car of the table's first entry, an AI or a garage
  // car: with maxVehicles_ at 20 and 20 cars active, one goes before the new one loads.
  if (IsHost() && slots.ActiveCount() >= maxVehicles_ && table_.Count() > 0) {
    ReleaseSlot(table_.At(0).slotId, false, nullptr);
  }
  // The sign test comes first because -1 must not index the node ids.
  const bool own = nodeIndex >= 0 && data_.nodes.ids[static_cast<std::size_t>(nodeIndex)] == data_.net.GetLocalNodeID();
  std::int32_t kind = kRemote;
  if (nodeIndex < 0) {
    kind = IsHost() ? SessionCar::kComputer : kRemote;
  } else if (own) {
    kind = SessionCar::kLocalPlayer;
  }
  slots.SetControlKind(*car, kind);
  data_.remote->ResetSlot(slot);
  // The place comes from the count before RebuildActiveList runs below: with 7 cars active the new
  // one gets place 8.
  car->SetPlace(slots.ActiveCount() + 1);
  TRACE(1, "*** LOADING Human Slot \"%s\" (unmapSlotID %d, pid %d, nid %d, \"%s\") @ et=%8.4f",
        car->CurrentDriverName().c_str(), slot, nodeIndex,
        nodeIndex >= 0 ? data_.nodes.ids[static_cast<std::size_t>(nodeIndex)] : -1,
        std::string(FileNamePart(car->vehicleFile)).c_str(), static_cast<double>(Now()));
  slots.RebuildActiveList();
  if (Slot* vehicle = NetVehicleSlot(slot)) {
    vehicle->LoadVehicle();
    vehicle->ResetToStart(true, false);
  }
  if (own && Link<DynMan>::IsRegistered()) Linked<DynMan>().SetPlayerVehicle(slot);
  if (IsHost()) ComputeChecksum(slot);
  // The consistency checksum depends on the vehicle file, so a client that loads its own car has
  // to report again.
  if (IsClient() && own) data_.dispatcher->ResendConsistency();
}

// Takes a car out of play. A slot id out of range or an already empty slot gives false, so a
// second call does nothing.
bool NetSlots::UnloadSlot(int slot) {
  SessionSlots& slots = Linked<SessionSlots>();
  SessionCar* car = slot >= 0 && slot < kSlotCount ? slots.Slot(slot) : nullptr;
  if (car == nullptr || car->controlKind == SessionCar::kEmpty) return false;
  const std::string line = car->CurrentDriverName() + " left the game.";
  data_.net.ShowMessage(line.c_str());
  TRACE(1, "*** UNLOADING Slot \"%s\" (unmapSlotID %d) @ et=%8.4f", car->CurrentDriverName().c_str(), slot,
        static_cast<double>(Now()));
  // Done before the vehicle is released and the slot marked empty, while the car still holds its
  // result. RestoreScore gives the kept score back if the driver returns.
  if (IsHost()) {
    KeepScore(slot);
    checksums_[static_cast<std::size_t>(slot)] = kUnknownSlotChecksum;
  }
  if (Slot* vehicle = NetVehicleSlot(slot)) vehicle->Release();
  data_.remote->ResetSlot(slot);
  slots.SetControlKind(*car, SessionCar::kEmpty);
  slots.RebuildActiveList();
  TRACE(1, "*** Unsetting Slot (index %d)", slot);
  return true;
}

// Appends a copy of the slot's result to stored_, filed under the identity and upgrade code that
// LoadHumanSlot noted. One driver can have several entries, for instance after leaving in two
// different vehicles.
void NetSlots::KeepScore(int slot) {
  const SessionCar* car = Linked<SessionSlots>().Slot(slot);
  if (car == nullptr) return;
  StoredCar kept;
  kept.driverName = car->CurrentDriverName();
  kept.identity = identities_[static_cast<std::size_t>(slot)];
  kept.vehicleFile = car->vehicleFile;
  kept.laps = car->completedLaps;
  kept.bestLap = car->bestLap;
  // kept.laps holds the full count, but the lap times stop at kMaxLapRecords.
  for (std::int32_t lap = 0; lap < car->completedLaps && lap < SessionCar::kMaxLapRecords; ++lap) {
    kept.lapTimes.push_back(car->LapTime(lap));
  }
  kept.upgradeCode = upgradeCodes_[static_cast<std::size_t>(slot)];
  stored_.push_back(std::move(kept));
}

// Looks for a kept result with the same identity and, ignoring case, the same driver name. An
// entry whose vehicle or upgrade code differs stays in the store, and the search goes on to the
// next.
void NetSlots::RestoreScore(int slot, const PlayerNodeInfo& record) {
  SessionCar* car = Linked<SessionSlots>().Slot(slot);
  if (car == nullptr) return;
  const std::string name = GetFixedText(record.name);
  for (std::size_t i = 0; i < stored_.size(); ++i) {
    StoredCar& kept = stored_[i];
    if (kept.identity != record.identity || !StrIEqual(kept.driverName.c_str(), name.c_str())) continue;
    const std::string expected = GetFixedText(record.vehicleName);
    // The record names its vehicle without folder or extension, so a kept "cars/alpha.veh" is cut
    // to "alpha" before the comparison.
    std::string keptName(FileNamePart(kept.vehicleFile));
    const std::size_t dot = keptName.rfind('.');
    if (dot != std::string::npos) keptName.resize(dot);
    if (!StrIEqual(keptName.c_str(), expected.c_str()) || kept.upgradeCode != record.upgradeCode) {
      TRACE(1, "%s may have returned with a different vehicle or upgrades (all session joins recorded)",
            name.c_str());
      continue;
    }
    car->completedLaps = kept.laps;
    car->bestLap = kept.bestLap;
    for (std::size_t lap = 0; lap < kept.lapTimes.size(); ++lap) {
      car->SetLapTime(static_cast<std::int32_t>(lap), kept.lapTimes[lap]);
    }
    TRACE(1, "%s returned with matching vehicle/upgrades: restoring score (%d laps)%s", name.c_str(), kept.laps, "");
    // Erased once used, so a result is restored a single time; returning at once keeps the loop
    // from reading on through the changed vector.
    stored_.erase(stored_.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

// Makes a slot hold the car its driver's record asks for; true when it had to load it. SyncSlots
// calls this on every pass, so a slot that already has the right vehicle under the right control
// is left untouched.
bool NetSlots::LoadHumanSlot(std::size_t nodeIndex, int slot) {
  if (slot < 0 || slot >= kSlotCount || nodeIndex >= static_cast<std::size_t>(NetCommData::kMaxNodes)) return false;
  PlayerNodeInfo record = data_.nodes.info[nodeIndex];
  if (IsHost()) ApplyHostView(data_.nodes.ids[nodeIndex], record);
  SessionCar* car = Linked<SessionSlots>().Slot(slot);
  if (car == nullptr) return false;
  const std::string expected = GetFixedText(record.vehicleName) + ".veh";
  const bool own = data_.nodes.ids[nodeIndex] == data_.net.GetLocalNodeID();
  // This machine's own car belongs under its control; another node's car
  // never does, even when the slot already holds the same vehicle (the
  // player's car that a session start put into a slot the host gave to
  // someone else).
  const bool wrongControl = own ? car->controlKind != SessionCar::kLocalPlayer &&
                                      car->controlKind != SessionCar::kComputer
                                : car->controlKind == SessionCar::kLocalPlayer;
  const bool differs = !StrIEqual(std::string(FileNamePart(car->vehicleFile)).c_str(), expected.c_str());
  bool loaded = false;
  // This machine's own car under computer control does not count as wrong, so handing the player's
  // car to the computer causes no reload.
  if (differs || car->controlKind == SessionCar::kEmpty || wrongControl) {
    if (car->controlKind != SessionCar::kEmpty) {
      TRACE(1, "Slot %d was already loaded, so unloading it first", slot);
      UnloadSlot(slot);
    }
    SetCar(slot, expected, GetFixedText(record.name), record.upgradeCode);
    // Set only after UnloadSlot has run: its KeepScore reads these arrays and would otherwise file
    // the previous driver's result under the new identity and upgrades.
    identities_[static_cast<std::size_t>(slot)] = record.identity;
    upgradeCodes_[static_cast<std::size_t>(slot)] = record.upgradeCode;
    LoadSlot(static_cast<std::int32_t>(nodeIndex), slot);
    loaded = true;
    if (car->controlKind != SessionCar::kLocalPlayer) {
      const std::string line = GetFixedText(record.name) + " has entered the game.";
      data_.net.ShowMessage(line.c_str());
    }
  }
  // The restore follows the unload above, so a driver whose same car was merely reloaded gets back
  // the result just kept. RefuseDuplicate comes last because it may release this slot again; the
  // method still returns true then.
  if (loaded && IsHost()) {
    RestoreScore(slot, record);
    if (multiplayerOptions.uniqueVehicleCheck.value) RefuseDuplicate(slot);
  }
  return loaded;
}

// Compares file names without folder or case. If slot 3 arrives with the vehicle of a remote
// driver in slot 1, slot 3 is released; if an AI in slot 80 has it, slot 80 goes instead and the
// search continues.
void NetSlots::RefuseDuplicate(int slot) {
  static constexpr const char* kDuplicate = "Duplicate vehicles are not allowed on this server.";
  SessionSlots& slots = Linked<SessionSlots>();
  const SessionCar* arriving = slots.Slot(slot);
  if (arriving == nullptr) return;
  const std::string file(FileNamePart(arriving->vehicleFile));
  for (const SessionCar* car : ActiveCars()) {
    if (car->slotId == slot || !StrIEqual(std::string(FileNamePart(car->vehicleFile)).c_str(), file.c_str())) continue;
    // A remote driver who was here first, or the host's own car, keeps it:
    // the arriving car goes.
    const bool keeps = (car->controlKind == SessionCar::kRemote && car->slotId < kFirstAISlot) ||
                       car->slotId == 255 || (slots.PlayerSlotId() >= 0 && car->slotId == slots.PlayerSlotId());
    if (keeps) {
      ReleaseSlot(slot, false, kDuplicate);
      return;
    }
    ReleaseSlot(car->slotId, false, kDuplicate);
  }
}

// Hands a departed driver's car to the computer and files it in the table instead of unloading it.
// The stored mark keeps it out of AICount, and having an entry stops PlanSlotPass from choosing
// the slot for the garage again.
void NetSlots::StoreInGarage(int slot) {
  SessionCar* car = Linked<SessionSlots>().Slot(slot);
  if (car == nullptr) return;
  Linked<SessionSlots>().SetControlKind(*car, SessionCar::kComputer);
  // A car whose result is already settled keeps its status.
  if (car->finishStatus == SessionCar::kRunning) car->Rules().Retire(0);
  if (Slot* vehicle = NetVehicleSlot(slot)) vehicle->AssignGarageLocation();
  data_.dispatcher->SendEvent(36, car->CurrentDriverName().c_str(), nullptr, 0, -1, false);
  KeepScore(slot);
  SlotEntry entry = FillSlotEntry(slot, car->vehicleFile, "", car->CurrentDriverName(), 0);
  entry.stored = 1;
  table_.Put(entry);
  data_.nodes.clientSlotOwner[static_cast<std::size_t>(slot)] = NetDispatcher::kHostNode;
}

// Gathers the nodes' records and the active cars, lets PlanSlotPass decide, then carries the plan
// out. The decision is made first, from copies, because loading and unloading change the active
// list.
void NetSlots::SyncSlots() {
  SlotPassInput input;
  input.host = IsHost();
  const int type = data_.sessionType.load();
  input.raceSession = RaceSession(type);
  input.raceRunning = input.raceSession;
  const std::int32_t listed = std::min<std::int32_t>(data_.nodes.count, NetCommData::kMaxNodes);
  for (std::int32_t i = 0; i < listed; ++i) {
    ListedNode node;
    node.node = data_.nodes.ids[static_cast<std::size_t>(i)];
    PlayerNodeInfo record = data_.nodes.info[static_cast<std::size_t>(i)];
    if (input.host) ApplyHostView(node.node, record);
    node.record = record;
    input.nodes.push_back(node);
  }
  SessionSlots& slots = Linked<SessionSlots>();
  for (std::int32_t i = 0; i < slots.ActiveCount(); ++i) {
    const SessionCar* car = slots.Active(i);
    if (car == nullptr) continue;
    ActiveCar active;
    active.slot = car->slotId;
    active.aiControlled = car->controlKind == SessionCar::kComputer;
    // A client keeps a race car whose result is settled (it took the flag,
    // retired or was disqualified) after its driver leaves: drivers go home
    // as soon as the race is over, and the results written here a moment
    // later must still list them.
    active.keep = !input.host && input.raceSession && car->finishStatus != SessionCar::kRunning;
    active.owner = input.host ? owners_.Owner(car->slotId)
                              : data_.nodes.clientSlotOwner[static_cast<std::size_t>(car->slotId % kSlotCount)];
    input.active.push_back(active);
  }
  const SlotPassResult plan = PlanSlotPass(input, table_);
  for (const SlotPassResult::Load& load : plan.drivers) LoadHumanSlot(load.nodeIndex, load.slot);
  for (int slot : plan.storeInGarage) StoreInGarage(slot);
  bool unloaded = false;
  // UnloadSlot stands on the left of || so that it runs for each slot; the other way round, the
  // first success would skip the rest.
  for (int slot : plan.unload) unloaded = UnloadSlot(slot) || unloaded;
  if (unloaded) data_.net.RebuildNodeTables(true);
  if (plan.presentCount != slots.ActiveCount()) {
    TRACE(3, "ERROR: numActiveSlots doesn't match dynman's number of vehicles!");
  }
}
