#pragma once
// The decisions of the per-frame slot pass: which slots the listed nodes'
// records keep or bring into play, and what becomes of an active car that
// nothing keeps. The caller carries them out (loads, unloads, garage).
//
// A node the transport still lists keeps its slot even in a frame in which
// its record could not be read: only a slot whose owner has left the node
// list is ever unloaded for being absent.
#include <cstdint>
#include <optional>
#include <vector>

#include "profile/session/playernodeinfo.h"

class SlotTable;

struct ListedNode {
  std::int32_t node = -1;
  // Null when the record could not be read this frame.
  std::optional<PlayerNodeInfo> record;
};

struct ActiveCar {
  int slot = 0;
  bool aiControlled = false;
  // Race control's marks of the car's rules record.
  bool storageBlocked = false;
  bool keep = false;
  // Node that owns the slot (the host's assignment, or the client's view);
  // -1 when none.
  std::int32_t owner = -1;
};

struct SlotPassInput {
  bool host = false;
  // Race session (types 10-13).
  bool raceSession = false;
  // The race has reached its running phase (5 or later).
  bool raceRunning = false;
  std::vector<ListedNode> nodes;
  std::vector<ActiveCar> active;
};

struct SlotPassResult {
  struct Load {
    std::size_t nodeIndex = 0;
    int slot = 0;
  };
  struct Ride {
    std::size_t nodeIndex = 0;
    int slot = 0;
  };
  std::vector<Load> drivers;      // LoadHumanSlot for each (in node order)
  std::vector<Ride> passengers;   // further drivers of a slot (at most 4 each)
  std::vector<int> unload;        // slots to unload
  std::vector<int> storeInGarage; // host: departed drivers kept as AI
  int presentCount = 0;
};

SlotPassResult PlanSlotPass(const SlotPassInput& input, const SlotTable& table);
