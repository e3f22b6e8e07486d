#include "net/session/netvehiclenet.h"

#include "app/multiplayeroptions.h"
#include "foundation/base/link.h"
#include "net/session/netcomm.h"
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
  if (!net_.GetLocalPlayerInfo(record)) return !multiplayerOptions.spectatorMode.value;
  return ((record.flags >> PlayerNodeInfo::kParticipationShift) & 0x3) == kDriver;
}

std::uint8_t NetVehicleNet::Permissions() {
  if (net_.GetState() == NetCommData::kOffline) return 0xFF;
  if (net_.IsServer()) return net_.Data().hostDescription.permissions;
  ServerInfo description;
  return net_.QuerySessionInfo(description) ? description.permissions : 0;
}

bool NetVehicleNet::ServerSafetyCarCollidable(bool& collidable) {
  if (net_.GetState() != NetCommData::kConnected) return false;
  ServerInfo description;
  if (!net_.QuerySessionInfo(description)) return false;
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
  if (net_.IsServer()) return false;
  const VehicleMessage* record = net_.GetServerVehicleRules();
  if (record == nullptr) return false;
  out.fuel = record->ReadU16(0);
  for (int wheel = 0; wheel < 4; ++wheel) out.tyreWear[wheel] = record->ReadU16(2 + 2 * static_cast<std::size_t>(wheel));
  GarageSession& garage = Linked<GarageSession>();
  out.parcFermeFuel = 0;
  out.parcFermeTires = 0;
  garage.ScoringSetting("ParcFermeFuel", out.parcFermeFuel);
  garage.ScoringSetting("ParcFermeTires", out.parcFermeTires);
  return true;
}

bool NetVehicleNet::AllowAIToggle() { return (Permissions() & kAIToggleAllowed) != 0; }

bool NetVehicleNet::AllowHotswaps() { return (Permissions() & kHotswapsAllowed) != 0; }
