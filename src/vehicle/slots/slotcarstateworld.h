#pragma once
// SlotCarStateWorld: the car-state interpolation's world with the vehicle
// slots in it: the terrain from the height tree, and what a state built for
// a slot reads of its car (who drives it, the time of its state, its wheels'
// radii and whether it is in the pit lane). The car's downforce and its
// freedom from the track's edges keep their plain answers.
#include "world/heighttree/heighttreecarstateworld.h"

class DynMan;

class SlotCarStateWorld : public HeightTreeCarStateWorld {
 public:
  SlotCarStateWorld(const HeightTree& tree, DynMan& field) : HeightTreeCarStateWorld(tree), field_(field) {}

  bool GetSlot(int slotId, CarStateSlot& out) override;

 private:
  DynMan& field_;
};
