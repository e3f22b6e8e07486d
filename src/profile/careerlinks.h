#pragma once
// CareerLinks: what the career, its seasons and the scoring ask of the
// modules above them: the running session (race control, the vehicle slots,
// the replay and the video manager), the slots a season fills, and the
// opponent generator. Those modules register an implementation at start-up
// (SetCareerLinks); until then the defaults hold, those of a program without
// them: no session, no slots, no opponents.
#include <cstdint>
#include <string>
#include <vector>

#include "profile/sessionstate.h"

class UpgradeSelection;

// What a season puts into one vehicle slot.
struct SlotAssignment {
  std::int32_t slot = 0;
  std::int32_t vehicleIndex = -1;              // vehicle-list position; -1 when not listed
  const UpgradeSelection* upgrades = nullptr;  // copied into the slot (then its track configuration applied) when given
  std::string driverName;
  std::string vehicleFile;
  std::int32_t place = 0;
  std::int32_t startPosition = 0;
  std::int32_t controlKind = -1;
};

class CareerLinks {
 public:
  virtual ~CareerLinks() = default;

  // The running session; empty when there is none.
  virtual const SessionState& Session();

  // Vehicle slots (0..103).
  virtual void AssignSlot(const SlotAssignment& /*assignment*/) {}
  virtual void SetSlotControlKind(std::int32_t /*slot*/, std::int32_t /*kind*/) {}

  // Opponents: vehicle-list positions of `count` opponents for a player in
  // vehicleFile, chosen among the vehicles that pass filter; their number,
  // 0 when no vehicle passes.
  virtual std::int32_t GenerateOpponents(std::int32_t /*count*/, const char* /*vehicleFile*/, const char* /*filter*/,
                                         std::vector<std::int32_t>& /*vehicleIndices*/) {
    return 0;
  }
};

// The registered links; the defaults when none are registered.
CareerLinks& careerLinks();
// Registers links (null: back to the defaults); the caller keeps them alive.
void SetCareerLinks(CareerLinks* links);
