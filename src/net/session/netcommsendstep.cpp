// What this machine sends each frame: a client's viewed car and camera to
// the host, and the records made here (a client's to the host, the host's
// through its relay to each client).
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/services/camera.h"
#include "app/services/net.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "net/session/netcomm.h"
#include "net/transport/interface.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr int kClientSendLimit = 2000;
constexpr int kViewerFocusType = 45;
constexpr float kFocusInterval = 0.25f;

// The first count bytes as hexadecimal pairs apart, for the trace.
std::string HexBytes(const std::uint8_t* bytes, std::size_t count) {
  std::string text;
  for (std::size_t n = 0; n < count; ++n) {
    char pair[4];
    std::snprintf(pair, sizeof pair, n == 0 ? "%02X" : " %02X", bytes[n]);
    text += pair;
  }
  return text;
}

}  // namespace

void NetComm::SendViewerFocus() {
  NetCommData& d = *data_;
  if (d.state != NetCommData::kConnected || d.transport == nullptr) return;
  const float now = static_cast<float>(Linked<VidManService>().SessionClock());
  if (now - d.focusSentAt < kFocusInterval && now >= d.focusSentAt) return;
  DynMan& dynMan = Linked<DynMan>();
  const Slot* viewed = dynMan.ViewedSlot();
  if (viewed == nullptr) return;
  const Slot* player = dynMan.PlayerSlot();
  const bool ownCar = viewed == player && dynMan.playerPresent;
  std::array<std::uint8_t, 9> bytes{};
  bytes[0] = static_cast<std::uint8_t>(viewed->Id());
  std::int32_t length = ownCar ? 0 : 1;
  float camera[3] = {};
  if (Linked<CamManService>().CurrentCameraPosition(camera)) {
    const PackedPosition packed = VehicleStateMessage::PackWorldPosition({camera[0], camera[1], camera[2]});
    std::memcpy(&bytes[1], &packed.word0, 4);
    std::memcpy(&bytes[5], &packed.word1, 4);
    length = 9;
  }
  if (length == d.focusLength && bytes == d.focusBytes) return;
  VehicleMessage record = SessionRecord(kViewerFocusType, length);
  for (std::int32_t n = 0; n < length; ++n) record.WriteU8(static_cast<std::size_t>(n), bytes[static_cast<std::size_t>(n)]);
  SendMessage(record, 2, -1);
  // Only the bytes the record carries (none, the slot, or the slot and the camera).
  TRACE(2, "Viewer focus sent: slot %d, %d bytes [%s]", viewed->Id(), length,
        HexBytes(bytes.data(), std::min(static_cast<std::size_t>(length), bytes.size())).c_str());
  d.focusLength = length;
  d.focusBytes = bytes;
  d.focusSentAt = now;
}

// In slot order, every car in use puts its state record into the local
// queue when its interval has run out (a car not driven here sends none).
// The active list holds the cars in use in ascending slot order, so walking
// it is walking their slot ids in order. Outside a session nothing would
// receive them.
void NetComm::SendVehicleStates() {
  if (data_->state == NetCommData::kOffline) return;
  const DynMan& dynMan = Linked<DynMan>();
  const auto frameTime = static_cast<float>(Linked<VidManService>().FrameTime());
  for (std::int32_t n = 0; n < dynMan.activeCount; ++n)
    if (Slot* slot = dynMan.Active(n)) slot->SendStateUpdate(frameTime);
}

void NetComm::SendStep() {
  NetCommData& d = *data_;
  d.slotSyncSuspended = false;
  if (d.state == NetCommData::kOffline || d.transport == nullptr) return;
  SendLocalMessages();
  if (!IsServer()) SyncClock(static_cast<float>(Linked<VidManService>().RealFrameTime()));
}

void NetComm::SendLocalMessages() {
  NetCommData& d = *data_;
  const bool host = IsServer();
  const std::int32_t ownSlot = GetLocalSlot();
  const std::int32_t hostNode = d.nodes.hostNode;
  NetRelay* relay = host ? d.parts.relay : nullptr;
  LocalEventsService& local = Linked<LocalEventsService>();
  local.IterateRewind();
  VehicleMessage record;
  while (local.IterateNext(record)) {
    if (record.Delivery() == VehicleMessage::kLocalOnly) continue;
    if (host) {
      // Without the relay every record goes to every client at once.
      if (relay != nullptr) {
        relay->Submit(record);
      } else {
        SendMessage(record, 1, -1);
      }
      continue;
    }
    if (d.state != NetCommData::kConnected || hostNode < 0) continue;
    if (record.SlotId() < NetCommData::kSlotCount && ownSlot >= 0) record.SetSlotId(ownSlot);
    SendMessage(record, 1, hostNode, kClientSendLimit);
  }
  if (relay != nullptr) relay->ServeClients();
  d.transport->Flush(0);
}
