// The host's side of the session protocol: joins, kicks, the consistency
// check, what clients watch and the vehicle rules they are sent.
#include <cstdio>

#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/text/texttable.h"
#include "net/session/dispatcher.h"
#include "net/session/bandwidthallocator.h"
#include "net/session/dispatchkinds.h"
#include "net/session/dispatchrecords.h"
#include "net/session/netcomm.h"
#include "net/session/netcommdata.h"
#include "net/session/slots.h"
#include "net/transport/interface.h"
#include "profile/session/sessioncar.h"
#include "profile/session/sessionslots.h"

namespace {

// Slot numbers here run from 0 to 103; 104 or more counts as no slot, whether one is being
// assigned or looked up.
constexpr int kSlotCount = 104;
constexpr int kWantsToDrive = 3;
constexpr int kOwnDatagram = 2;
constexpr std::size_t kShortRulesLength = 11;

bool IsRace(int type) { return type >= 10 && type <= 13; }

std::string Translated(const char* key) { return textTable.Translate(key); }

}  // namespace

std::string NetDispatcher::AddressOf(std::int32_t node) const {
  if (data_.transport == nullptr) return "0.0.0.0";
  const std::uint32_t stored = data_.transport->GetNodeAddress(node);
  const auto* b = reinterpret_cast<const std::uint8_t*>(&stored);
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  return text;
}

// Scores the node against each ban in turn; the first to reach kBanScore ends the search, kicks
// the node and returns true. The node's own address, name and identity are added to the list
// unless an entry equal in all three exists, so later joins are scored against them too.
bool NetDispatcher::Banned(std::int32_t node, const std::string& name, std::int16_t identity) {
  const std::string address = AddressOf(node);
  for (const BanEntry& ban : bans_) {
    if (BanScore(ban, address, name, identity) < kBanScore) continue;
    const BanEntry joining{address, name, identity};
    bool listed = false;
    for (const BanEntry& other : bans_) {
      listed = listed || (other.address == address && other.name == name && other.identity == identity);
    }
    // Growing the vector can move its storage and leave ban and the outer loop's iterators
    // dangling, so the function must return without going round that loop again.
    if (!listed) bans_.push_back(joining);
    KickNode(node, "Banned from server.");
    return true;
  }
  return false;
}

void NetDispatcher::OnJoinRequest(const VehicleMessage& record) {
  const std::optional<JoinRequestMessage> request = JoinRequestMessage::Read(record);
  if (!request) {
    TRACE(1, "Join request of %d bytes from node %d refused", record.Length(), record.sourceNode);
    return;
  }
  const std::int32_t node = record.sourceNode;
  if (request->hasPayload && Banned(node, request->name, request->identity)) return;
  const bool wantsToDrive = request->hasPayload && request->participation == kWantsToDrive;
  ServerVerifyMessage reply;
  reply.key0 = data_.consistencyKey[0];
  reply.key1 = data_.consistencyKey[1];
  // A node that already drives a slot and asks again with its driver's
  // details (its server-OK after the session moved on) is told that slot
  // again; an empty repeat is answered without one.
  if (const std::int32_t owned = SlotOf(node); owned >= 0) {
    if (request->hasPayload && owned < kSlotCount) reply.slot = static_cast<std::uint8_t>(owned);
  } else {
    data_.allocator->ClearPending(node);
    SessionSlots& slots = Linked<SessionSlots>();
    for (std::int32_t i = 0; i < slots.ActiveCount(); ++i) {
      const SessionCar* car = slots.Active(i);
      if (car == nullptr) continue;
      // Only a node that owns no slot yet gets this car list. A best lap that is not above zero
      // goes out as -1, so 0.0 becomes -1.0.
      reply.cars.push_back({car->completedLaps, car->bestLap > 0.0f ? car->bestLap : -1.0f, car->slotId});
    }
    if (wantsToDrive && IsRace(SessionType())) {
      // The node still gets the reply below, with no slot filled in. A request that doesn't ask to
      // drive, or comes outside session types 10 to 13, goes on to the slot assignment instead.
      KickNode(node, "Not Ready In Time For Race");
    } else {
      const int slot = data_.slots->AssignHumanSlot();
      if (slot < kSlotCount) {
        // The owner is recorded before the reply leaves, so a repeated request finds the slot
        // through SlotOf and doesn't take a second one.
        data_.slots->SetHostOwner(slot, node);
        reply.slot = static_cast<std::uint8_t>(slot);
      }
    }
  }
  TRACE(1, "Server verify to node %d (slot %d, key %02X %02X)", node, reply.slot, reply.key0, reply.key1);
  data_.net.SendMessage(reply.Build(SessionType()), kOwnDatagram, node);
}

// Announces the removal to all nodes and stamps the time in kickTime; the connection itself is not
// closed here. Does nothing on a client or for a node number outside the kickTime table.
void NetDispatcher::KickNode(std::int32_t node, const char* reason, const char* name) {
  if (!IsHost() || node < 0 || node >= NetCommData::kMaxNodes) return;
  float& kicked = data_.kickTime[static_cast<std::size_t>(node)];
  // A stamped time marks a kick under way, so further calls for the same node send no second
  // notice and don't restart the clock.
  if (kicked != NetCommData::kNotKicked) return;
  if (node == data_.net.GetLocalNodeID()) {
    data_.net.ShowMessage(Translated("Cannot boot server.").c_str());
    return;
  }
  const std::string because = reason != nullptr ? reason : "";
  // The reason travels as the untranslated key; only the line shown on this machine is translated.
  // An empty or "?" name suppresses that line but not the kick.
  data_.net.SendMessage(KickNoticeMessage{node, because}.Build(SessionType()), kOwnDatagram, -1);
  const std::string who = name != nullptr ? std::string(name) : data_.net.GetNodeName(node);
  if (!who.empty() && who != "?") {
    const std::string line = who + " " + Translated("was removed from the game:") + " " + Translated(because.c_str());
    data_.net.ShowMessage(line.c_str());
  }
  data_.kickPending = true;
  kicked = SessionTime();
}

void NetDispatcher::OnViewerFocus(const VehicleMessage& record) {
  if (record.sourceNode < 0 || record.sourceNode >= static_cast<std::int32_t>(focus_.size())) return;
  const std::optional<ViewerFocusMessage> focus = ViewerFocusMessage::Read(record);
  if (!focus) return;
  ViewerFocus& kept = focus_[static_cast<std::size_t>(record.sourceNode)];
  kept.slot = focus->viewedSlot;
  kept.hasPosition = focus->hasPosition;
  // Without a position in the record the old one stays in place, so hasPosition has to be tested
  // before position is used.
  if (focus->hasPosition) kept.position = focus->position;
}

void NetDispatcher::OnVehicleRules(const VehicleMessage& record) {
  if (IsClient()) {
    CopyMessage(data_.storedVehicleRules, record);
    return;
  }
  if (!IsHost()) return;
  const int slot = record.SlotId();
  if (slot >= kSlotCount) return;
  VehicleMessage& stored = data_.slotVehicleRules[static_cast<std::size_t>(slot)];
  // A short record patches the front of the stored rules: with 4 bytes used, bytes 0 to 3 are
  // replaced and the rest stay as they were. From 11 bytes on the whole record is replaced.
  if (record.UsedLength() < kShortRulesLength) {
    // Only the bytes received replace the stored ones; its kind and length stay.
    for (std::size_t i = 0; i < record.UsedLength(); ++i) stored.WriteU8(i, record.ReadU8(i));
    return;
  }
  CopyMessage(stored, record);
}

// ---- consistency ----

void NetDispatcher::PrepareConsistency() {
  // Any key but the fixed pair the program's own sums use.
  const std::uint32_t draw = static_cast<std::uint32_t>(data_.clock.load() * 1000.0) ^ 0x5A17u;
  // The first byte falls between 8 and 254. At a clock of 12.5 the draw is 12500 ^ 0x5A17 = 27331,
  // which gives 8 + 161 = 169 here and 106 for the second byte.
  data_.consistencyKey[0] = static_cast<std::uint8_t>(8 + draw % 247);
  data_.consistencyKey[1] = static_cast<std::uint8_t>(draw >> 8);
}

void NetDispatcher::OnConsistencyReport(const VehicleMessage& record) {
  const std::optional<ConsistencyReport> report = ConsistencyReport::Read(record);
  if (!report) {
    TRACE(1, "Consistency report of %d bytes from node %d refused", record.Length(), record.sourceNode);
    return;
  }
  HostConsistency host;
  host.key = {data_.consistencyKey[0], data_.consistencyKey[1]};
  // The sums must use the key bytes that OnJoinRequest sent to the client; with another key, equal
  // files would give different values. The vehicle and collision items have no sum here and rely
  // on slotChecksum and collisionOf.
  host.program = CheckValue(1, data_.consistencyKey);
  host.trackGeometry = CheckValue(2, data_.consistencyKey);
  host.terrain = CheckValue(4, data_.consistencyKey);
  host.trackDatabase = CheckValue(5, data_.consistencyKey);
  host.mod = CheckValue(6, data_.consistencyKey);
  host.senderSlot = record.SlotId();
  host.slotChecksum = data_.slots->ConsistencyChecksum(record.SlotId());
  host.raceSession = IsRace(SessionType());
  // An occupied slot answers 0 and a missing or empty one answers nothing, which keeps the two
  // cases apart for the check.
  host.collisionOf = [](int slot) -> std::optional<std::int32_t> {
    SessionCar* car = Linked<SessionSlots>().Slot(slot);
    if (car == nullptr || car->controlKind == SessionCar::kEmpty) return std::nullopt;
    return 0;
  };
  lastCheck_ = CheckConsistency(*report, host);
  const std::string name = data_.net.GetNodeName(record.sourceNode);
  static constexpr const char* kLabels[] = {"EXE", "Track Geometry", "Vehicle", "Terrain", "Track Database", "Mod",
                                            "Vehicle Collision"};
  // Items count from 1 while results and labels count from 0. Each failed item gets its own
  // response, but if several lead to a kick, KickNode acts on the first only.
  for (int item = 1; item <= 7; ++item) {
    if (lastCheck_[static_cast<std::size_t>(item - 1)]) continue;
    std::string label = kLabels[item - 1];
    if (item == 3) label = data_.slots->VehicleLabel(record.SlotId());
    MismatchResponse(record.sourceNode, name, label, item);
  }
}

void NetDispatcher::MismatchResponse(std::int32_t node, const std::string& name, const std::string& label, int item) {
  const int policy = data_.slots->MismatchPolicy();
  // The leading :: picks the free function that chooses the step; without it the name would find
  // this member, whose parameters differ.
  const MismatchStep step = ::MismatchResponse(item, policy, SessionType(), data_.slots->TrackGeometryCheck());
  const std::string line = name + " \"" + label + "\" " + Translated("mismatch");
  if (step == MismatchStep::kIgnore) return;
  TRACE(1, "%s", line.c_str());
  if (step == MismatchStep::kTraceOnly) return;
  // The event's own text shows the line here too.
  SendEvent(31, name.c_str(), label.c_str(), policy, -1, false);
  if (step == MismatchStep::kKick) KickNode(node, "Mismatch Detected");
  if (step == MismatchStep::kReturnToGarage) ReturnToGarage(node);
}
