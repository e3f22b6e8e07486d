#include "net/session/netcomm.h"

#include "net/session/dispatcher.h"
#include "net/session/slots.h"

NetComm::NetComm() : NetCommService("NetComm"), data_(std::make_unique<NetCommData>(*this)) {}

NetComm::~NetComm() = default;

void NetComm::ParseCommandLine(const char* /*text*/) {}
int NetComm::Enter() { return 0; }
int NetComm::Setup() { return 0; }
int NetComm::Init() { return 0; }
void NetComm::Post() {}
void NetComm::Exit() {}
void NetComm::SetGameRunning(bool /*running*/) {}
void NetComm::ReceiveHook() { data_->dispatcher->ReceiveStep(); }
void NetComm::Upkeep() {}
void NetComm::SendStep() {}
int NetComm::GetState() { return data_->state; }
bool NetComm::IsServer() const { return data_->state == NetCommData::kHosting || data_->state == NetCommData::kHostingDedicated; }
bool NetComm::IsOpenToAll() const { return false; }
std::int32_t NetComm::GetLocalNodeID() const { return 0; }
std::uint8_t NetComm::GetLocalNodeIndex() const { return 0; }
std::int32_t NetComm::GetLocalSlot() const { return -1; }
std::int32_t NetComm::SlotOfNode(std::int32_t) const { return -1; }
std::int32_t NetComm::OwnerOfSlot(std::int32_t) const { return -1; }
bool NetComm::GetLocalPlayerInfo(PlayerNodeInfo&) { return false; }
void NetComm::PublishLocalPlayerInfo(const PlayerNodeInfo&) {}
bool NetComm::GetNodeInfo(std::int32_t, PlayerNodeInfo&, std::int32_t&) const { return false; }
bool NetComm::GetNodeInfoById(std::int32_t, PlayerNodeInfo&, std::int32_t&) const { return false; }
std::int32_t NetComm::GetSlotNodeInfo(std::int32_t, PlayerNodeInfo&, std::int32_t&) const { return 0; }
std::string NetComm::GetNodeName(std::int32_t) const { return "?"; }
std::int32_t NetComm::GetLocalSeat() { return -1; }
void NetComm::OnNodeInfo(std::int32_t, std::int32_t, const std::uint8_t*, std::int32_t) {}
void NetComm::RebuildNodeTables(bool) {}
bool NetComm::GetSessionInfo(ServerInfo&, std::uint16_t*) { return false; }
bool NetComm::QuerySessionInfo(ServerInfo&) { return false; }
void NetComm::PublishSessionInfo(const ServerInfo&) {}
bool NetComm::IsSessionFlagSet() { return false; }
void NetComm::SendMessage(const VehicleMessage&, std::int32_t, std::int32_t, std::int32_t, bool) {}
void NetComm::SendToNode(const VehicleMessage&) {}
const VehicleMessage* NetComm::GetServerVehicleRules() const { return nullptr; }
const VehicleMessage* NetComm::GetServerSessionSettings() const { return nullptr; }
void NetComm::ClearServerVehicleRules() {}
const char* NetComm::GetConfiguredName() const { return nullptr; }
const char* NetComm::GetConfiguredGameName() const { return nullptr; }
const char* NetComm::GetJoinPassword() const { return nullptr; }
void NetComm::LeaveSession() {}
void NetComm::CheckConnection(float) {}
bool NetComm::Host(const ServerInfo&, const char*) { return false; }
bool NetComm::Join(const char*, const char*, std::int32_t) { return false; }
std::int32_t NetComm::GetJoinFailure() { return 0; }
const char* NetComm::JoinFailureText(std::int32_t) { return "No join failure."; }
bool NetComm::AutoHost() { return false; }
bool NetComm::AutoJoin() { return false; }
void NetComm::TrackOpenChange(bool) {}
void NetComm::OpenCountdownStep(float) {}
void NetComm::SendServerOk() {}
void NetComm::BuildGridOrder() {}
void NetComm::SendNextSession(std::int32_t) {}
bool NetComm::NextSession() { return false; }
void NetComm::NextTrack() {}
void NetComm::ResendConsistency() {}
void NetComm::ReceiveGarageSetup(const VehicleMessage&) {}
void NetComm::SendFixedSetup(std::int32_t, const std::string&) {}
void NetComm::SendVehicleRules(std::int32_t) {}
void NetComm::KickNode(std::int32_t node, const char* reason) { data_->dispatcher->KickNode(node, reason); }
std::int32_t NetComm::HostSessionType() const { return 1; }
NetCommService::SessionLengths NetComm::HostSessionLengths() const { return {}; }
void NetComm::SendNetworkEvent(std::int32_t, std::int32_t) {}
