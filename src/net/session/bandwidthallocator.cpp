/*
 * Shares the upload bandwidth among the clients and picks which car locations each one gets. A
 * frame starts with BeginFrame, which measures time and empties the record lists; Submit then
 * sorts incoming records, and ServeClients sets rates and shares and calls SendToNode for each
 * client. Forced records leave at once, while the rest wait for the client's next burst, where
 * nearer cars go first. Each client's balance carries unspent or overspent bytes into the next
 * frame, and the counter kept for each slot and node limits how often a car is repeated.
 */
#include "net/session/bandwidthallocator.h"

#include <algorithm>
#include <cmath>

#include "app/motionsummary.h"
#include "foundation/messages/vehiclestatemessage.h"
#include "net/session/bandwidthrates.h"

namespace {

using VSM = VehicleStateMessage;

constexpr int kLocationFirst = 7;
constexpr int kLocationLast = 48;
// Added to a record's length whenever its cost is taken from an allowance.
constexpr int kWireExtra = 6;
constexpr int kAlternationBytes = 30;
// A stored location this far ahead of a new record no longer blocks it.
constexpr float kClockWentBack = 5.0f;
// Applied to a squared distance, so a car in the garage ranks as if it were four times as far
// away.
constexpr float kGarageWeight = 16.0f;
constexpr std::int32_t kSafetyCarSlot = 104;
constexpr float kPredictionLead = 1.0f;

bool IsLocation(const VehicleMessage& record) {
  return record.Class() == 0 && record.Type() >= kLocationFirst && record.Type() <= kLocationLast;
}

bool ValidNode(std::int32_t node) { return node >= 0 && node < BandwidthAllocator::kNodes; }
bool ValidSlot(std::int32_t slot) { return slot >= 0 && slot < BandwidthAllocator::kSlots; }

float Distance2(const Vector3& a, const Vector3& b) {
  // The square root is left out, because only the order of distances matters.
  const Vector3 d = a - b;
  return d.Dot(d);
}

}  // namespace

const BandwidthAllocator::Thresholds& BandwidthAllocator::Rates() {
  static const Thresholds kRates{RateToBytesPerSecond(14),  RateToBytesPerSecond(28),  RateToBytesPerSecond(46),
                                 RateToBytesPerSecond(64),  RateToBytesPerSecond(128), RateToBytesPerSecond(256),
                                 RateToBytesPerSecond(5000)};
  return kRates;
}

int BandwidthAllocator::Tier(std::int32_t budget) {
  const Thresholds& r = Rates();
  // Upper bounds are inclusive: a budget equal to r64 is still tier 2. The r46 rate does not split
  // a tier and is used only by BurstPeriod.
  if (budget <= r.r14) return 0;
  if (budget <= r.r28) return 1;
  if (budget <= r.r64) return 2;
  if (budget <= r.r128) return 3;
  if (budget <= r.r256) return 4;
  return 5;
}

float BandwidthAllocator::BurstPeriod(std::int32_t budget) {
  // Gives the seconds between two bursts, so small budgets save up for fewer, larger ones: 6 a
  // second in tier 0 and 64 in tier 5.
  switch (Tier(budget)) {
    case 0: return 1.0f / 6.0f;
    case 1: return budget < Rates().r46 ? 1.0f / 8.0f : 1.0f / 9.0f;
    case 2: return 1.0f / 12.0f;
    case 3: return 1.0f / 14.0f;
    case 4: return 1.0f / 16.0f;
    default: return 1.0f / 64.0f;
  }
}

std::uint8_t BandwidthAllocator::PriorityStep(std::int32_t rate) {
  const Thresholds& r = Rates();
  int x = 6;
  if (rate >= r.r5000) {
    x = 32;
  } else if (rate >= r.r256) {
    x = 20;
  } else if (rate >= r.r128) {
    x = 18;
  } else if (rate >= r.r64) {
    x = 16;
  } else if (rate >= r.r28) {
    x = 10;
  }
  // Counters grow by 256 a second, so a step of 256 / x allows about x locations of one car each
  // second. The lowest rates give 256 / 6 = 42 and the highest 256 / 32 = 8.
  return static_cast<std::uint8_t>(256 / x);
}

// Reset asks the session for its clock and its listed nodes, so the session must be able to answer
// during construction.
BandwidthAllocator::BandwidthAllocator(AllocatorSession& session) : session_(session) { Reset(14); }

BandwidthAllocator::ClientRecord* BandwidthAllocator::Client(std::int32_t node) {
  // An index out of range gives null, which the callers treat as nothing to do.
  return ValidNode(node) ? &clients_[static_cast<std::size_t>(node)] : nullptr;
}

void BandwidthAllocator::Reset(std::int32_t uploadKbps) {
  // Only the slots, the alternation, the clock and the upload budget start afresh. Client rates,
  // balances and waiting records stay as they are.
  for (SlotRecord& slot : slots_) {
    slot.counters.fill(0);
    slot.sent.reset();
    slot.distance = 0.0f;
    slot.inGarage = true;
    slot.owner = -1;
    slot.location = VehicleMessage{};
    // This time marks the slot as having no location, so it must be set after the message itself
    // is replaced.
    slot.location.time = kNoLocation;
    slot.velocity = {};
    slot.position = {};
  }
  registered_.clear();
  SeedAlternation();
  lastFrame_ = session_.RealTime();
  clockStarted_ = true;
  remainder_ = 0.0f;
  uploadBudget_ = UploadBytesPerSecond(uploadKbps);
}

void BandwidthAllocator::SetUploadBudget(std::int32_t uploadKbps) { uploadBudget_ = UploadBytesPerSecond(uploadKbps); }

void BandwidthAllocator::SeedAlternation(NetComm& /*net*/) { SeedAlternation(); }

void BandwidthAllocator::SeedAlternation() {
  // Listed and unlisted nodes alternate separately, so each group is split evenly between the two
  // phases. Three listed nodes get 0, 1, 0, while the unlisted ones begin with 1.
  std::uint8_t listed = 0;
  std::uint8_t unlisted = 1;
  for (std::int32_t i = 0; i < kNodes; ++i) {
    std::uint8_t& flag = clients_[static_cast<std::size_t>(i)].alternating;
    if (session_.NodeListed(i)) {
      flag = listed;
      listed ^= 1u;
    } else {
      flag = unlisted;
      unlisted ^= 1u;
    }
  }
}

void BandwidthAllocator::BeginFrame() {
  const double now = session_.RealTime();
  const double elapsed = clockStarted_ ? now - lastFrame_ : 0.0;
  lastFrame_ = now;
  clockStarted_ = true;
  // A clock that ran backwards counts as no time, and a long stall as one second at most.
  frameFraction_ = static_cast<float>(std::clamp(elapsed, 0.0, 1.0));
  const float due = frameFraction_ + remainder_;
  // Counters hold whole steps of 1/256 second and the rounding error is carried over. A frame of
  // 0.0167 s gives 4.27, so counters grow by 4 and about 0.001 s remains; rounding up leaves a
  // negative remainder that is made good later.
  const int grow = static_cast<int>(std::lround(due * 256.0f));
  if (grow > 0) {
    std::vector<std::int32_t> active;
    session_.ActiveSlots(active);
    for (std::int32_t slot : active) {
      if (!ValidSlot(slot)) continue;
      // Growth stops at 255, as wrapping round would make a car that has waited long look as if it
      // had just been sent.
      for (std::uint8_t& counter : slots_[static_cast<std::size_t>(slot)].counters)
        counter = static_cast<std::uint8_t>(std::min(255, counter + grow));
    }
  }
  remainder_ = due - static_cast<float>(grow) / 256.0f;
  // These lists last one frame, so records must be submitted after this call and before the
  // clients are served.
  forced_.clear();
  motion_.clear();
  other_.clear();
  registered_.clear();
}

void BandwidthAllocator::AddSlot(std::int32_t slot, std::int32_t node) {
  if (!ValidSlot(slot) || !session_.CarExists(slot)) return;
  // The owner is refreshed on every call, but the slot is listed once. OrderCandidates uses the
  // owner to avoid sending a node its own car.
  slots_[static_cast<std::size_t>(slot)].owner = node;
  if (std::find(registered_.begin(), registered_.end(), slot) == registered_.end()) registered_.push_back(slot);
}

void BandwidthAllocator::ComputeShares(std::int32_t clients, std::int32_t ceilingKbps) {
  // At least one client is assumed, which avoids a division by zero. A budget of 10000 for 4
  // clients gives 2500 each, or the ceiling if that is lower.
  clientCount_ = std::max(1, clients);
  share_ = std::min(uploadBudget_ / clientCount_, UploadBytesPerSecond(ceilingKbps));
}

void BandwidthAllocator::Submit(const VehicleMessage& record) {
  // Locations are tested first, so even a forced one only updates its slot and goes out at each
  // client's pace. Among the rest, class 0 records may be dropped in a burst, while the other
  // records are all sent.
  if (IsLocation(record)) {
    UpdateLocation(record);
  } else if (record.Delivery() == VehicleMessage::kForced) {
    forced_.push_back(record);
  } else if (record.Class() == 0) {
    motion_.push_back(record);
  } else {
    other_.push_back(record);
  }
}

void BandwidthAllocator::UpdateLocation(const VehicleMessage& record) {
  const std::int32_t id = record.SlotId();
  if (!ValidSlot(id) || !std::isfinite(record.time)) return;
  SlotRecord& slot = slots_[static_cast<std::size_t>(id)];
  const bool none = slot.location.time == kNoLocation;
  // With a stored time of 100, a record of 101 replaces it and one of 98 is dropped as late. One
  // of 94 is taken, because the stored time is then more than 5 ahead, and a change of session
  // type replaces it at any time.
  const bool replaces = none || slot.location.time < record.time ||
                        slot.location.SessionType() != record.SessionType() ||
                        slot.location.time > record.time + kClockWentBack;
  if (!replaces) return;
  VehicleMessage full;
  if (VSM::IsFullState(record) && record.Length() >= VSM::kFullLength) {
    CopyMessage(full, record);
  } else if (VSM::IsCompact(record)) {
    full = record;
    if (!VSM::Expand(full)) return;
  } else {
    // The remaining form is expanded over the stored location, and the last argument says whether
    // there is one to build on.
    CopyMessage(full, slot.location);
    if (!MotionSummary::ExpandRecord(record, full, none)) return;
  }
  const Vector3 position = VSM::GetPosition(full);
  // Nothing in the slot has changed up to here, so a record that fails any check leaves the
  // previous location usable.
  if (!IsFinite(position)) return;
  slot.location = full;
  slot.position = position;
  slot.velocity = VSM::UnpackLinearVelocity(full);
  slot.inGarage = session_.CarExists(id) && session_.InGarageSpot(id);
  // The new location has reached no client yet. The counters are kept, so frequent updates do not
  // speed up the sending.
  slot.sent.reset();
}

void BandwidthAllocator::Charge(std::int32_t node, std::int32_t bytes) {
  // Node -1 charges every client. The debt counts when SendToNode next runs, which limits it to a
  // quarter of a second's budget.
  if (node == -1) {
    for (ClientRecord& client : clients_) client.balance -= static_cast<float>(bytes);
    return;
  }
  if (ClientRecord* client = Client(node)) client->balance -= static_cast<float>(bytes);
}

void BandwidthAllocator::SetNodeRate(std::int32_t node, std::int32_t downloadKbps) {
  ClientRecord* client = Client(node);
  if (client == nullptr) return;
  client->rate = RateToBytesPerSecond(downloadKbps);
  // The step follows from the rate, so the two must change together.
  client->priorityStep = PriorityStep(client->rate);
}

void BandwidthAllocator::SetUnthrottled(std::int32_t node, bool on) {
  if (ClientRecord* client = Client(node)) client->unthrottled = on;
}

void BandwidthAllocator::ClearPending(std::int32_t node) {
  ClientRecord* client = Client(node);
  if (client == nullptr) return;
  client->pending.clear();
  client->pendingMotion.clear();
}

float BandwidthAllocator::Balance(std::int32_t node) const {
  return ValidNode(node) ? clients_[static_cast<std::size_t>(node)].balance : 0.0f;
}

std::uint8_t BandwidthAllocator::Counter(std::int32_t slot, std::int32_t node) const {
  return ValidSlot(slot) && ValidNode(node) ? slots_[static_cast<std::size_t>(slot)].counters[static_cast<std::size_t>(node)] : 0;
}

bool BandwidthAllocator::SentTo(std::int32_t slot, std::int32_t node) const {
  return ValidSlot(slot) && ValidNode(node) && slots_[static_cast<std::size_t>(slot)].sent.test(static_cast<std::size_t>(node));
}

const VehicleMessage* BandwidthAllocator::Location(std::int32_t slot) const {
  if (!ValidSlot(slot)) return nullptr;
  const VehicleMessage& location = slots_[static_cast<std::size_t>(slot)].location;
  // The pointer leads into the slot itself, so what it shows changes with the next accepted
  // location.
  return location.time == kNoLocation ? nullptr : &location;
}

VehicleMessage BandwidthAllocator::CompactLocation(const VehicleMessage& full) { return MotionSummary::MakeRecord(full); }

Vector3 BandwidthAllocator::Predicted(const SlotRecord& slot) const {
  // Looks one second past the present: a location 0.2 s old at a speed of 50 is moved on by 50 *
  // 1.2 = 60.
  const float lead = session_.SessionTime() - slot.location.time + kPredictionLead;
  return slot.position + slot.velocity * lead;
}

void BandwidthAllocator::OrderCandidates(std::int32_t node, std::int32_t ownSlot, std::int32_t focusSlot,
                                         const Vector3* camera) {
  const auto predictedOf = [this](std::int32_t slot) {
    return ValidSlot(slot) && Location(slot) != nullptr ? Predicted(slots_[static_cast<std::size_t>(slot)]) : Vector3{};
  };
  // Distances are measured from the camera if there is one, else from the client's own car, else
  // from the car it follows. A car without a location yields the zero vector.
  Vector3 focus = camera != nullptr ? *camera : predictedOf(ValidSlot(ownSlot) ? ownSlot : focusSlot);
  Vector3 second = focus;
  // A followed car adds a second point, so cars near either point rank high. It is skipped when it
  // would only repeat the first.
  if (ValidSlot(focusSlot) && !(focusSlot == ownSlot && camera == nullptr)) second = predictedOf(focusSlot);
  const std::int32_t leader = ValidSlot(ownSlot) ? session_.CautionLeader(ownSlot) : -1;

  std::vector<std::int32_t> candidates;
  for (std::int32_t id : registered_) {
    SlotRecord& slot = slots_[static_cast<std::size_t>(id)];
    if (slot.owner == node || slot.location.time == kNoLocation) continue;
    const Vector3 p = Predicted(slot);
    float distance = std::min(Distance2(p, focus), Distance2(p, second));
    if (slot.inGarage) distance *= kGarageWeight;
    // A value that is not a number would break the ordering the sort relies on, so it becomes a
    // huge distance and ranks last.
    if (!std::isfinite(distance)) distance = 3.4e38f;
    // Under caution the leader and this slot come first, but only until the client has their
    // current location.
    if (leader >= 0 && (id == leader || id == kSafetyCarSlot) && !slot.sent.test(static_cast<std::size_t>(node)))
      distance = 0.0f;
    slot.distance = distance;
    candidates.push_back(id);
  }
  // Cars at equal distance, such as two at zero, keep the order in which they were registered.
  std::stable_sort(candidates.begin(), candidates.end(), [this](std::int32_t a, std::int32_t b) {
    return slots_[static_cast<std::size_t>(a)].distance < slots_[static_cast<std::size_t>(b)].distance;
  });
  order_.assign(candidates.begin(), candidates.end());
}

void BandwidthAllocator::SendLocations(std::int32_t node, ClientRecord& client, int n, float& allowance) {
  // Motion records for no slot first, then in the candidates' order.
  std::vector<std::size_t> rank(kNoSlot + 1, order_.size() + 1);
  // If the order is slots 12 and 5, they rank 1 and 2, records for no slot rank 0, and slots
  // outside the order rank 3.
  for (std::size_t i = 0; i < order_.size(); ++i) rank[order_[i]] = i + 1;
  rank[kNoSlot] = 0;
  std::stable_sort(client.pendingMotion.begin(), client.pendingMotion.end(),
                   [&rank](const VehicleMessage& a, const VehicleMessage& b) {
                     return rank[static_cast<std::size_t>(a.SlotId())] < rank[static_cast<std::size_t>(b.SlotId())];
                   });
  // About half of the full locations that would fit are sent in full and later ones compact, so
  // more cars fit in. For n = 5 that is 2, and for n = 1 it is 1.
  const int fullCount = n == 1 ? 1 : n / 2;
  int fullSent = 0;
  std::size_t nextCandidate = 0;
  std::size_t nextMotion = 0;
  const auto who = static_cast<std::size_t>(node);
  // Each round takes one car and one motion record, so neither list starves the other. The
  // allowance is tested only between rounds and may end below zero, which the balance carries
  // forward.
  while (allowance > 0.0f) {
    bool progressed = false;
    if (nextCandidate < order_.size()) {
      progressed = true;
      SlotRecord& slot = slots_[order_[nextCandidate++]];
      // A car is passed over at no cost if this client already has its current location or its
      // counter has not yet reached the step.
      if (!slot.sent.test(who) && slot.counters[who] >= client.priorityStep) {
        slot.sent.set(who);
        // The pace restarts with each location this client gets.
        slot.counters[who] = 0;
        if (fullSent < fullCount) {
          ++fullSent;
          session_.Send(slot.location, node);
          allowance -= static_cast<float>(kFullLocationCost);
        } else {
          const VehicleMessage compact = CompactLocation(slot.location);
          session_.Send(compact, node);
          allowance -= static_cast<float>(compact.Length() + kWireExtra);
        }
      }
    }
    if (nextMotion < client.pendingMotion.size()) {
      progressed = true;
      const VehicleMessage& record = client.pendingMotion[nextMotion++];
      session_.Send(record, node);
      allowance -= static_cast<float>(record.Length() + kWireExtra);
    }
    if (!progressed) break;
  }
}

void BandwidthAllocator::SendToNode(std::int32_t node, std::int32_t ownSlot, std::int32_t focusSlot,
                                    const Vector3* camera, std::int32_t ceilingKbps, std::int32_t ceilingLimitKbps) {
  ClientRecord* found = Client(node);
  if (found == nullptr) return;
  ClientRecord& client = *found;
  // 1. The allowance of this frame.
  const std::int32_t budget = client.unthrottled ? UploadBytesPerSecond(std::max(ceilingKbps, ceilingLimitKbps))
                                                 : std::min(client.rate, share_);
  // Neither savings nor debt may exceed a quarter of a second's budget. With a budget of 8000 the
  // balance stays within 2000 either way, and a frame of 0.02 s adds 160.
  const float quarter = static_cast<float>(budget) / 4.0f;
  client.balance = std::clamp(client.balance, -quarter, quarter);
  const float h = client.balance + static_cast<float>(budget) * frameFraction_;
  // Records are charged in whole bytes, so the fraction is set aside and returned to the balance
  // at the end.
  float allowance = std::nearbyint(h);
  const float kept = h - allowance;

  // 2. Forced records at once.
  for (const VehicleMessage& record : forced_) {
    // A record is not sent back to the node it came from. Forced records go out even when the
    // allowance is used up, and the resulting debt holds back the next burst.
    if (record.sourceNode == node) continue;
    session_.Send(record, node);
    allowance -= static_cast<float>(record.Length() + kWireExtra);
  }
  // 4. The rest waits for the next burst.
  for (const VehicleMessage& record : other_) {
    // These are copies, because the frame's list is emptied before a later burst may send them.
    if (record.sourceNode != node) client.pending.push_back(record);
  }
  for (const VehicleMessage& record : motion_) {
    if (record.sourceNode != node) client.pendingMotion.push_back(record);
  }
  // 3, 5. The burst's pace.
  const float period = BurstPeriod(budget);
  client.burstClock += frameFraction_;
  // Without enough time or any allowance, the waiting records stay for a later frame.
  if (client.burstClock >= period && allowance > 0.0f) {
    // 6. The burst.
    client.burstClock = std::clamp(client.burstClock - period, 0.0f, period);
    client.alternating ^= 1u;
    // One burst gains these bytes and the next loses them, so they cancel out over two bursts.
    allowance += client.alternating != 0 ? kAlternationBytes : -kAlternationBytes;
    for (const VehicleMessage& record : client.pending) {
      session_.Send(record, node);
      allowance -= static_cast<float>(record.Length() + kWireExtra);
    }
    client.pending.clear();
    // Counts the full locations that still fit. When it is zero or less, no location goes out and
    // the waiting motion records are dropped as well.
    const int n = static_cast<int>(allowance) / kFullLocationCost;
    if (n > 0) {
      // 7, 8. The nearest cars first.
      OrderCandidates(node, ownSlot, focusSlot, camera);
      SendLocations(node, client, n, allowance);
    }
    // 9. What did not fit is dropped.
    client.pendingMotion.clear();
  }
  // 10.
  client.balance = allowance + kept;
}

void BandwidthAllocator::ServeClients() {
  std::vector<std::int32_t> active;
  session_.ActiveSlots(active);
  // Slots need their owners before any client is served, since the candidates come from the
  // registered list.
  for (std::int32_t slot : active) AddSlot(slot, session_.SlotOwner(slot));
  std::vector<AllocatorSession::ClientView> clients;
  session_.Clients(clients);
  std::int32_t ceiling = 0;
  std::int32_t ceilingLimit = 0;
  session_.ClientCeiling(ceiling, ceilingLimit);
  // Rates and the common share are settled for all clients before the first send, because each
  // budget is the lower of the two unless the client is unthrottled.
  for (const AllocatorSession::ClientView& client : clients) SetNodeRate(client.node, client.downloadKbps);
  ComputeShares(static_cast<std::int32_t>(clients.size()), ceiling);
  for (const AllocatorSession::ClientView& client : clients) {
    SendToNode(client.node, client.ownSlot, client.focusSlot, client.hasCamera ? &client.camera : nullptr, ceiling,
               ceilingLimit);
  }
}
