#pragma once
// NetLinkSession: what the link statistics and the bandwidth allocator read
// of the running session (owners, control kinds, clocks, options) and how
// the allocator sends, answered from NetComm, DynMan and the options.
#include "net/session/bandwidthallocator.h"
#include "net/session/linkstats.h"

struct NetCommData;

class NetLinkSession final : public LinkStatsSession, public AllocatorSession {
 public:
  static constexpr std::int32_t kAllocatorLimit = 500;

  explicit NetLinkSession(NetCommData& data) : data_(data) {}

  // LinkStatsSession.
  std::int32_t SlotOfNode(std::int32_t node) override;
  std::int32_t OwnerOfSlot(std::int32_t slot) override;
  std::int32_t ControlKind(std::int32_t slot) override;
  std::int32_t LocalNode() override;
  double GameClock() override;
  float ExtrapolationTime() override;
  float CollisionFadeThreshold() override;
  void SetExtrapolationTime(float seconds) override;

  // AllocatorSession.
  void Send(const VehicleMessage& record, std::int32_t node) override;
  double RealTime() override;
  float SessionTime() override;
  bool NodeListed(std::int32_t index) override;
  bool CarExists(std::int32_t slot) override;
  bool InGarageSpot(std::int32_t slot) override;
  void ActiveSlots(std::vector<std::int32_t>& out) override;
  std::int32_t CautionLeader(std::int32_t slot) override;
  std::int32_t SlotOwner(std::int32_t slot) override;
  void Clients(std::vector<ClientView>& out) override;
  void ClientCeiling(std::int32_t& kbps, std::int32_t& limitKbps) override;

 private:
  NetCommData& data_;
};
