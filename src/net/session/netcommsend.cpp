// Putting vehicle messages on the wire: to one node or all, and the host's
// relay of a record to the drivers that must see it.
#include <algorithm>
#include <array>

#include "foundation/base/link.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "net/session/dispatcher.h"
#include "net/session/netcomm.h"
#include "net/transport/interface.h"
#include "net/transport/targetlist.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

void NetComm::SendMessage(const VehicleMessage& record, std::int32_t mode, std::int32_t node, std::int32_t limit,
                          bool count) {
  Flitwire::Interface* transport = data_->transport;
  if (transport == nullptr) return;
  const VehicleMessage* outgoing = &record;
  VehicleMessage compact;
  if (record.Class() == 0 && VehicleStateMessage::IsFullState(record) &&
      record.Length() == VehicleStateMessage::kFullLength) {
    compact = record;
    VehicleStateMessage::Compact(compact);
    outgoing = &compact;
  }
  Flitwire::TargetList* targets = transport->NewTargetList();
  if (targets == nullptr) return;
  if (node == -1)
    targets->broadcast = true;
  else
    targets->AddNode(node);
  const int transportMode = mode == 1 ? 1 : (mode == 2 ? 2 : 0);
  TransmitRecord(*outgoing, *targets, transportMode, limit, mode == 2);
  if (count && IsServer()) data_->dispatcher->BookBytes(node, outgoing->Length() + 6);
  transport->FreeTargetList(targets);
}

void NetComm::TransmitRecord(const VehicleMessage& record, const Flitwire::TargetList& targets, std::int32_t mode,
                             std::int32_t limit, bool direct) {
  std::array<std::uint8_t, VehicleMessage::kPayloadSize + VehicleMessage::kWireHeaderSize> wire{};
  const std::size_t size = record.WriteWire(wire);
  if (size == 0) return;
  data_->transport->Send(wire.data(), size, &targets, record.Delivery() == VehicleMessage::kForced, mode, limit,
                         direct);
  const std::size_t targetCount = targets.broadcast ? static_cast<std::size_t>(std::max(1, data_->nodes.count - 1))
                                                    : static_cast<std::size_t>(targets.NodeCount());
  data_->sentBytes += size * targetCount;
}

// The host drops the record's first payload byte (the slot it is meant for,
// 104 and up for everybody) and sends the rest to the owner of every other
// remote car it concerns; a client hands the record to the host whole.
void NetComm::SendToNode(const VehicleMessage& record) {
  if (!IsServer()) {
    if (data_->nodes.hostNode >= 0) SendMessage(record, 2, data_->nodes.hostNode);
    return;
  }
  if (record.Length() < 1) return;
  VehicleMessage relay;
  CopyMessage(relay, record);
  const int target = record.ReadU8(0);
  for (int n = 0; n + 1 < record.Length(); ++n) relay.payload[n] = record.payload[n + 1];
  relay.SetLength(record.Length() - 1);
  DynMan& dynMan = Linked<DynMan>();
  for (std::int32_t id = dynMan.FirstActiveId(); id < NetCommData::kSlotCount; id = dynMan.NextActiveId()) {
    Slot* slot = dynMan.GetSlot(id);
    if (slot == nullptr || slot->ControlKind() != SessionCar::kRemote) continue;
    if (id == record.SlotId() || (target != id && target < NetCommData::kSlotCount)) continue;
    const std::int32_t owner = OwnerOfSlot(id);
    if (owner >= 0) SendMessage(relay, 2, owner);
  }
}

void NetComm::SendNetworkEvent(std::int32_t event, std::int32_t value) {
  if (data_->state != NetCommData::kOffline) data_->dispatcher->SendEvent(event, value);
}
