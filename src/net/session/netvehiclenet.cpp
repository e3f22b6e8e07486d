/*
 * Answers the vehicles' questions about the network session by combining NetComm's state and
 * descriptions, the multiplayer options and the remote samples. Offline, the answers let the local
 * player drive with all permissions set. Received states go in through StoreVehicleSample and come
 * back as smoothed poses from GetVehicleSample, which also refreshes the flags that RemoteShown
 * and RemoteCollidable read. The sample methods need the session's remote object to be in place,
 * as they use it unchecked.
 */
#include "net/session/netvehiclenet.h"

#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "net/session/bandwidthrates.h"
#include "net/session/netcomm.h"
#include "net/session/remotesamples.h"
#include "profile/session/ratecodes.h"
#include "profile/session/playernodeinfo.h"
#include "profile/session/serverinfo.h"
#include "vehicle/links/garagesessionlink.h"

namespace {
constexpr std::uint8_t kHotswapsAllowed = 0x08;
constexpr std::uint8_t kAIToggleAllowed = 0x80;
constexpr std::uint32_t kSafetyCarCollidable = 0x80000000u;
constexpr int kDriver = 3;
}  // namespace

std::int32_t NetVehicleNet::State() { return net_.GetState(); }

bool NetVehicleNet::PlayerDrives() {
  if (net_.GetState() == NetCommData::kOffline) return true;
  PlayerNodeInfo record;
  record.Reset();
  // Without a record of the local player, the spectator option decides instead.
  if (!net_.GetLocalPlayerInfo(record)) return !multiplayerOptions.spectatorMode.value;
  // Participation is a two-bit field, so the mask drops the neighbouring flags; only the value 3
  // counts as driving.
  return ((record.flags >> PlayerNodeInfo::kParticipationShift) & 0x3) == kDriver;
}

std::uint8_t NetVehicleNet::Permissions() {
  if (net_.GetState() == NetCommData::kOffline) return 0xFF;
  // The host reads its own description directly. A client has to query it and gets 0 on failure,
  // so nothing is permitted until the description is known. A value of 0x88 allows both hotswaps
  // and the AI toggle, 0x08 hotswaps alone.
  if (net_.IsServer()) return net_.Data().hostDescription.permissions;
  ServerInfo description;
  return net_.QuerySessionInfo(description) ? description.permissions : 0;
}

bool NetVehicleNet::ServerSafetyCarCollidable(bool& collidable) {
  // A false return means the server gave no answer, and collidable keeps the caller's value.
  if (net_.GetState() != NetCommData::kConnected) return false;
  ServerInfo description;
  if (!net_.QuerySessionInfo(description)) return false;
  // The flag shares its field with the session times and occupies the top bit.
  collidable = (description.sessionTimes & kSafetyCarCollidable) != 0;
  return true;
}

std::int32_t NetVehicleNet::TemporaryVehicleGraphics() {
  return net_.GetState() != NetCommData::kOffline ? multiplayerOptions.temporaryVehicleGraphics.value : 0;
}

bool NetVehicleNet::DelayVehicleGraphics() {
  return net_.GetState() != NetCommData::kOffline && multiplayerOptions.delayVehicleGraphics.value;
}

bool NetVehicleNet::GetServerVehicleRules(ServerVehicleRules& out) {
  // These are rules received from a server, so a host has none to report here.
  if (net_.IsServer()) return false;
  const VehicleMessage* record = net_.GetServerVehicleRules();
  if (record == nullptr) return false;
  out.fuel = record->ReadU16(0);
  // Fuel is at offset 0 and the four wheels follow at 2, 4, 6 and 8.
  for (int wheel = 0; wheel < 4; ++wheel) out.tyreWear[wheel] = record->ReadU16(2 + 2 * static_cast<std::size_t>(wheel));
  GarageSession& garage = Linked<GarageSession>();
  // The parc fermé values come from the local garage session, not from the record; zeroing them
  // first gives a defined result if a setting is not written.
  out.parcFermeFuel = 0;
  out.parcFermeTires = 0;
  garage.ScoringSetting("ParcFermeFuel", out.parcFermeFuel);
  garage.ScoringSetting("ParcFermeTires", out.parcFermeTires);
  return true;
}

bool NetVehicleNet::AllowAIToggle() { return (Permissions() & kAIToggleAllowed) != 0; }

bool NetVehicleNet::AllowHotswaps() { return (Permissions() & kHotswapsAllowed) != 0; }

// The host sends its cars at its own pace; a client as its link and the
// host's download shared among the nodes allow.
float NetVehicleNet::VehicleUpdateInterval(std::int32_t /*slotId*/) {
  const bool host = net_.GetState() == NetCommData::kOffline || net_.IsServer();
  // This default reaches the calculation when this machine is the host or offline, and also when a
  // client cannot get the description.
  std::int32_t hostDownload = 14;
  ServerInfo description;
  if (!host && net_.QuerySessionInfo(description)) hostDownload = DecodeRateByte(description.rate);
  return VehicleUpdateIntervalFor(host, multiplayerOptions.upstreamRatedKbps.value, hostDownload, net_.GetNodeCount());
}

bool NetVehicleNet::GetVehicleSample(std::int32_t slotId, double time, VehicleMessage& out) {
  return net_.Data().remote->SmoothRemoteVehicle(slotId, out, static_cast<float>(time), game.sessionType);
}

void NetVehicleNet::StoreVehicleSample(std::int32_t slotId, const VehicleMessage& state) {
  // The clock is chosen as in NetLinkSession::GameClock, so samples and link statistics share one
  // time base.
  const float now = Link<VidManService>::IsRegistered() ? static_cast<float>(Linked<VidManService>().SessionClock())
                                                         : static_cast<float>(net_.Data().clock.load());
  net_.Data().remote->StoreVehicleSample(slotId, state, now);
}

void NetVehicleNet::MoveVehicleSample(std::int32_t slotId, const Vector3& offset) {
  net_.Data().remote->MoveSample(slotId, offset);
}

void NetVehicleNet::AddVehicleSampleVelocity(std::int32_t slotId, const Vector3& change) {
  net_.Data().remote->AddSampleVelocity(slotId, change);
}

bool NetVehicleNet::LatestStateTime(std::int32_t slotId, double& time) {
  return net_.Data().remote->LatestStateTime(slotId, time);
}

// The flags date from the slot's last GetVehicleSample call; before one they are false.
bool NetVehicleNet::RemoteShown(std::int32_t slotId) { return net_.Data().remote->FlagsOf(slotId).shown; }

bool NetVehicleNet::RemoteCollidable(std::int32_t slotId) { return net_.Data().remote->FlagsOf(slotId).collidable; }

float NetVehicleNet::NetworkCollisionRadius() { return multiplayerOptions.remoteVehicleCollision.value; }

// The same option limits the age up to which RemoteSamples marks a car collidable.
float NetVehicleNet::RemoteContactFadeTime() { return multiplayerOptions.collisionFadeThresh.value; }
