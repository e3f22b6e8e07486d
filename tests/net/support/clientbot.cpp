/*
 * Wraps a transport endpoint as a session client that a test steers call by call. Join must
 * succeed before Node, Publish or Send mean anything to the host. Incoming records reach the
 * received list only through Pump, which WaitFor calls on each poll; Last then searches that list
 * without touching the network.
 */
#include "net/support/clientbot.h"

#include <array>

#include "net/transport/targetlist.h"

ClientBot::ClientBot(const EndpointOptions& options) : endpoint_(MakeEndpoint(options)) {}

ClientBot::~ClientBot() = default;

bool ClientBot::Join(const std::string& address) {
  // A nonzero result means the attempt never started, so there is no state worth waiting for.
  if (endpoint_->transport->Join(address.c_str(), "", true) != 0) return false;
  return WaitUntil([&] { return endpoint_->transport->GetState() == Flitwire::Winsock::kJoined; });
}

std::int32_t ClientBot::Node() { return endpoint_->transport->GetLocalNodeId(); }

PlayerNodeInfo ClientBot::Record(const std::string& name, int participation, int slot, int adminLevel,
                                 const char* vehicle) {
  PlayerNodeInfo record;
  record.ResetAll();
  record.SetName(name);
  // Participation and administrator level share one byte, each shifted to its own place; the
  // shifts bind tighter than the bitwise or.
  record.flags = static_cast<std::uint8_t>(participation << PlayerNodeInfo::kParticipationShift |
                                           adminLevel << PlayerNodeInfo::kAdminShift);
  record.slot = static_cast<std::uint8_t>(slot);
  record.SetVehicleName(vehicle);
  return record;
}

void ClientBot::Publish(const PlayerNodeInfo& record) {
  std::array<std::uint8_t, PlayerNodeInfo::kSize> bytes{};
  const std::size_t length = record.Write(bytes);
  endpoint_->transport->SetLocalNodeData(bytes.data(), length);
}

void ClientBot::Send(const VehicleMessage& record, std::int32_t node) {
  std::array<std::uint8_t, VehicleMessage::kPayloadSize + VehicleMessage::kWireHeaderSize> wire{};
  const std::size_t size = record.WriteWire(wire);
  Flitwire::TargetList targets;
  targets.AddNode(node);
  // Forced delivery selects the stream; the other delivery kinds leave that argument false.
  endpoint_->transport->Send(wire.data(), size, &targets, record.Delivery() == VehicleMessage::kForced, 2, 0, true);
  endpoint_->transport->Flush(0);
}

void ClientBot::Pump() {
  std::array<std::uint8_t, VehicleMessage::kPayloadSize + VehicleMessage::kWireHeaderSize> buffer{};
  for (;;) {
    // The length goes in as the capacity and comes back as the size received, so it is set afresh
    // on each pass.
    std::size_t length = buffer.size();
    int sender = -1;
    const int got = endpoint_->transport->Receive(buffer.data(), &length, &sender);
    if (got == Flitwire::Interface::kNothingWaiting) return;
    // Other results are skipped, not treated as the end, so one of them cannot hide records queued
    // behind it.
    if (got != Flitwire::Interface::kReceived) continue;
    VehicleMessage record;
    if (record.ReadWire(std::span<const std::uint8_t>(buffer.data(), length), 0.0f, sender)) received.push_back(record);
  }
}

bool ClientBot::WaitFor(const std::function<bool(const VehicleMessage&)>& match, double seconds) {
  // Starts at the front, so records that arrived before the call can match. It lives outside the
  // lambda so that later polls test just the new ones.
  std::size_t seen = 0;
  return WaitUntil(
      [&] {
        Pump();
        for (; seen < received.size(); ++seen) {
          if (match(received[seen])) return true;
        }
        return false;
      },
      seconds);
}

const VehicleMessage* ClientBot::Last(int messageClass, int type) const {
  for (auto it = received.rbegin(); it != received.rend(); ++it) {
    // The pointer leads into the received vector, so a later Pump that appends may leave it
    // dangling. Copy the record to keep it.
    if (it->Class() == messageClass && it->Type() == type) return &*it;
  }
  return nullptr;
}

void ClientBot::Leave() { endpoint_->transport->Leave(); }
