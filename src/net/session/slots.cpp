/*
 * Keeps slot owners, the slot table and the loaded cars in step on host and client. The host
 * assigns slots to drivers and computer cars, sends each computer car's entry and publishes a mask
 * of the slots they hold. A client compares that mask with its own cars, releases those no longer
 * listed and asks for the missing ones; the entries that arrive fill its table and load the cars.
 * The table is what the mask, the resends and the releases go by, so it has to change before the
 * mask is published. ResetForSession puts all of this back to its starting state.
 */
#include "net/session/slots.h"

#include <string>
#include <vector>

#include "app/multiplayeroptions.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "net/session/dispatcher.h"
#include "net/session/netcomm.h"
#include "net/session/netcommdata.h"
#include "net/session/slotsaientry.h"
#include "net/session/slotschecksum.h"
#include "net/session/slotsnoderecord.h"
#include "profile/playerfile/playerfile.h"
#include "profile/playerfile/playerfileitems.h"
#include "profile/playerfile/playerfilelinks.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "profile/session/fixedtextfield.h"
#include "profile/session/opponentgenerator.h"
#include "profile/session/opponentlist.h"
#include "profile/session/playernodeinfo.h"
#include "profile/session/sessioncar.h"
#include "profile/session/serverinfo.h"
#include "profile/session/sessionslots.h"

namespace {
// Slots 72 to 103 are exactly 32, so one 32-bit mask covers them all, bit k standing for slot 72 +
// k.
constexpr int kFirstAISlot = 72;
constexpr float kResendGap = 2.0f;
constexpr std::uint8_t kDriver = 3;

// The vehicle filter of multiplayer sessions, as the profile keeps it.
const char* MultiplayerVehicleFilter() {
  return Linked<PlayerFileItems>().allowedVehicles[kModeMultiplayer].value.Text();
}

// The driver a computer car of the vehicle gets: the vehicle's first listed
// driver, or the vehicle's own name when it lists none.
std::string ComputerDriverName(const std::string& vehicleFile) {
  if (const VehicleEntry* vehicle = FindVehicleByFile(vehicleFile.c_str()); vehicle != nullptr && !vehicle->drivers[0].empty())
    return vehicle->drivers[0];
  // Only the last extension goes: "red.car.veh" becomes "red.car". A name without a dot stays
  // whole, because rfind then returns npos.
  std::string name(FileNamePart(vehicleFile));
  return name.substr(0, name.rfind('.'));
}
}  // namespace

// The session data is held by reference and must outlive this object.
NetSlots::NetSlots(NetCommData& data)
    : data_(data), owners_(data.hostSlotOwner, data.releaseStamp, data.releaseCounter) {
  checksums_.fill(kUnknownSlotChecksum);
  owners_.Reset();
}

bool NetSlots::IsHost() const {
  return data_.state == NetCommData::kHosting || data_.state == NetCommData::kHostingDedicated;
}

bool NetSlots::IsClient() const { return data_.state == NetCommData::kConnected; }

float NetSlots::Now() const { return static_cast<float>(data_.clock.load()); }

void NetSlots::ResetForSession() {
  owners_.Reset();
  data_.nodes.clientSlotOwner.fill(NetCommData::kFreeOwner);
  // Drops the entries without unloading their cars; ReleaseAll is the path that goes through
  // UnloadSlot.
  table_.Clear();
  stored_.clear();
  checksums_.fill(kUnknownSlotChecksum);
  // At zero, the first frame that finds a car missing takes the countdown below zero and asks at
  // once.
  aiRequestCountdown_ = 0.0f;
  ReadMaxVehicles();
}

// Works from the end of the table and stops because every ReleaseSlot removes its entry. This
// relies on entries having slots 0 to 103, as ReleaseSlot returns early for others.
void NetSlots::ReleaseAll() {
  while (table_.Count() > 0) ReleaseSlot(table_.At(table_.Count() - 1).slotId, false, nullptr);
  // The releases above pass false for the mask, so it is published once here and not per slot.
  if (IsHost()) PublishAIMask();
}

std::int32_t NetSlots::EntrySlot(std::int32_t index) const {
  return index >= 0 && static_cast<std::size_t>(index) < table_.Count() ? table_.At(static_cast<std::size_t>(index)).slotId
                                                                        : -1;
}

void NetSlots::ReadMaxVehicles() {
  const std::int32_t players = multiplayerOptions.maxMpPlayers.value;
  // A setting of zero or less falls back to 20 vehicles.
  maxVehicles_ = players > 0 ? players : 20;
}

int NetSlots::AssignHumanSlot() {
  const int slot = owners_.AssignHumanSlot();
  // The "none" result is 255, which would index past the array, hence the test. The old checksum
  // belonged to the slot's previous car.
  if (slot < kSlotCount) checksums_[static_cast<std::size_t>(slot)] = kUnknownSlotChecksum;
  return slot;
}

void NetSlots::SetHostOwner(int slot, std::int32_t node) { owners_.SetOwner(slot, node); }

std::int64_t NetSlots::ReleaseSlot(int slot, bool clearAIBit, const char* text) {
  if (slot < 0 || slot >= kSlotCount) return -1;
  if (table_.Find(slot) == nullptr) {
    // Without a table entry there is nothing to unload; the owner, if there is one, is only
    // kicked.
    const std::int32_t owner = owners_.Owner(slot);
    if (owner != SlotOwners::kFree) data_.dispatcher->KickNode(owner, text);
    return 0;
  }
  UnloadSlot(slot);
  table_.Remove(slot);
  // Must come after the entry is removed: the mask is built from the table and would otherwise
  // still list this slot.
  if (clearAIBit && slot >= kFirstAISlot && IsHost()) PublishAIMask();
  return owners_.Release(slot);
}

void NetSlots::ApplyHostView(std::int32_t node, PlayerNodeInfo& record) {
  const int assigned = owners_.SlotOf(node);
  // Both published values are read before ApplyHostAssignment puts the host's values into the
  // record; the trace needs the originals.
  const int published = record.slot;
  const int publishedLevel = AdminLevel(record);
  const bool differed = ApplyHostAssignment(record, assigned, data_.dispatcher->GrantedAdminLevel(node));
  // Traced once per claim, not in every frame.
  const std::uint16_t claim = static_cast<std::uint16_t>(differed ? (published << 2 | publishedLevel) + 1 : 0);
  // The index wraps at 208, so node 210 shares the entry of node 2.
  std::uint16_t& traced = tracedClaims_[static_cast<std::size_t>(node) % tracedClaims_.size()];
  if (claim != traced && differed) {
    TRACE(1, "Node %d published slot %d and admin level %d; the host's are slot %d and level %d (ignored)", node,
          published, publishedLevel, assigned, data_.dispatcher->GrantedAdminLevel(node));
  }
  // Agreement stores 0, so the same claim is traced again if it comes back later.
  traced = claim;
}

// ---- this machine's record ----

void NetSlots::SetSelfAsReady(int slot) {
  PlayerNodeInfo record;
  // A record that is already published is kept and amended; defaults are filled in only when there
  // is none.
  if (!data_.net.GetLocalPlayerInfo(record)) {
    record.ResetAll();
    const std::uint8_t participation = multiplayerOptions.spectatorMode.value ? 0 : kDriver;
    // Clears the low four bits, then puts participation from bit 1 up: a driver gets 3 << 1 = 6, a
    // spectator 0.
    record.flags = static_cast<std::uint8_t>((record.flags & ~0x0Fu) | (participation << 1));
    // The configured network name, else the profile's display name.
    record.SetName(!data_.networkName.empty() ? data_.networkName : Linked<PlayerFile>().GetDisplayName());
    std::string vehicle;
    if (Linked<PlayerFileLinks>().CurrentVehicleFile(vehicle)) record.SetVehicleName(FileNamePart(vehicle));
  }
  TRACE(1, "NetComm::SetSelfAsReady(): Setting self as ready");
  const int participation = Participation(record);
  if (participation == kDriver) {
    if (IsHost()) {
      // A host that already has a slot keeps it, so calling this again does not use up another
      // one.
      if (record.slot == PlayerNodeInfo::kNoSlot) {
        const int own = AssignHumanSlot();
        if (own < kSlotCount) {
          // ApplyHostView takes a node's slot from the owners, so the host's own slot has to be
          // entered there as well as in the record. With no slot free the record keeps kNoSlot and
          // is still published.
          owners_.SetOwner(own, data_.net.GetLocalNodeID());
          record.slot = static_cast<std::uint8_t>(own);
          TRACE(1, "NetComm::SetSelfAsReady(): Setting self as slot %d", own);
        }
      }
      record.flags |= PlayerNodeInfo::kServerNode;
      TRACE(1, "NetComm::SetSelfAsReady(): Setting self as server node");
    } else if (slot >= 0) {
      record.slot = static_cast<std::uint8_t>(slot);
      TRACE(1, "NetComm::SetSelfAsReady(): Setting self as slot %d", slot);
    } else {
      TRACE(1, "NetComm::SetSelfAsReady(): UNKNOWN NODE ID passed back from server.  No need to set slot");
    }
  } else if (IsHost()) {
    record.flags |= PlayerNodeInfo::kServerNode;
    TRACE(1, "NetComm::SetSelfAsReady(): Setting self as non-participant server node");
  }
  // Reached from every branch, so a client without a slot and a spectator publish their records
  // too.
  data_.net.PublishLocalPlayerInfo(record);
}

// ---- AI slots ----

std::string NetSlots::ChooseAIVehicle() const {
  SessionSlots& slots = Linked<SessionSlots>();
  // Gathers vehicles from the table and from the active cars; one that is in both is simply listed
  // twice.
  std::vector<std::string> inUse;
  // The table keeps a vehicle's file name without its extension.
  for (std::size_t n = 0; n < table_.Count(); ++n) inUse.push_back(table_.At(n).VehicleFile() + ".veh");
  const std::int32_t active = slots.ActiveCount();
  for (std::int32_t index = 0; index < active; ++index) {
    if (const SessionCar* car = slots.Active(index); car != nullptr && !car->vehicleFile.empty())
      inUse.push_back(car->vehicleFile);
  }
  // These pointers refer to the strings in inUse, so they are taken only once that list is
  // complete; adding to it later could move the strings.
  std::vector<const char*> given;
  for (const std::string& file : inUse) given.push_back(file.c_str());
  if (GenerateOpponents(1, static_cast<std::int32_t>(given.size()), given.data(), MultiplayerVehicleFilter()) != 1)
    return {};
  const VehicleEntry* vehicle = opponentList.GetVehicle(0);
  return vehicle != nullptr ? vehicle->fileName : std::string();
}

// Adds the cars one at a time and stops at the first limit, missing slot or missing vehicle, so
// the result can be less than count. Each car gets its owner, table entry and vehicle before it is
// loaded, and its entry is then sent to the clients.
int NetSlots::AddAIToNetGame(int count, const char* vehicleFile, const SlotEntry* entryTemplate) {
  const int type = data_.sessionType.load();
  if (!IsHost() || count <= 0 || (type >= 10 && type <= 13)) return 0;
  SessionSlots& slots = Linked<SessionSlots>();
  int added = 0;
  while (added < count) {
    // Both limits are tested again for every car: with 20 vehicles allowed, 19 active lets one
    // more in and 20 lets in none.
    if (slots.ActiveCount() + 1 > maxVehicles_) break;
    if (static_cast<int>(table_.AICount()) + 1 > multiplayerOptions.maximumAi.value) break;
    const int slot = owners_.FreeAISlot();
    if (slot == SlotOwners::kNone) break;
    std::string file = vehicleFile != nullptr ? vehicleFile : "";
    if (file.empty() && entryTemplate != nullptr) file = entryTemplate->VehicleFile();
    // Chosen anew for each car, so the ones this loop has just put in the table already count as
    // in use.
    if (file.empty()) file = ChooseAIVehicle();
    if (file.empty()) {
      TRACE(1, "Could not generate multiplayer AI opponent with filter \"%s\"", MultiplayerVehicleFilter());
      break;
    }
    owners_.SetOwner(slot, data_.net.GetLocalNodeID());
    TRACE(1, "NetComm::AddAIToNetGame(): Setting AI as slot %d", slot);
    SlotEntry entry = entryTemplate != nullptr ? *entryTemplate : FillSlotEntry(slot, file, "", ComputerDriverName(file), 0);
    entry.slotId = static_cast<std::int8_t>(slot);
    // PublishAIMask counts only entries with stored at 0, so a value copied from the template
    // would keep the car out of the mask.
    entry.stored = 0;
    table_.Put(entry);
    SetCar(slot, file, entry.DriverName(), entry.upgradeCode);
    LoadSlot(-1, slot);
    // The stamp -1 means no send time is kept, so the first request for this car is answered
    // without waiting out the resend gap.
    QueueAIEntry(entry, -1.0f);
    ++added;
  }
  if (added > 0) PublishAIMask();
  return added;
}

void NetSlots::PublishAIMask() {
  std::uint32_t mask = 0;
  for (std::size_t n = 0; n < table_.Count(); ++n) {
    const SlotEntry& entry = table_.At(n);
    // Slot 75 sets bit 3. Stored entries and slots below 72 are left out, the latter also keeping
    // the shift from going negative.
    if (entry.stored == 0 && entry.slotId >= kFirstAISlot) mask |= 1u << (entry.slotId - kFirstAISlot);
  }
  data_.net.PublishAIMask(mask);
}

void NetSlots::RequestMissingAI(float frameTime) {
  if (!IsClient()) return;
  ServerInfo description;
  if (!data_.net.GetSessionInfo(description)) return;
  SessionSlots& slots = Linked<SessionSlots>();
  std::uint32_t missing = 0;
  for (int k = 0; k < 32; ++k) {
    const int slot = kFirstAISlot + k;
    const SessionCar* car = slots.Slot(slot);
    const bool inUse = car != nullptr && car->controlKind != SessionCar::kEmpty;
    const bool listed = (description.reserved & (1u << k)) != 0;
    if (listed && !inUse) missing |= 1u << k;
    // The table test matters: for a slot without an entry ReleaseSlot would kick the owner instead
    // of unloading a car.
    if (!listed && inUse && table_.Find(slot) != nullptr) ReleaseSlot(slot, false, nullptr);
  }
  if (missing == 0) return;
  // Runs only while something is missing. After a request the wait is 1.5 s plus 0.05 s per node
  // id modulo 8: node 3 waits 1.65 s, and the longest wait is 1.85 s.
  aiRequestCountdown_ -= frameTime;
  if (aiRequestCountdown_ >= 0.0f) return;
  // Clients spread their requests by node, leaving the simulation's random
  // draws alone.
  aiRequestCountdown_ = kResendGap * 0.75f + 0.05f * static_cast<float>(data_.net.GetLocalNodeID() % 8);
  TRACE(1, "Asking the host for the computer cars of AI mask %08X", missing);
  data_.net.SendMessage(AIRequestMessage(missing, data_.sessionType.load()), 2, -1);
}

void NetSlots::QueueAIEntry(const SlotEntry& entry, float now) {
  AIEntryMessage message;
  message.entry = entry;
  // Laps come from the car as it stands now, so a repeated entry carries the current score and not
  // that of the first send.
  if (SessionCar* car = Linked<SessionSlots>().Slot(entry.slotId)) message.laps = {car->completedLaps, car->bestLap, 0};
  // The stamp goes on the table's own entry, because the argument may be a copy, as it is in
  // AddAIToNetGame.
  if (SlotEntry* kept = table_.Find(entry.slotId)) kept->lastSent = now;
  data_.net.SendMessage(message.Build(data_.sessionType.load()), 2, -1);
}

void NetSlots::ResendAIEntries(std::uint32_t mask, float now) {
  for (int k = 0; k < 32; ++k) {
    if ((mask & (1u << k)) == 0) continue;
    const SlotEntry* entry = table_.Find(kFirstAISlot + k);
    // An entry sent at 10.0 s is skipped at 11.5 s and sent again from 12.0 s. A negative stamp
    // always passes.
    if (entry == nullptr || (entry->lastSent >= 0.0f && now - entry->lastSent < kResendGap)) continue;
    QueueAIEntry(*entry, now);
  }
}

void NetSlots::ReceiveAIEntry(const VehicleMessage& record) {
  const std::optional<AIEntryMessage> message = AIEntryMessage::Read(record);
  if (!message) {
    TRACE(1, "AI entry of %d bytes refused", record.Length());
    return;
  }
  const int slot = message->entry.slotId;
  if (const SlotEntry* existing = table_.Find(slot)) {
    // A repeat for the same car ends here, so the loaded car and its laps are not disturbed.
    if (existing->SameCar(message->entry)) return;
    ReleaseSlot(slot, false, nullptr);
  }
  table_.Put(message->entry);
  // The table keeps the file name without its extension, so it is added back for the car.
  SetCar(slot, message->entry.VehicleFile() + ".veh", message->entry.DriverName(), message->entry.upgradeCode);
  LoadSlot(-1, slot);
  // Written after LoadSlot so that nothing done while loading can replace the host's lap values.
  if (SessionCar* car = Linked<SessionSlots>().Slot(slot)) {
    car->completedLaps = message->laps.laps;
    car->bestLap = message->laps.bestLap;
  }
  data_.nodes.clientSlotOwner[static_cast<std::size_t>(slot)] = NetDispatcher::kHostNode;
}

// ---- checksums and what the consistency check says ----

std::int32_t NetSlots::ConsistencyChecksum(int slot) const {
  // A slot outside 0 to 103 reads as unknown, so callers need no range check of their own.
  return slot >= 0 && slot < kSlotCount ? checksums_[static_cast<std::size_t>(slot)] : kUnknownSlotChecksum;
}

std::string NetSlots::VehicleLabel(int slot) const {
  SessionCar* car = Linked<SessionSlots>().Slot(slot);
  return car != nullptr ? std::string(FileNamePart(car->vehicleFile)) : std::string("Vehicle");
}

int NetSlots::MismatchPolicy() const { return multiplayerOptions.mismatchResponse.value; }

// Tests one bit of the setting: 2 and 3 turn the check on, 1 does not.
bool NetSlots::TrackGeometryCheck() const { return (multiplayerOptions.reportMismatches.value & 2) != 0; }
