/*
 * Plans one slot pass without changing the session. The nodes' records and the table's AI entries
 * first mark slots as present; the active cars left over are then stored, kept or unloaded. The
 * marking has to be complete before the cars are judged, or a car could be dropped although a
 * later node or entry still claims it.
 */
#include "net/session/slotspresence.h"

#include <algorithm>
#include <array>

#include "net/session/slotsnoderecord.h"
#include "net/session/slotstable.h"

namespace {

constexpr int kSlotCount = 104;
constexpr int kMaxPassengers = 4;

bool UnreadListedOwner(const SlotPassInput& input, std::int32_t owner) {
  return std::any_of(input.nodes.begin(), input.nodes.end(),
                     [&](const ListedNode& n) { return n.node == owner && !n.record.has_value(); });
}

}  // namespace

SlotPassResult PlanSlotPass(const SlotPassInput& input, const SlotTable& table) {
  SlotPassResult result;
  std::array<bool, kSlotCount> present{};
  std::array<int, kSlotCount> riders{};
  for (std::size_t i = 0; i < input.nodes.size(); ++i) {
    if (!input.nodes[i].record) continue;
    const PlayerNodeInfo& record = *input.nodes[i].record;
    const int slot = record.slot;
    // Slot 255, meaning none assigned, is dropped here.
    if (slot >= kSlotCount) continue;
    const int participation = Participation(record);
    if (participation == 2 && riders[static_cast<std::size_t>(slot)] < kMaxPassengers) {
      ++riders[static_cast<std::size_t>(slot)];
      result.passengers.push_back({i, slot});
    } else if (participation == 3 && record.vehicleName[0] != '\0') {
      // Two drivers naming one slot are both listed but count once.
      if (!present[static_cast<std::size_t>(slot)]) ++result.presentCount;
      present[static_cast<std::size_t>(slot)] = true;
      result.drivers.push_back({i, slot});
    }
  }
  result.presentCount += static_cast<int>(table.Count());
  for (std::size_t i = 0; i < table.Count(); ++i) {
    const SlotEntry& entry = table.At(i);
    // Garage entries are counted above but do not mark their slot, so once the host is out of the
    // race session their cars can be unloaded.
    if (entry.stored == 0 && entry.slotId >= 0) present[static_cast<std::size_t>(entry.slotId)] = true;
  }
  for (const ActiveCar& car : input.active) {
    if (car.slot < 0 || car.slot >= kSlotCount || present[static_cast<std::size_t>(car.slot)]) continue;
    if (input.host && input.raceSession && input.raceRunning && !car.storageBlocked) {
      // A car that reaches this branch is not unloaded in this pass; one already run by the
      // computer or already in the table simply stays.
      if (!car.aiControlled && table.Find(car.slot) == nullptr) result.storeInGarage.push_back(car.slot);
      continue;
    }
    if (!input.host && input.raceSession && car.keep) {
      ++result.presentCount;
      continue;
    }
    // The owner is still in the session, its record just could not be read
    // this frame: the car stays.
    if (car.owner >= 0 && UnreadListedOwner(input, car.owner)) continue;
    result.unload.push_back(car.slot);
  }
  return result;
}
