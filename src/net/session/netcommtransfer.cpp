/*
 * Lets file transfer code reach the running program through thin adapters: one forwards session
 * questions and sends to NetComm, the other passes content work on to the track and vehicle lists,
 * the tyre brands and the driver skins. The attachment publishes a transfer in NetComm's shared
 * data and withdraws it on destruction. Each object keeps just a NetComm reference, so NetComm
 * must outlive it.
 */
#include "net/session/netcommtransfer.h"

#include <mutex>

#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "net/session/netcomm.h"
#include "net/session/netcommdata.h"
#include "net/transport/interface.h"
#include "profile/content/listtrackfiles.h"
#include "profile/content/scenelist.h"
#include "profile/content/vehiclelist.h"
#include "vehicle/tyres/tiremanager.h"

FileTransferAttachment::FileTransferAttachment(NetComm& net, FileTransfer& transfer) : net_(net) {
  // Only the address is stored, so the transfer must outlive this attachment.
  net_.Data().fileTransfer = &transfer;
}

FileTransferAttachment::~FileTransferAttachment() { net_.Data().fileTransfer = nullptr; }

bool NetCommTransferSession::IsHosting() { return net_.IsServer(); }

std::int32_t NetCommTransferSession::LocalNodeId() { return net_.GetLocalNodeID(); }

std::int32_t NetCommTransferSession::HostNodeId() {
  NetCommData& data = net_.Data();
  // The lock covers both reads of hostNode, so the value tested is the value returned; a negative
  // one becomes 0.
  std::lock_guard lock(data.nodeListMutex);
  return data.nodes.hostNode >= 0 ? data.nodes.hostNode : 0;
}

std::uint32_t NetCommTransferSession::NodeAddress(std::int32_t node) {
  Flitwire::Interface* transport = net_.Data().transport;
  if (transport == nullptr) return 0;
  // The transport keeps the address as its four bytes in wire order.
  const std::uint32_t stored = transport->GetNodeAddress(node);
  // Reading byte by byte gives the same result on any host byte order: stored bytes 1, 2, 3, 4
  // become 0x01020304. The casts come before the shifts because a byte of 128 or more shifted by
  // 24 would not fit a signed int.
  const auto* b = reinterpret_cast<const std::uint8_t*>(&stored);
  return (static_cast<std::uint32_t>(b[0]) << 24) | (static_cast<std::uint32_t>(b[1]) << 16) |
         (static_cast<std::uint32_t>(b[2]) << 8) | b[3];
}

VehicleMessage NetCommTransferSession::SessionRecord(int type, int length) { return net_.SessionRecord(type, length); }

void NetCommTransferSession::SendToNode(const VehicleMessage& record, std::int32_t node) {
  net_.SendMessage(record, 2, node);
}

bool ProgramTransferContent::TrackFilesPresent() { return ListTrackFiles(); }

void ProgramTransferContent::RescanTracks() { sceneList.Scan(); }

void ProgramTransferContent::RescanVehicles() { vehicleList.Scan(); }

void ProgramTransferContent::LoadTyreBrand(const std::string& path) {
  // Without a registered TireManager the brand is skipped silently.
  if (Link<TireManager>::IsRegistered()) Linked<TireManager>().LoadBrand(path.c_str());
}

void ProgramTransferContent::SetRescanFlag() { net_.SetRescanFlag(); }

bool ProgramTransferContent::SkinsMayApplyNow() {
  // Types 10 to 13 never postpone skins. With the delay option on and the game in kRun, type 5
  // gives false and type 10 gives true.
  const bool raceSession = game.sessionType >= 10 && game.sessionType <= 13;
  const bool postpone =
      multiplayerOptions.delayVehicleGraphics.value != 0 && game.state == Game::kRun && !raceSession;
  return !postpone;
}

void ProgramTransferContent::ApplyDriverSkins() { net_.ApplyDriverSkins(); }
