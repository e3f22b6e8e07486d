// A client's side of the session protocol: the host's answers to its join,
// session and track changes, kicks, the grid order and its consistency
// report.
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/text/texttable.h"
#include "net/filetransfer/filetransfer.h"
#include "net/session/dispatcher.h"
#include "net/session/dispatchrecords.h"
#include "net/session/netcomm.h"
#include "net/session/netcommdata.h"
#include "net/session/slots.h"
#include "net/session/slotschecksum.h"
#include "net/session/slotsnoderecord.h"
#include "profile/session/sessioncar.h"
#include "profile/session/sessionslots.h"

namespace {

constexpr int kSlotCount = 104;

// Session types 10 to 13 are the races; only for these does a next-session record reorder the
// grid.
bool IsRace(int type) { return type >= 10 && type <= 13; }

std::string Translated(const char* key) { return textTable.Translate(key); }

}  // namespace

// Stores the host's grid for the coming session and restarts the time sync countdown. A record
// that cannot be read leaves the stored grid as it was.
void NetDispatcher::OnNextSession(const VehicleMessage& record) {
  if (!IsClient()) return;
  const std::optional<NextSessionMessage> next = NextSessionMessage::Read(record);
  if (!next) {
    TRACE(1, "Next-session record of %d bytes refused", record.Length());
    return;
  }
  data_.gridCount = next->count;
  // Clearing first keeps places of a longer, earlier grid from staying behind the new entries.
  // Count and order must both be stored before ApplyGridOrder, which reads them.
  data_.gridOrder.fill(0);
  for (std::size_t i = 0; i < next->count; ++i) data_.gridOrder[i] = next->grid[i];
  if (IsRace(record.SessionType())) ApplyGridOrder();
  data_.timeSyncCountdown = 1.5f;
  data_.net.ShowMessage(Translated("Next session").c_str());
  // CountDownSessionNotice takes the frame time off this until it reaches 0.
  sessionNotice_ = 3.0f;
}

// Walks the stored order from place 1 and gives each listed car its start position and place, then
// makes sure this machine's own car has a place too.
void NetDispatcher::ApplyGridOrder() {
  SessionSlots& slots = Linked<SessionSlots>();
  bool foundSelf = false;
  for (int place = 1; place <= data_.gridCount; ++place) {
    const int slot = data_.gridOrder[static_cast<std::size_t>(place - 1)];
    // An entry without a car is skipped but still uses up its place: in the order 5, 200, 9 the
    // car of slot 9 gets place 3, not 2.
    SessionCar* car = slot < kSlotCount ? slots.Slot(slot) : nullptr;
    if (car == nullptr) continue;
    // The start position places the car on the grid; the place follows it.
    car->startPosition = place;
    car->SetPlace(place);
    const bool local = car->controlKind == SessionCar::kLocalPlayer || car->controlKind == SessionCar::kComputer;
    foundSelf = foundSelf || car->controlKind == SessionCar::kLocalPlayer;
    TRACE(1, "--Set slot %d to place %d %s", slot, place, local ? "(local)" : "");
  }
  // From here on no listed car belonged to a local player, so the own slot's car goes to the back:
  // with 12 active cars it gets place 12.
  if (foundSelf) return;
  const std::int32_t own = slots.PlayerSlotId();
  SessionCar* car = own >= 0 ? slots.Slot(own) : nullptr;
  if (car == nullptr || (car->controlKind != SessionCar::kLocalPlayer && car->controlKind != SessionCar::kComputer)) {
    return;
  }
  car->startPosition = slots.ActiveCount();
  car->SetPlace(slots.ActiveCount());
  TRACE(1, "!!!!!  Could not find self in server's qualification view, setting self in last position (%d)",
        slots.ActiveCount());
}

// Takes over the laps the host has counted, marks this machine ready in its slot, and answers with
// a consistency report made with the key bytes from the same record.
void NetDispatcher::OnServerVerify(const VehicleMessage& record) {
  const std::optional<ServerVerifyMessage> verify = ServerVerifyMessage::Read(record);
  if (!verify) {
    TRACE(1, "Server verify of %d bytes refused", record.Length());
    return;
  }
  TRACE(1, "Received server verify (slot %d, key %02X %02X), setting self as ready...", verify->slot, verify->key0,
        verify->key1);
  SessionSlots& slots = Linked<SessionSlots>();
  for (const LapWord& word : verify->cars) {
    if (word.slotId >= kSlotCount) continue;
    SessionCar* car = slots.Slot(word.slotId);
    if (car == nullptr) continue;
    // The reset has to come before the laps are written. It touches only a slot still marked
    // empty; an occupied one keeps its rules and gets new lap values alone.
    if (car->controlKind == SessionCar::kEmpty) static_cast<CarRules&>(car->Rules()) = CarRules();
    car->completedLaps = word.laps;
    car->bestLap = word.bestLap;
  }
  // In the record 255 stands for no slot, which is passed on as -1.
  data_.slots->SetSelfAsReady(verify->slot == 255 ? -1 : verify->slot);
  // SendConsistencyReport reads the key from here, so it must be stored before the call;
  // ResendConsistency uses the same stored key later.
  data_.consistencyKey = {verify->key0, verify->key1};
  SendConsistencyReport();
}

// While sessionChanging is set, Accept drops records that are not marked as forced, so nothing of
// the old track reaches the queue. A file transfer is stopped as well.
void NetDispatcher::OnNextTrack() {
  if (!data_.sessionChanging) data_.sessionChanging = true;
  data_.net.ShowMessage(Translated("Next Track").c_str());
  if (data_.fileTransfer != nullptr) data_.fileTransfer->Stop();
}

// The same notice goes two ways: the node it names leaves the session, and other nodes only show
// who was removed.
void NetDispatcher::OnKickNotice(const VehicleMessage& record) {
  const std::optional<KickNoticeMessage> kick = KickNoticeMessage::Read(record);
  if (!kick) return;
  const std::string reason = Translated(kick->reason.c_str());
  if (kick->node == data_.net.GetLocalNodeID()) {
    // The text ends without a colon when there is no reason to put after it.
    const std::string text = reason.empty() ? Translated("You have been booted")
                                            : Translated("You have been booted:") + " " + reason;
    data_.net.LeaveSession();
    data_.net.ShowMessage(text.c_str());
    return;
  }
  const std::string name = data_.net.GetNodeName(kick->node);
  // Without a usable name there is nobody to report, so the notice is dropped silently.
  if (name.empty() || name == "?") return;
  const std::string line = name + " " + Translated("was removed from the game:") + " " + reason;
  data_.net.ShowMessage(line.c_str());
}

void NetDispatcher::OnAdminStatus(const VehicleMessage& record) {
  if (record.UsedLength() < 1) return;
  const int level = record.ReadU8(0);
  PlayerNodeInfo own;
  if (data_.net.GetLocalPlayerInfo(own)) {
    // Only the two administration bits are replaced; the other flags of the node are published
    // again unchanged.
    own.flags = static_cast<std::uint8_t>((own.flags & ~(3u << PlayerNodeInfo::kAdminShift)) |
                                          ((level & 3) << PlayerNodeInfo::kAdminShift));
    data_.net.PublishLocalPlayerInfo(own);
  }
  static constexpr const char* kLevels[] = {"None", "Regular", "Super"};
  // The range test guards the table of three names, so a level of 3 or more is shown as "Unknown".
  const std::string text =
      Translated("Your new admin status is:") + " " + Translated(level < 3 ? kLevels[level] : "Unknown");
  data_.net.ShowMessage(text.c_str());
}

// Needs an own car driven by the local player or the computer, and a key already stored. Otherwise
// no report goes out.
void NetDispatcher::SendConsistencyReport() {
  SessionSlots& slots = Linked<SessionSlots>();
  const std::int32_t own = slots.PlayerSlotId();
  SessionCar* car = own >= 0 ? slots.Slot(own) : nullptr;
  if (car == nullptr || (car->controlKind != SessionCar::kLocalPlayer && car->controlKind != SessionCar::kComputer)) {
    return;
  }
  // Sums of another track than the session's (a track change not yet
  // loaded) would fail the host's check.
  if (!data_.trackOpen || data_.openCountdown >= 0.0f || !data_.net.SessionTrackLoaded()) {
    // Nothing is lost by returning here: the key stays stored, and ResendConsistency can send the
    // report once the track is open.
    TRACE(1, "Consistency report held back: the session's track is not open here yet");
    return;
  }
  const ConsistencyKey key{data_.consistencyKey[0], data_.consistencyKey[1]};
  ConsistencyReport report;
  report.program = static_cast<std::uint16_t>(CheckValue(1, data_.consistencyKey));
  report.trackGeometry = static_cast<std::uint16_t>(CheckValue(2, data_.consistencyKey));
  // Only the host keeps sums of the slots it loads; a client sums its own
  // car here, with the key just received.
  report.vehicle = static_cast<std::uint32_t>(VehicleConsistencyChecksum(car->vehicleFile, key.first, key.second));
  report.terrain = static_cast<std::uint16_t>(CheckValue(4, data_.consistencyKey));
  report.trackDatabase = static_cast<std::uint16_t>(CheckValue(5, data_.consistencyKey));
  report.mod = static_cast<std::uint16_t>(CheckValue(6, data_.consistencyKey));
  for (std::size_t k = 0; k < report.collision.size(); ++k) {
    report.collision[k] = CollisionEntry(own, 0, key, static_cast<int>(k));
  }
  data_.net.SendMessage(report.Build(SessionType()), 2, -1);
}

// Makes the report afresh from the stored key, so it reflects the car loaded now. The conditions
// on car and track in SendConsistencyReport still apply.
void NetDispatcher::ResendConsistency() {
  if (IsClient() && (data_.consistencyKey[0] != 0 || data_.consistencyKey[1] != 0)) SendConsistencyReport();
}
