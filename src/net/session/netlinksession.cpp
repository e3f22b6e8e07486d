/*
 * Gathers what the link statistics and the bandwidth allocator need from NetComm, the session
 * slots, DynMan, race control and the options. Most answers are read afresh on each call, with no
 * copy kept here. Slot questions go two ways: ControlKind reads the SessionSlots entry, while
 * SlotAt fetches the DynMan slot for garage and caution checks. Clients combines node list, slot
 * ownership and the dispatcher's viewer focus into one view per remote node.
 */
#include "net/session/netlinksession.h"

#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "net/session/netcomm.h"
#include "net/session/netcommdata.h"
#include "net/session/dispatcher.h"
#include "profile/session/ratecodes.h"
#include "platform/clock.h"
#include "profile/session/sessioncar.h"
#include "profile/session/sessionslots.h"
#include "racecontrol/steward.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr std::int32_t kAllSlots = 105;

Slot* SlotAt(std::int32_t id) {
  // Callers must handle null, which covers both an id outside 0 to 104 and a DynMan that is not
  // registered.
  if (id < 0 || id >= kAllSlots || !Link<DynMan>::IsRegistered()) return nullptr;
  return Linked<DynMan>().GetSlot(id);
}

}  // namespace

std::int32_t NetLinkSession::SlotOfNode(std::int32_t node) { return data_.net.SlotOfNode(node); }

std::int32_t NetLinkSession::OwnerOfSlot(std::int32_t slot) { return data_.net.OwnerOfSlot(slot); }

std::int32_t NetLinkSession::ControlKind(std::int32_t slot) {
  // The range is checked before the lookup, and -1 stands for no car; CarExists relies on real
  // kinds being 0 or more.
  const SessionCar* car = slot >= 0 && slot < kAllSlots ? Linked<SessionSlots>().Slot(slot) : nullptr;
  return car != nullptr ? car->controlKind : -1;
}

std::int32_t NetLinkSession::LocalNode() { return data_.net.GetLocalNodeID(); }

double NetLinkSession::GameClock() {
  // The scene's clock leads once its service is registered; until then the session's own clock
  // stands in, so a time is available without a scene.
  return Link<VidManService>::IsRegistered() ? Linked<VidManService>().SessionClock() : data_.clock.load();
}

float NetLinkSession::ExtrapolationTime() { return multiplayerOptions.extrapolationTime.value; }

float NetLinkSession::CollisionFadeThreshold() { return multiplayerOptions.collisionFadeThresh.value; }

void NetLinkSession::SetExtrapolationTime(float seconds) { multiplayerOptions.extrapolationTime.Set(seconds); }

void NetLinkSession::Send(const VehicleMessage& record, std::int32_t node) {
  data_.net.SendMessage(record, 1, node, kAllocatorLimit, false);
}

// Monotonic time does not jump when the system clock is set, unlike wall time, so differences
// between two readings stay usable.
double NetLinkSession::RealTime() { return platform::MonotonicSeconds(); }

float NetLinkSession::SessionTime() { return static_cast<float>(GameClock()); }

bool NetLinkSession::NodeListed(std::int32_t index) { return index >= 0 && index < data_.nodes.count; }

bool NetLinkSession::CarExists(std::int32_t slot) { return ControlKind(slot) >= 0; }

bool NetLinkSession::InGarageSpot(std::int32_t slot) {
  Slot* car = SlotAt(slot);
  // The slot object can exist without a car in it, hence the control kind test before the vehicle
  // is asked.
  return car != nullptr && car->ControlKind() >= 0 && car->vehicle.InGarageSpot();
}

void NetLinkSession::ActiveSlots(std::vector<std::int32_t>& out) {
  out.clear();
  SessionSlots& slots = Linked<SessionSlots>();
  const std::int32_t count = slots.ActiveCount();
  for (std::int32_t index = 0; index < count; ++index) {
    // Active may give null for an index below the count; such entries are skipped, so out can be
    // shorter than ActiveCount.
    if (const SessionCar* car = slots.Active(index)) out.push_back(car->slotId);
  }
}

// Race control's caution line, while the session runs under a full-course
// yellow: the car the slot's car follows in it; the safety car's slot when
// it follows none (the allocator favours the safety car either way).
std::int32_t NetLinkSession::CautionLeader(std::int32_t slot) {
  // Outside a full-course yellow there is no leader, which -1 tells the caller.
  if (game.sessionPhase != Steward::kFullCourseYellow) return -1;
  const Slot* car = SlotAt(slot);
  // A missing car takes the same path as one that follows nobody: -1 fails the range test below
  // and the safety car's id is returned.
  const std::int32_t followed = car != nullptr ? Linked<Steward>().lineOrder.GetFollowedId(car) : -1;
  return followed >= 0 && followed < DynMan::kSlots ? followed : DynMan::kSafetyCarId;
}

std::int32_t NetLinkSession::SlotOwner(std::int32_t slot) { return data_.net.OwnerOfSlot(slot); }

// The viewed slot each client reported; its own slot when that one is
// unused, 0 when it has none.
void NetLinkSession::Clients(std::vector<ClientView>& out) {
  out.clear();
  const std::int32_t self = data_.net.GetLocalNodeID();
  // The second bound keeps the index inside the node arrays whatever the count says. The index is
  // the place in the list, not the node id: ids and info are read by it, FocusOf and SlotOfNode by
  // the node.
  for (std::int32_t i = 0; i < data_.nodes.count && i < NetCommData::kMaxNodes; ++i) {
    const auto index = static_cast<std::size_t>(i);
    const std::int32_t node = data_.nodes.ids[index];
    if (node < 0 || node == self) continue;
    ClientView view;
    view.node = node;
    const std::int32_t own = data_.net.SlotOfNode(node);
    // 255 marks a client without a slot, whereas focusSlot falls back to 0. A client owning slot 4
    // that views an empty slot 9 gets focus 4; one owning none gets ownSlot 255 and focus 0.
    view.ownSlot = own >= 0 ? own : 255;
    const NetDispatcher::ViewerFocus& focus = data_.dispatcher->FocusOf(node);
    view.focusSlot = focus.slot;
    if (!CarExists(view.focusSlot)) view.focusSlot = own >= 0 ? own : 0;
    view.hasCamera = focus.hasPosition;
    view.camera = focus.position;
    view.downloadKbps = DecodeRateByte(data_.nodes.info[index].rate);
    out.push_back(view);
  }
}

void NetLinkSession::ClientCeiling(std::int32_t& kbps, std::int32_t& limitKbps) {
  kbps = multiplayerOptions.maxDataPerClient.value;
  limitKbps = multiplayerOptions.maxDataPerClient.maxValue;
}
