/*
 * Takes records from the transport and settles, for each one, which slot it belongs to, whether
 * its sender may send it and who acts on it. ReceiveStep leads a record through Attribute and
 * HandleMessage, which asks Admits and then either handles it or gives it to Accept for the queue.
 * On a host, Accept also collects the record for Relay at the end of the step. The role comes from
 * data_.state, and ResetForSession prepares the state kept per session. SendEvent goes the other
 * way, building event records and showing their text here.
 */
#include "net/session/dispatcher.h"

#include <algorithm>

#include "app/services/net.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "net/filetransfer/filetransfer.h"
#include "net/session/bandwidthallocator.h"
#include "net/session/dispatchkinds.h"
#include "net/session/dispatchrecords.h"
#include "net/session/dispatchtexts.h"
#include "net/session/linkstats.h"
#include "net/session/netcomm.h"
#include "net/session/netcommdata.h"
#include "net/session/slots.h"
#include "net/transport/interface.h"
#include "profile/session/sessioncar.h"
#include "profile/session/sessionslots.h"
#include "world/events/messagedispatcher.h"
#include "world/events/messagesource.h"

namespace {

// Room for the largest record on the wire, header and full payload.
constexpr std::size_t kReceiveBuffer = VehicleMessage::kWireHeaderSize + VehicleMessage::kPayloadSize;
constexpr int kSlotCount = 104;
constexpr int kLocationFirst = 7;
constexpr int kLocationLast = 48;
constexpr std::int32_t kRelayLimit = 1000;
constexpr int kBundled = 1;
constexpr int kOwnDatagram = 2;
constexpr int kSessionTypeCount = 14;

// Both bits must be set; one of them alone does not make a participant.
bool IsParticipant(const PlayerNodeInfo& info) { return (info.flags & 0x06) == 0x06; }

}  // namespace

NetDispatcher::NetDispatcher(NetCommData& data) : data_(data) {
  // -1 means that no location has come for the slot yet.
  lastLocation_.fill(-1.0f);
  // The services are looked up at each call, not when this object is built, so they may be
  // registered later.
  queue_ = [](const VehicleMessage& record) { Linked<ReceivedMessagesService>().Push(record); };
  receipts_ = [](int messageClass, int type, std::uint32_t senders) {
    // Without a registered dispatcher nobody vouches for the kind, and the answer is false.
    return Link<MessageDispatcher>::IsRegistered() && Linked<MessageDispatcher>().Obeys(messageClass, type, senders);
  };
}

NetDispatcher::~NetDispatcher() = default;

bool NetDispatcher::IsHost() const {
  return data_.state == NetCommData::kHosting || data_.state == NetCommData::kHostingDedicated;
}

bool NetDispatcher::IsClient() const { return data_.state == NetCommData::kConnected; }

int NetDispatcher::SessionType() const { return data_.sessionType.load(); }

float NetDispatcher::SessionTime() const { return static_cast<float>(data_.clock.load()); }

// Until the host's node is known, its stored number is negative and kHostNode stands in.
std::int32_t NetDispatcher::HostNode() const { return data_.nodes.hostNode >= 0 ? data_.nodes.hostNode : kHostNode; }

bool NetDispatcher::FromHost(const VehicleMessage& record) const { return record.sourceNode == HostNode(); }

// The host asks its owner table, while a client searches the owners it was told, the lowest slot
// winning. Either way -1 means that the node has no slot.
int NetDispatcher::SlotOf(std::int32_t node) const {
  if (IsHost()) {
    const int slot = data_.slots->Owners().SlotOf(node);
    return slot < kSlotCount ? slot : -1;
  }
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (data_.nodes.clientSlotOwner[static_cast<std::size_t>(slot)] == node) return slot;
  }
  return -1;
}

std::int32_t NetDispatcher::OwnerOf(int slot) const {
  if (slot < 0 || slot >= kSlotCount) return -1;
  return IsHost() ? data_.slots->Owners().Owner(slot) : data_.nodes.clientSlotOwner[static_cast<std::size_t>(slot)];
}

// Only a client compares the first record's session type with its own, and only a host starts with
// all granted administration levels cleared.
void NetDispatcher::ResetForSession(bool host) {
  firstMessageCheck_ = !host;
  wasHost_ = host;
  acceptedThisFrame_.clear();
  lastLocation_.fill(-1.0f);
  focus_.fill({});
  if (host) data_.adminLevel.fill(0);
}

// An unknown node gets a shared default entry, so the returned reference is valid for every
// number.
const NetDispatcher::ViewerFocus& NetDispatcher::FocusOf(std::int32_t node) const {
  static const ViewerFocus kNone{};
  return node >= 0 && node < static_cast<std::int32_t>(focus_.size()) ? focus_[static_cast<std::size_t>(node)]
                                                                      : kNone;
}

float NetDispatcher::LastLocationTime(int slot) const {
  return slot >= 0 && slot <= kSlotCount ? lastLocation_[static_cast<std::size_t>(slot)] : -1.0f;
}

int NetDispatcher::GrantedAdminLevel(std::int32_t node) const {
  return node >= 0 && node < NetCommData::kMaxNodes ? data_.adminLevel[static_cast<std::size_t>(node)] : 0;
}

void NetDispatcher::GrantAdminLevel(std::int32_t node, int level) {
  // The mask keeps the level in 0 to 3: a level of 5 would be stored as 1.
  if (node >= 0 && node < NetCommData::kMaxNodes) data_.adminLevel[static_cast<std::size_t>(node)] = static_cast<std::uint8_t>(level & 3);
}


void NetDispatcher::CountDownSessionNotice(float frameTime) {
  if (sessionNotice_ > 0.0f) sessionNotice_ = std::max(0.0f, sessionNotice_ - frameTime);
}

// ---- the receive step ----

void NetDispatcher::ReceiveStep() {
  // Cleared before the transport is tested, so records of an earlier step cannot be relayed later.
  acceptedThisFrame_.clear();
  if (data_.transport == nullptr) return;
  // The allocator's frame has to begin before Relay submits this step's records to it.
  if (IsHost()) data_.allocator->BeginFrame();
  std::array<std::uint8_t, kReceiveBuffer> buffer{};
  for (;;) {
    // Receive gets the length by pointer, and it is used afterwards as the received size, so it
    // must be set back to the full buffer each time round.
    std::size_t length = buffer.size();
    int sender = -1;
    const int got = data_.transport->Receive(buffer.data(), &length, &sender);
    // Only result 11 ends the reading here. Other failures and records without a sender still add
    // to the byte count, then the next one is read.
    if (got == 11) break;
    receivedBytes_ += static_cast<std::uint32_t>(length);
    if (got != 0 || sender == -1) continue;
    VehicleMessage record;
    if (!record.ReadWire(std::span<const std::uint8_t>(buffer.data(), length), SessionTime(), sender)) {
      TRACE(1, "Dropped a malformed record of %zu bytes from node %d", length, sender);
      continue;
    }
    if (MissedOnPurpose(record)) continue;
    // Must come before the statistics and the handling, since both are given the record with its
    // slot and source settled.
    Attribute(record);
    data_.linkStats->OnReceive(record, SessionTime());
    HandleMessage(record);
    // Tested after the first record has been handled, because that record may itself have moved
    // this machine to the right session.
    if (firstMessageCheck_ && IsClient()) {
      firstMessageCheck_ = false;
      if (record.SessionType() != SessionType()) {
        // The host has moved on while this machine loaded: follow it.
        TRACE(1, "First record of the session is of session type %d, ours is %d", record.SessionType(),
              SessionType());
        data_.net.MoveToSession(record.SessionType());
        // The remaining records stay unread in this step, but Relay below still runs.
        break;
      }
    }
  }
  Relay();
}

// A run may ask this program to miss one kind of session record
// (VELORA_NET_FAULTS "miss"), as if it never came.
bool NetDispatcher::MissedOnPurpose(const VehicleMessage& record) const {
  if (data_.missedRecordType == 0 || record.Class() != SessionKind::kSessionClass ||
      record.Type() != data_.missedRecordType)
    return false;
  TRACE(1, "Missed a %s record from node %d, as VELORA_NET_FAULTS asks", SessionKind::SessionTypeName(record.Type()),
        record.sourceNode);
  return true;
}

// On the host the slot follows from the sending node, whatever slot the record itself names. On a
// client it is the other way round: the slot names the source.
void NetDispatcher::Attribute(VehicleMessage& record) {
  const std::int32_t node = record.sourceNode;
  if (IsHost()) {
    int slot = SlotOf(node);
    if (slot < 0) {
      PlayerNodeInfo info;
      std::int32_t index = -1;
      const bool read = data_.net.GetNodeInfoById(node, info, index);
      // A node known not to be a participant has no slot to find, so its records do not cause a
      // rebuild. For a participant, or one whose data cannot be read, the tables are rebuilt and
      // searched once more.
      if (!read || IsParticipant(info)) {
        data_.net.RebuildNodeTables(false);
        slot = SlotOf(node);
        if (slot < 0) TRACE(1, "Cannot map NodeID %d to any slot (et=%.3f)", node, SessionTime());
      }
    }
    // Overwriting the slot here is what later checks rely on, and a node without one gets
    // kUnmappedSlot.
    record.SetSlotId(slot >= 0 && slot < kSlotCount ? slot : kUnmappedSlot);
    return;
  }
  // A record the host passed on arrives from the host, but then counts as the slot owner's, which
  // is also what FromHost compares. Records without a car slot keep the sending node.
  if (record.SlotId() < kSlotCount) record.sourceNode = OwnerOf(record.SlotId());
}

// ---- trust ----

std::uint32_t NetDispatcher::ClientSenders(const VehicleMessage& record) const {
  std::uint32_t senders = 0;
  if (record.SlotId() < kSlotCount && SlotOf(record.sourceNode) == record.SlotId()) {
    senders |= MessageSource::kSlotOwner;
  }
  if (GrantedAdminLevel(record.sourceNode) > 0) senders |= MessageSource::kAdministrator;
  return senders;
}

// Decides before anything is changed. The host's own records pass; for a client's record the kind
// decides, and only kinds left open go on to the receipts.
bool NetDispatcher::Admits(const VehicleMessage& record) const {
  const int cls = record.Class();
  const int type = record.Type();
  if (IsHost()) {
    if (record.sourceNode == data_.net.GetLocalNodeID()) return true;
    switch (SessionKind::ClientMaySend(cls, type)) {
      case SessionKind::ClientKind::kNever: return false;
      case SessionKind::ClientKind::kAlways: return true;
      case SessionKind::ClientKind::kAskReceipts: break;
    }
    // Vehicle locations of a node without a slot still reach the queue (put
    // down to slot 71), where no receiver takes them and they are not relayed.
    if (cls == 0 && record.SlotId() == kUnmappedSlot) return true;
    // The kind must be one a slot's owner may send (whether this record
    // speaks for its sender's slot decides the relay).
    return receipts_(cls, type, ClientSenders(record) | MessageSource::kSlotOwner);
  }
  // A client refuses host-only kinds from other nodes and lets the remaining kinds through.
  if (IsClient() && SessionKind::HostOnly(cls, type)) return FromHost(record);
  return true;
}

// Returns 1 when the record was queued and 0 when it belongs to another session type or arrives
// during a change. Forced records skip both tests.
int NetDispatcher::Accept(const VehicleMessage& record) {
  if (record.Delivery() != VehicleMessage::kForced &&
      (data_.sessionChanging || record.SessionType() != SessionType())) {
    return 0;
  }
  queue_(record);
  // A copy is kept for Relay, so only records that were accepted can be passed on.
  if (IsHost()) acceptedThisFrame_.push_back(record);
  return 1;
}

void NetDispatcher::BookBytes(std::int32_t node, std::int32_t bytes) { data_.allocator->Charge(node, bytes); }

// The host hands the frame's accepted records to the bandwidth allocator,
// which passes them on to the clients; a machine that stopped hosting
// during the frame sends them to every other node itself.
void NetDispatcher::Relay() {
  if (!wasHost_ && !IsHost()) return;
  const std::int32_t self = data_.net.GetLocalNodeID();
  const bool host = IsHost();
  for (const VehicleMessage& record : acceptedThisFrame_) {
    // A client's record is passed on only when it speaks for its own slot.
    if (record.sourceNode != self && (record.SlotId() >= kSlotCount ||
                                      SlotOf(record.sourceNode) != record.SlotId())) {
      // The own node is exempt from the slot test, as the host's records may concern any slot or
      // none.
      continue;
    }
    if (host) {
      data_.allocator->Submit(record);
      continue;
    }
    for (std::int32_t i = 0; i < data_.nodes.count && i < NetCommData::kMaxNodes; ++i) {
      const std::int32_t node = data_.nodes.ids[static_cast<std::size_t>(i)];
      // Neither this machine nor the sender gets the record back, and negative entries are no
      // nodes.
      if (node == self || node == record.sourceNode || node < 0) continue;
      data_.net.SendMessage(record, kBundled, node, kRelayLimit);
    }
  }
  acceptedThisFrame_.clear();
}

// ---- handling ----

int NetDispatcher::HandleMessage(VehicleMessage& record) {
  if (!Admits(record)) {
    TRACE(1, "Refused class %d type %d from node %d (slot %d)", record.Class(), record.Type(), record.sourceNode,
          record.SlotId());
    return 0;
  }
  int result = 0;
  switch (record.Class()) {
    case 0:
      if (record.Type() >= kLocationFirst && record.Type() <= kLocationLast) {
        // A car's state travels in its compact form; everything here takes
        // the full one.
        if (VehicleStateMessage::IsCompact(record) && !VehicleStateMessage::Expand(record)) {
          TRACE(1, "Dropped a compact car state of slot %d from node %d: its pose is no number", record.SlotId(),
                record.sourceNode);
          // Returning here keeps an unusable pose out of both the slot's last location time and
          // the queue.
          return 0;
        }
        if (record.SlotId() <= kSlotCount) {
          // Noted before Accept, so the time moves on even when the record is then dropped for its
          // session type.
          lastLocation_[static_cast<std::size_t>(record.SlotId())] = record.time;
        } else {
          TRACE(2, "received loc event from unknown or invalid owner (slotid=%d, nodeid=%d)", record.SlotId(),
                record.sourceNode);
        }
      }
      return Accept(record);
    case SessionKind::kSessionClass:
      if (!SessionKind::HandledHere(record.Type())) return Accept(record);
      HandleSession(record, result);
      return result;
    case SessionKind::kEventClass:
      HandleEvent(record, result);
      return result;
    default:
      return Accept(record);
  }
}

// The result is 1 for a known kind even when this machine's role makes it ignore the record.
void NetDispatcher::HandleSession(VehicleMessage& record, int& result) {
  using namespace SessionKind;
  result = 1;
  switch (record.Type()) {
    case kNextSession: OnNextSession(record); break;
    case kJoinRequest: if (IsHost()) OnJoinRequest(record); break;
    case kServerVerify: if (IsClient()) OnServerVerify(record); break;
    case kNextTrack: OnNextTrack(); break;
    case kChat: data_.net.ReceiveChat(record); break;
    case kKickNotice: if (IsClient()) OnKickNotice(record); break;
    case kConsistencyReport: if (IsHost()) OnConsistencyReport(record); break;
    case kTrackClosed:
      if (IsClient()) {
        data_.trackOpen = false;
        // A negative value stops a countdown begun by an earlier opening.
        data_.openCountdown = -1.0f;
      }
      break;
    // The track does not count as open yet: SendConsistencyReport holds back while this countdown
    // is at 0 or above.
    case kTrackOpened: if (IsClient()) data_.openCountdown = 5.0f; break;
    case kAIEntry: if (IsClient()) data_.slots->ReceiveAIEntry(record); break;
    case kAIRequest:
      // The four bytes read must be there, so a shorter request is ignored.
      if (IsHost() && record.UsedLength() >= 4) data_.slots->ResendAIEntries(record.ReadU32(0), SessionTime());
      break;
    case kViewerFocus: if (IsHost()) OnViewerFocus(record); break;
    case kSessionMove:
      if (IsClient() && record.UsedLength() >= 1) {
        // Read as signed, so a byte of 255 becomes -1 and fails the range test, which lets types 0
        // to 13 through.
        const int type = static_cast<std::int8_t>(record.ReadU8(0));
        if (type >= 0 && type < kSessionTypeCount) {
          data_.net.MoveToSession(type);
        } else {
          TRACE(1, "Session move to type %d refused", type);
        }
      }
      break;
    case kFileRequest:
      if (data_.fileTransfer != nullptr) data_.fileTransfer->OnFileRequest(record);
      break;
    case kFileHeader:
      if (data_.fileTransfer != nullptr) data_.fileTransfer->OnFileHeader(record);
      break;
    case kCoDriverHandover:
    case kCoDriverTime:
    case kPassengerChange:
      // The co-driver messages are the receivers' business.
      result = Accept(record);
      break;
    default:
      // Voice, view points and name claims have no receiver
      // in this program yet.
      TRACE(2, "Session message %s (type %d) not handled", SessionTypeName(record.Type()), record.Type());
      result = 0;
      break;
  }
}

void NetDispatcher::HandleEvent(VehicleMessage& record, int& result) {
  using namespace SessionKind;
  result = 1;
  switch (record.Type()) {
    case kGarageSetupSent: data_.net.ReceiveGarageSetup(record); return;
    case kServerSessionSettings:
      // The settings are only stored here, not applied.
      if (IsClient()) CopyMessage(data_.storedSessionSettings, record);
      return;
    case kServerVehicleRules: OnVehicleRules(record); return;
    case kReturnToGarage: if (IsClient()) data_.net.SetDriveDisabled(true); return;
    case kAdminStatus: if (IsClient()) OnAdminStatus(record); return;
    case kEventAIEntry:
    case kPitState: result = Accept(record); return;
    default:
      // An event that yields a text is shown and ends here; one without a text goes to the queue
      // for other receivers.
      if (!EventToText(record, false)) result = Accept(record);
      return;
  }
}

// Returns false when the event has no text, whether it was to be shown or only traced.
bool NetDispatcher::EventToText(const VehicleMessage& record, bool logOnly) {
  const auto driverOf = [](int slot) {
    // A slot without a car gives an empty driver name.
    SessionCar* car = Linked<SessionSlots>().Slot(slot);
    return car != nullptr ? car->CurrentDriverName() : std::string();
  };
  const std::optional<std::string> text = EventText(record, driverOf);
  if (!text) return false;
  if (logOnly) {
    TRACE(1, "Sent: %s", text->c_str());
  } else {
    data_.net.ShowMessage(text->c_str());
  }
  return true;
}

// The type decides which fields are written and in which order; `at` runs along as the next free
// byte and ends as the record's length.
void NetDispatcher::SendEvent(int type, const char* text, const char* secondText, int value, std::int32_t node,
                              bool logOnly) {
  // Leaves types 5 to 37 and 45; others are dropped without a trace.
  if (type < 5 || type > 45 || (type >= 38 && type <= 44)) return;
  VehicleMessage record = SessionRecord(SessionKind::kEventClass, type, 0, VehicleMessage::kNoSlot, SessionType());
  std::size_t at = 0;
  const auto put = [&](const char* t) {
    // A text is cut to kLineTextLength and always gets its closing zero, so a null one still takes
    // a single byte and a following text can be found.
    const std::string s = t != nullptr ? std::string(t).substr(0, kLineTextLength) : std::string();
    for (char c : s) record.WriteU8(at++, static_cast<std::uint8_t>(c));
    record.WriteU8(at++, 0);
  };
  switch (type) {
    // These two types carry a two-byte value: the zero reserves the place of the high byte, which
    // is filled in after the switch.
    case 17: case 29: record.WriteU8(at++, static_cast<std::uint8_t>(value)); record.WriteU8(at++, 0); put(text); break;
    case 18: case 35: record.WriteU8(at++, static_cast<std::uint8_t>(value)); put(text); break;
    case 19: case 21: case 26: case 37: record.WriteU8(at++, static_cast<std::uint8_t>(value)); break;
    case 31: record.WriteU8(at++, static_cast<std::uint8_t>(value)); put(text); put(secondText); break;
    // The text goes along only for values up to 1; above that the value stands alone.
    case 33: record.WriteU8(at++, static_cast<std::uint8_t>(value)); if (value <= 1) put(text); break;
    case 36: case 45: put(text); break;
    default: break;
  }
  // A value of 300 is 0x012C, so byte 0 holds 0x2C and byte 1 gets 0x01.
  if (type == 17 || type == 29) record.WriteU8(1, static_cast<std::uint8_t>(value >> 8));
  // The record was made with length 0 and gets its real length only now, so this must come before
  // sending.
  record.SetLength(static_cast<int>(at));
  data_.net.SendMessage(record, kOwnDatagram, node);
  // The sender's own text is made from the finished record, by the same path a receiver uses.
  EventToText(record, logOnly);
}

// The record has no payload, as its type says it all: a client receiving it disables driving in
// HandleEvent.
void NetDispatcher::ReturnToGarage(std::int32_t node) {
  VehicleMessage record =
      SessionRecord(SessionKind::kEventClass, SessionKind::kReturnToGarage, 0, VehicleMessage::kNoSlot, SessionType());
  data_.net.SendMessage(record, kOwnDatagram, node);
}
