// The session's node tables: what each listed node published, and which
// slots the nodes own.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "net/session/netcomm.h"
#include "net/session/slots.h"
#include "net/transport/interface.h"
#include "net/transport/noderecord.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

namespace {

// The mask keeps the result within 0 to 3, which OnNodeInfo relies on when it counts with it as an
// index.
int Participation(const PlayerNodeInfo& record) {
  return (record.flags >> PlayerNodeInfo::kParticipationShift) & 0x3;
}

constexpr int kDriver = 3;
constexpr int kPassenger = 2;

bool ValidSlot(std::int32_t slot) { return slot >= 0 && slot < NetCommData::kSlotCount; }

}  // namespace

// Looks for the local node in the owners gathered from the node list, on the host too, and gives
// the first slot found. The result is -1 offline or when the node owns no slot.
std::int32_t NetComm::GetLocalSlot() const {
  const std::int32_t self = GetLocalNodeID();
  const auto& owners = data_->nodes.clientSlotOwner;
  const auto found = std::find(owners.begin(), owners.end(), self);
  return found == owners.end() || data_->state == NetCommData::kOffline ? -1
                                                                         : static_cast<std::int32_t>(found - owners.begin());
}

std::int32_t NetComm::OwnerOfSlot(std::int32_t slot) const {
  if (!ValidSlot(slot)) return -1;
  // The host answers from its own assignment; a client has only what the nodes' records claim.
  return IsServer() ? data_->hostSlotOwner[slot] : data_->nodes.clientSlotOwner[slot];
}

std::int32_t NetComm::SlotOfNode(std::int32_t node) const {
  // Slots without an owner can hold a negative value, so a negative node must not reach the
  // comparison.
  if (node < 0) return -1;
  for (std::int32_t slot = 0; slot < NetCommData::kSlotCount; ++slot)
    if (OwnerOfSlot(slot) == node) return slot;
  return -1;
}

bool NetComm::GetLocalPlayerInfo(PlayerNodeInfo& out) {
  if (data_->transport == nullptr) return false;
  std::array<std::uint8_t, PlayerNodeInfo::kSize> bytes{};
  std::size_t length = 0;
  if (data_->transport->GetLocalNodeData(bytes.data(), bytes.size(), &length) != 0) return false;
  return out.Read(std::span<const std::uint8_t>(bytes.data(), length));
}

// Sends the local record only when its length or bytes differ from what the transport already
// holds, so an unchanged record costs neither a new publication nor a presence refresh.
void NetComm::PublishLocalPlayerInfo(const PlayerNodeInfo& record) {
  if (data_->transport == nullptr) return;
  std::array<std::uint8_t, PlayerNodeInfo::kSize> bytes{};
  const std::size_t n = record.Write(bytes);
  std::array<std::uint8_t, PlayerNodeInfo::kSize> published{};
  std::size_t length = 0;
  if (data_->transport->GetLocalNodeData(published.data(), published.size(), &length) == 0 && length == n &&
      std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n), published.begin()))
    return;
  data_->transport->SetLocalNodeData(bytes.data(), n);
  Linked<DynMan>().RefreshPlayerPresence();
}

bool NetComm::GetNodeInfo(std::int32_t index, PlayerNodeInfo& out, std::int32_t& node) const {
  const NetCommData::NodeTable& table = data_->nodes;
  if (index < 0 || index >= table.count) return false;
  out = table.info[index];
  node = table.ids[index];
  return true;
}

// Finds the table row through indexOfId instead of a search. An id out of range or not listed
// leaves index at -1 and out untouched.
bool NetComm::GetNodeInfoById(std::int32_t node, PlayerNodeInfo& out, std::int32_t& index) const {
  const NetCommData::NodeTable& table = data_->nodes;
  index = node >= 0 && node < NetCommData::kMaxNodes ? table.indexOfId[node] : -1;
  if (index < 0 || index >= table.count) return false;
  out = table.info[index];
  return true;
}

std::int32_t NetComm::GetSlotNodeInfo(std::int32_t slot, PlayerNodeInfo& out, std::int32_t& node) const {
  node = OwnerOfSlot(slot);
  std::int32_t index = -1;
  if (node < 0 || !GetNodeInfoById(node, out, index)) return 0;
  // Bit 0 tells that the owner's record names this very slot, and 0x100 that the record's slot has
  // its 0x80 bit set. For slot 3, a record with 3 gives 1 and one with 0x83 gives 0x100. Zero can
  // thus mean no owner as well as a record that names another slot.
  return (out.slot == slot ? 1 : 0) | ((out.slot & 0x80) != 0 ? 0x100 : 0);
}

std::string NetComm::GetNodeName(std::int32_t node) const {
  PlayerNodeInfo record;
  std::int32_t index = -1;
  if (!GetNodeInfoById(node, record, index)) {
    // A node that has just left is still named by the record it last had.
    if (node >= 0 && node < NetCommData::kMaxNodes && data_->departed[static_cast<std::size_t>(node)].name[0] != '\0')
      return std::string(data_->departed[static_cast<std::size_t>(node)].name.data());
    TRACE(1, "*** Could not find name for nodeid %d", node);
    return "?";
  }
  return std::string(record.name.data());
}

// Lists the nodes as id:slot:name, joined by commas, for example "0:4:Ann,2:-1:Ben", where -1
// marks a node without a slot. Row numbers are sorted by node id, so the text does not depend on
// the order of enumeration.
std::string NetComm::DescribeNodes() const {
  const NetCommData::NodeTable& table = data_->nodes;
  std::vector<std::int32_t> order(static_cast<std::size_t>(std::max(table.count, 0)));
  for (std::size_t index = 0; index < order.size(); ++index) order[index] = static_cast<std::int32_t>(index);
  std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
    return table.ids[static_cast<std::size_t>(a)] < table.ids[static_cast<std::size_t>(b)];
  });
  std::string text;
  for (const std::int32_t index : order) {
    const std::int32_t node = table.ids[static_cast<std::size_t>(index)];
    if (!text.empty()) text += ",";
    text += std::to_string(node) + ":" + std::to_string(SlotOfNode(node)) + ":" + table.info[static_cast<std::size_t>(index)].name.data();
  }
  return text;
}

// Finds which of the car's drivers the local player is, by comparing the published identity with
// the low 16 bits of each driver's value. Only drivers and passengers have a seat; everyone else
// gets -1.
std::int32_t NetComm::GetLocalSeat() {
  PlayerNodeInfo record;
  record.Reset();
  if (!GetLocalPlayerInfo(record)) return -1;
  const int participation = Participation(record);
  if (participation != kDriver && participation != kPassenger) return -1;
  Slot* slot = ValidSlot(record.slot) ? Linked<DynMan>().GetSlot(record.slot) : nullptr;
  if (slot == nullptr) return -1;
  // Both limits are needed: driverCount says how many entries count, and the array's size keeps
  // the index inside it.
  for (std::int32_t n = 0; n < slot->driverCount && n < static_cast<std::int32_t>(slot->drivers.size()); ++n)
    if (static_cast<std::int16_t>(slot->drivers[n].value) == record.identity) return n;
  return -1;
}

// One node of the transport's enumeration, into the table being built. The
// host takes slot owners only from its own assignment; a record naming a
// slot the host gave someone else (or none) is not believed.
void NetComm::OnNodeInfo(std::int32_t index, std::int32_t node, std::int32_t kind, const std::uint8_t* bytes,
                         std::int32_t length) {
  // Rows go into the table being built; readers of nodes keep seeing the previous list until
  // EnumerateInto swaps the two.
  NetCommData::NodeTable& table = data_->building;
  if (index < 0 || index >= NetCommData::kMaxNodes || node < 0 || node >= NetCommData::kMaxNodes) return;
  PlayerNodeInfo& record = table.info[index];
  // The row is reset first, so a node that published nothing is still listed, with an empty
  // record.
  record.ResetAll();
  if (bytes != nullptr && length > 0) record.Read(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(length)));
  table.ids[index] = node;
  table.indexOfId[node] = index;
  table.count = std::max(table.count, index + 1);
  ++table.participation[Participation(record)];
  if (kind == Flitwire::NodeRecord::kHost) table.hostNode = node;
  // A driver whose record carries the handover flag claims no slot.
  const bool driving = Participation(record) == kDriver && ValidSlot(record.slot) &&
                       (record.flags & PlayerNodeInfo::kHandover) == 0;
  if (!driving) return;
  if (IsServer() && data_->hostSlotOwner[record.slot] != node) {
    TRACE(2, "NetComm: node %d publishes slot %d, which the host did not give it; ignored", node, record.slot);
    return;
  }
  table.clientSlotOwner[record.slot] = node;
}

// Builds a new table from the transport's list and swaps it in whole. The transport answers
// EnumerateNodes through the listener, which ends in OnNodeInfo.
void NetComm::EnumerateInto() {
  NetCommData& d = *data_;
  d.building.Clear();
  if (d.transport != nullptr) d.transport->EnumerateNodes();
  // AI slots belong to the host.
  for (std::int32_t n = 0; n < d.slots->Count(); ++n) {
    const std::int32_t slot = d.slots->EntrySlot(n);
    // This runs after the enumeration, so node 0 owns an AI slot even if another node's record
    // claimed it.
    if (ValidSlot(slot)) d.building.clientSlotOwner[slot] = 0;
  }
  // The lock is taken only now, so it is not held while the transport enumerates.
  std::lock_guard<std::mutex> hold(d.nodeListMutex);
  std::swap(d.nodes, d.building);
  // After the swap the building table holds the previous list. Nodes in it that the new list lacks
  // have just left, and their last record is kept so that GetNodeName can still name them.
  const NetCommData::NodeTable& before = d.building;
  for (std::int32_t index = 0; index < before.count; ++index) {
    const std::int32_t id = before.ids[static_cast<std::size_t>(index)];
    if (id >= 0 && id < NetCommData::kMaxNodes && d.nodes.indexOfId[static_cast<std::size_t>(id)] < 0)
      d.departed[static_cast<std::size_t>(id)] = before.info[static_cast<std::size_t>(index)];
  }
}

// Every table is built whole from the transport's list, so a rebuild never
// keeps stale records (the force flag of a partial rebuild has nothing to add).
void NetComm::RebuildNodeTables(bool /*force*/) {
  // Renews the tables, then drops kicked nodes whose time is up, and on the host frees the slots
  // of nodes that are gone. The order matters, as each step works from the list the one before it
  // left.
  NetCommData& d = *data_;
  EnumerateInto();
  if (d.kickPending && d.transport != nullptr) {
    // The flag is cleared first and set again below for each node still waiting, so it stays set
    // only while a kick is open.
    d.kickPending = false;
    bool removed = false;
    const float now = static_cast<float>(Linked<VidManService>().SessionClock());
    for (std::int32_t node = 0; node < NetCommData::kMaxNodes; ++node) {
      if (d.kickTime[node] == NetCommData::kNotKicked) continue;
      if (d.nodes.indexOfId[node] < 0) {
        // The node left by itself. Its mark must go, or a later node with the same id would be
        // removed for it.
        d.kickTime[node] = NetCommData::kNotKicked;
      } else if (now - d.kickTime[node] > 3.0f) {
        // A kicked node gets three seconds before it is removed: kicked at 100.0 it still waits at
        // 102.0 and goes at the first rebuild after 103.0.
        d.transport->RemoveNode(node);
        d.kickTime[node] = NetCommData::kNotKicked;
        removed = true;
      } else {
        d.kickPending = true;
      }
    }
    // A second enumeration lets the slot check below work from a list taken after the removals.
    if (removed) EnumerateInto();
  }
  if (!IsServer()) return;
  for (std::int32_t slot = 0; slot < NetCommData::kSlotCount; ++slot) {
    const std::int32_t owner = d.hostSlotOwner[slot];
    // The host's own slots are kept without looking for it in the list.
    if (owner < 0 || owner == GetLocalNodeID()) continue;
    if (owner < NetCommData::kMaxNodes && d.nodes.indexOfId[owner] >= 0) continue;
    ReleaseHostSlot(slot);
  }
}

void NetComm::ReleaseHostSlot(std::int32_t slot) {
  NetCommData& d = *data_;
  if (!ValidSlot(slot)) return;
  d.hostSlotOwner[slot] = NetCommData::kFreeOwner;
  // Stamps come from a growing counter, so a higher stamp means the slot was released later.
  d.releaseStamp[slot] = d.releaseCounter++;
}
