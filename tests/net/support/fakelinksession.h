/*
 * Answers two session interfaces from plain public fields, so a test sets the state, runs the code
 * under test and then reads back what was sent. Both interfaces share the same owner and kind
 * tables and the same clock, so one change is seen through either. Slots run from 0 to 104, and -1
 * stands for no owner or no car.
 */
#pragma once
// FakeLinkSession: a session for the link statistics, the remote samples
// and the bandwidth allocator without a network: owners, control kinds,
// clocks and listed nodes as the test sets them; what the allocator sends is
// kept in `sent`.
#include <array>
#include <utility>
#include <vector>

#include "net/session/bandwidthallocator.h"
#include "net/session/linkstats.h"

class FakeLinkSession final : public LinkStatsSession, public AllocatorSession {
 public:
  FakeLinkSession() {
    // The arrays start zeroed, and 0 is a valid node and a valid control kind; without the fill
    // every slot would be a car owned by node 0.
    owner.fill(-1);
    kind.fill(-1);
  }

  std::int32_t SlotOfNode(std::int32_t node) override {
    // The lowest slot wins when a node owns several: with slots 3 and 7 both owned by node 2, the
    // answer is 3.
    for (std::size_t slot = 0; slot < owner.size(); ++slot)
      if (owner[slot] == node) return static_cast<std::int32_t>(slot);
    return -1;
  }
  std::int32_t OwnerOfSlot(std::int32_t slot) override { return InRange(slot) ? owner[Index(slot)] : -1; }
  std::int32_t ControlKind(std::int32_t slot) override { return InRange(slot) ? kind[Index(slot)] : -1; }
  std::int32_t LocalNode() override { return localNode; }
  double GameClock() override { return clock; }
  float ExtrapolationTime() override { return extrapolation; }
  float CollisionFadeThreshold() override { return fade; }
  // Writes the field that ExtrapolationTime reads, so a value set by the code under test shows up
  // in its next query.
  void SetExtrapolationTime(float seconds) override { extrapolation = seconds; }

  // The pair is stored node first, the reverse of the argument order.
  void Send(const VehicleMessage& record, std::int32_t node) override { sent.emplace_back(node, record); }
  double RealTime() override { return realTime; }
  // Follows the same clock as GameClock, narrowed to float; realTime is separate and has to be
  // moved on its own.
  float SessionTime() override { return static_cast<float>(clock); }
  // Indices below listedNodes count as listed, so the default of 0 lists no node from 0 upwards.
  bool NodeListed(std::int32_t index) override { return index < listedNodes; }
  bool CarExists(std::int32_t slot) override { return ControlKind(slot) >= 0; }
  bool InGarageSpot(std::int32_t slot) override { return InRange(slot) && garage[Index(slot)]; }
  void ActiveSlots(std::vector<std::int32_t>& out) override {
    // Cleared first so that a vector reused by the caller holds no slots from an earlier call; the
    // slots follow in ascending order.
    out.clear();
    for (std::int32_t slot = 0; slot < 105; ++slot)
      if (kind[Index(slot)] >= 0) out.push_back(slot);
  }
  std::int32_t CautionLeader(std::int32_t /*slot*/) override { return cautionLeader; }
  std::int32_t SlotOwner(std::int32_t slot) override { return OwnerOfSlot(slot); }
  void Clients(std::vector<ClientView>& out) override { out = clients; }
  void ClientCeiling(std::int32_t& kbps, std::int32_t& limitKbps) override {
    kbps = ceiling;
    // The limit is fixed; a test varies just the ceiling.
    limitKbps = 9999;
  }

  std::array<std::int32_t, 105> owner{};
  std::array<std::int32_t, 105> kind{};
  std::array<bool, 105> garage{};
  std::int32_t localNode = 0;
  double clock = 100.0;
  double realTime = 0.0;
  float extrapolation = 2.0f;
  float fade = 0.7f;
  std::int32_t listedNodes = 0;
  std::int32_t cautionLeader = -1;
  std::int32_t ceiling = 9999;
  std::vector<ClientView> clients;
  std::vector<std::pair<std::int32_t, VehicleMessage>> sent;

 private:
  // Has to pass before Index is used, because a negative slot cast to an unsigned size becomes a
  // huge index.
  static bool InRange(std::int32_t slot) { return slot >= 0 && slot < 105; }
  static std::size_t Index(std::int32_t slot) { return static_cast<std::size_t>(slot); }
};
