// The dynamics manager's drafting: one wake table per set of parameters,
// and every car's flow from the wakes around it.
#include <memory>

#include "profile/content/treelookups.h"
#include "vehicle/dynamics/draftingparams.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/dynamics/wakefield.h"
#include "vehicle/dynamics/waketable.h"
#include "vehicle/slots/slot.h"

const WakeTable* DynMan::ReadDraftingParams(const double params[7]) {
  // Completed before the search, so a caller that leaves a value out shares the table of one that
  // gives the same value outright.
  const DraftingParams::Set set = DraftingParams::Complete(params, FindNamedNode("Drafting"));
  for (const auto& table : wakeTables_)
    if (DraftingParams::Equals(set.data(), table.get())) return table.get();
  auto table = std::make_unique<WakeTable>();
  // The builder receives nothing but the table, so the parameters have to be in it first.
  table->params = set;
  BuildWakeTable(*table);
  wakeTables_.push_back(std::move(table));
  // The vector holds owning pointers, so tables handed out earlier stay where they are when it
  // grows.
  return wakeTables_.back().get();
}

// Gathers all cars, computes, then hands out the flows, so no car's new flow affects another's
// input. Index k links car, flow and active slot, and the list must not change in between.
void DynMan::ComputeWakes() {
  if (!wakeField_) wakeField_ = std::make_unique<WakeField>();
  std::vector<WakeCar>& cars = wakeField_->Cars();
  cars.resize(static_cast<std::size_t>(activeCount));
  for (std::int32_t k = 0; k < activeCount; ++k) {
    const Slot& slot = *activeList_[static_cast<std::size_t>(k)];
    const Vehicle& car = slot.vehicle;
    const Matrix3& m = car.orientation;
    // The braced triple is the orientation's third column, the direction the matrix gives the
    // car's z axis.
    cars[static_cast<std::size_t>(k)] = {car.position,
                                         car.worldVelocity,
                                         car.worldAcceleration,
                                         {m.m[0][2], m.m[1][2], m.m[2][2]},
                                         car.draftingTable,
                                         slot.shown};
  }
  wakeField_->Compute();
  const std::vector<WakeFlow>& flows = wakeField_->Flows();
  for (std::int32_t k = 0; k < activeCount; ++k) {
    const WakeFlow& flow = flows[static_cast<std::size_t>(k)];
    activeList_[static_cast<std::size_t>(k)]->vehicle.SetWakeFlow(flow.front, flow.rear);
  }
}
