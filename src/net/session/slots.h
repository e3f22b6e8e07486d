#pragma once
// NetSlots: how the network session fills and empties the 104 vehicle slots
// on host and client: the slot owners (the host's own assignments), the
// slot table of AI and stored cars, loading a driver's slot from the record
// his node publishes, AI slots, unloading, the per-frame slot pass and the
// per-slot consistency checksums.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/messages/vehiclemessage.h"
#include "net/session/slotsowners.h"
#include "net/session/slotstable.h"

struct NetCommData;
class PlayerNodeInfo;

class NetSlots {
 public:
  static constexpr int kSlotCount = 104;
  static constexpr int kNone = 255;

  explicit NetSlots(NetCommData& data);

  // Session start: every slot free, the table and the entry list empty.
  void ResetForSession();
  // Releases every entry of the slot table.
  void ReleaseAll();
  std::int32_t Count() const { return static_cast<std::int32_t>(table_.Count()); }
  // The slot id of table entry n.
  std::int32_t EntrySlot(std::int32_t index) const;
  const SlotTable& Table() const { return table_; }
  // Empties the session's entry list (stored cars).
  void ClearEntries() { stored_.clear(); }
  // Reads the session's maximum number of vehicles again.
  void ReadMaxVehicles();

  // Host: the slot a joining driver gets (kNone when none); its checksum
  // becomes unknown.
  int AssignHumanSlot();
  void SetHostOwner(int slot, std::int32_t node);
  SlotOwners& Owners() { return owners_; }
  // Host: a table entry's slot is unloaded and its entry removed, and its
  // owner freed (the stamp, or -1 when it had none); a slot without an
  // entry has its owner kicked with the text (0).
  std::int64_t ReleaseSlot(int slot, bool clearAIBit, const char* text);

  // The node record as the host reads it: its own slot assignment and
  // granted level in place of what the node published (traced when they
  // differ).
  void ApplyHostView(std::int32_t node, PlayerNodeInfo& record);

  // Fills and publishes this machine's record; slot -1 none.
  void SetSelfAsReady(int slot);
  // Host: adds up to count AI (none in races); returns how many.
  int AddAIToNetGame(int count, const char* vehicleFile, const SlotEntry* entryTemplate);
  // Client: an AI entry from the host loads or refreshes its slot.
  void ReceiveAIEntry(const VehicleMessage& record);
  // Host: the entries of the AI slots in the mask (bit k: slot 72 + k)
  // again, unless sent less than 2 s ago.
  void ResendAIEntries(std::uint32_t mask, float now);
  // Client, every frame: the computer cars the host's description lists
  // and this machine lacks are asked for (AIRequest) every 1.5 s or so;
  // those it no longer lists are released.
  void RequestMissingAI(float frameTime);

  // The per-frame slot pass.
  void SyncSlots();
  bool LoadHumanSlot(std::size_t nodeIndex, int slot);
  // nodeIndex -1: an AI.
  void LoadSlot(std::int32_t nodeIndex, int slot);
  bool UnloadSlot(int slot);

  // The consistency checksum of a slot (-2 unknown), and what the host
  // compares and says about it.
  std::int32_t ConsistencyChecksum(int slot) const;
  std::string VehicleLabel(int slot) const;
  int MismatchPolicy() const;
  bool TrackGeometryCheck() const;

 private:
  // A vehicle for a computer car the host adds without one: the opponent
  // generator's choice with the multiplayer vehicle filter, favouring
  // vehicles no car of the session has yet. Empty when none passes.
  std::string ChooseAIVehicle() const;
  void ComputeChecksum(int slot);
  // The slot takes the vehicle file, driver and upgrades.
  void SetCar(int slot, const std::string& vehicleFile, const std::string& driverName,
              const std::array<std::uint8_t, 8>& upgradeCode);
  void QueueAIEntry(const SlotEntry& entry, float now);
  // Host: publishes which AI slots the table holds computer cars in.
  void PublishAIMask();
  void StoreInGarage(int slot);
  // Host, with duplicate vehicles refused: a newly loaded slot whose vehicle
  // another car already has releases that car, or itself when the other is
  // a remote driver below the AI slots or the host's own car.
  void RefuseDuplicate(int slot);
  bool IsHost() const;
  bool IsClient() const;
  float Now() const;

  // A departed driver's car and score, kept for his return.
  struct StoredCar {
    std::string driverName;
    std::int16_t identity = 0;
    std::string vehicleFile;
    std::array<std::uint8_t, 8> upgradeCode{};
    std::int32_t laps = 0;
    float bestLap = -1.0f;
    std::vector<float> lapTimes;
  };
  // Host: a departing driver's score joins the entry list; a returning one
  // with the same name, identity, vehicle and upgrades gets it back.
  void KeepScore(int slot);
  void RestoreScore(int slot, const PlayerNodeInfo& record);

  NetCommData& data_;
  SlotOwners owners_;
  SlotTable table_;
  std::vector<StoredCar> stored_;
  std::array<std::int32_t, kSlotCount> checksums_{};
  // The identity and upgrade code each driver's slot was loaded with.
  std::array<std::int16_t, kSlotCount> identities_{};
  std::array<std::array<std::uint8_t, 8>, kSlotCount> upgradeCodes_{};
  std::array<std::uint16_t, 208> tracedClaims_{};
  int maxVehicles_ = 20;
  float aiRequestCountdown_ = 0.0f;
};
