#pragma once
// BandwidthAllocator: how the host divides what it can upload between its
// clients.
// Everything the host relays or sends in a frame is submitted here; once
// per frame and client it decides what goes out: forced records at once,
// the others in bursts at the pace of the client's connection, and as many
// vehicle locations as the client's allowance holds, the cars nearest to
// what the client watches first (full form for the first, the 14-byte
// motion summary for the rest). A slot's location goes to a client once
// per new location, and no sooner than the client's priority step after
// the last one it was sent. Main thread only.
#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "foundation/math/vector3.h"
#include "foundation/messages/vehiclemessage.h"
#include "net/session/sessionparts.h"

// What the allocator reads of the session and how it sends; NetComm
// answers, tests fake it.
class AllocatorSession {
 public:
  virtual ~AllocatorSession() = default;
  // Mode 1, limit 500, not booked again.
  virtual void Send(const VehicleMessage& record, std::int32_t node) = 0;
  // Seconds of real time (the allocator's frame clock).
  virtual double RealTime() = 0;
  virtual float SessionTime() = 0;
  // Whether the node list has an entry at this index.
  virtual bool NodeListed(std::int32_t index) = 0;
  virtual bool CarExists(std::int32_t slot) = 0;
  // The slot's car stands in its garage spot.
  virtual bool InGarageSpot(std::int32_t slot) = 0;
  // The slots of the cars taking part.
  virtual void ActiveSlots(std::vector<std::int32_t>& out) = 0;
  // Under a full-course yellow: the slot the slot follows in the caution
  // line, the safety car's (104) when it follows none; -1 without a caution.
  virtual std::int32_t CautionLeader(std::int32_t slot) = 0;
  // The node that owns the slot; -1 when none (the host's own cars).
  virtual std::int32_t SlotOwner(std::int32_t slot) = 0;
  // Every listed node but this machine, with what it watches.
  struct ClientView {
    std::int32_t node = -1;
    std::int32_t ownSlot = 255;
    std::int32_t focusSlot = 255;
    std::int32_t downloadKbps = 14;
    bool hasCamera = false;
    Vector3 camera;
  };
  virtual void Clients(std::vector<ClientView>& out) = 0;
  // "Max Data Per Client" (kbit/s) and its upper limit.
  virtual void ClientCeiling(std::int32_t& kbps, std::int32_t& limitKbps) = 0;
};

class BandwidthAllocator final : public NetRelay {
 public:
  static constexpr int kNodes = 208;
  static constexpr int kSlots = 105;
  static constexpr std::int32_t kNoSlot = 255;
  static constexpr float kNoLocation = -1e38f;
  // What the client decision costs for one location in full form.
  static constexpr int kFullLocationCost = 44;

  // The fixed thresholds, RateToBytesPerSecond of these rates.
  struct Thresholds {
    std::int32_t r14, r28, r46, r64, r128, r256, r5000;
  };
  static const Thresholds& Rates();
  // 0 (slowest) to 5, and the burst period (s) of a client budget.
  static int Tier(std::int32_t budget);
  static float BurstPeriod(std::int32_t budget);
  // 256 / x for the rate (bytes/s): 8, 12, 14, 16, 25 or 42.
  static std::uint8_t PriorityStep(std::int32_t rate);

  explicit BandwidthAllocator(AllocatorSession& session);

  // The host's whole send of a frame after everything was submitted: the
  // frame's cars registered with their owners, each client's rate, the
  // shares, then SendToNode for every client with what it watches.
  void ServeClients() override;

  void Reset(std::int32_t uploadKbps);
  // The upload budget for a new upload rate, all else kept.
  void SetUploadBudget(std::int32_t uploadKbps);
  // Session start: only the alternating flags seeded anew.
  void SeedAlternation(NetComm& net) override;
  void SeedAlternation();
  void BeginFrame();
  void AddSlot(std::int32_t slot, std::int32_t node);
  // clients: the number of client nodes this frame; ceilingKbps: "Max Data
  // Per Client".
  void ComputeShares(std::int32_t clients, std::int32_t ceilingKbps);
  void Submit(const VehicleMessage& record) override;
  void Charge(std::int32_t node, std::int32_t bytes);
  void SetNodeRate(std::int32_t node, std::int32_t downloadKbps);
  void SetUnthrottled(std::int32_t node, bool on);
  // A node that just joined: its waiting records dropped.
  void ClearPending(std::int32_t node);
  // The per-client decision. camera: the client's camera position when it
  // reported one. ceilingKbps: "Max Data Per Client" and its upper limit.
  void SendToNode(std::int32_t node, std::int32_t ownSlot, std::int32_t focusSlot, const Vector3* camera,
                  std::int32_t ceilingKbps, std::int32_t ceilingLimitKbps);

  // What tests and the statistics read.
  std::int32_t UploadBudget() const { return uploadBudget_; }
  std::int32_t Share() const { return share_; }
  float FrameFraction() const { return frameFraction_; }
  float Balance(std::int32_t node) const;
  std::uint8_t Counter(std::int32_t slot, std::int32_t node) const;
  bool SentTo(std::int32_t slot, std::int32_t node) const;
  // The slot's stored location (full form); null when none.
  const VehicleMessage* Location(std::int32_t slot) const;
  // The slot order of the last decision.
  const std::vector<std::uint8_t>& LastOrder() const { return order_; }
  // The compact form of a stored location, as it is sent.
  static VehicleMessage CompactLocation(const VehicleMessage& full);

 private:
  struct ClientRecord {
    std::uint8_t priorityStep = 42;
    std::uint8_t alternating = 0;
    bool unthrottled = false;
    float burstClock = 0.0f;
    std::int32_t rate = 0;
    float balance = 0.0f;
    std::vector<VehicleMessage> pending;
    std::vector<VehicleMessage> pendingMotion;
  };
  struct SlotRecord {
    std::array<std::uint8_t, kNodes> counters{};
    std::bitset<kNodes> sent;
    float distance = 0.0f;
    bool inGarage = true;
    std::int32_t owner = -1;
    VehicleMessage location;
    Vector3 velocity;
    Vector3 position;
  };
  ClientRecord* Client(std::int32_t node);
  void UpdateLocation(const VehicleMessage& record);
  Vector3 Predicted(const SlotRecord& slot) const;
  void OrderCandidates(std::int32_t node, std::int32_t ownSlot, std::int32_t focusSlot, const Vector3* camera);
  void SendLocations(std::int32_t node, ClientRecord& client, int n, float& allowance);

  AllocatorSession& session_;
  std::array<ClientRecord, kNodes> clients_{};
  std::array<SlotRecord, kSlots> slots_{};
  std::vector<VehicleMessage> forced_;
  std::vector<VehicleMessage> motion_;
  std::vector<VehicleMessage> other_;
  std::vector<std::int32_t> registered_;
  std::vector<std::uint8_t> order_;
  std::int32_t uploadBudget_ = 0;
  std::int32_t clientCount_ = 1;
  std::int32_t share_ = 0;
  float frameFraction_ = 0.0f;
  float remainder_ = 0.0f;
  double lastFrame_ = 0.0;
  bool clockStarted_ = false;
};
