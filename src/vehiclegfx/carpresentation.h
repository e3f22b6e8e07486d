#pragma once
// CarPresentation: the program's car presentation as the vehicles see it
// (VehiclePresentation). It expands each slot's graphics description from
// the slot's vehicle entry, upgrade selection and the player's detail
// settings; the graphics calls it does not answer yet keep their plain
// behaviour.
#include <string>

#include "vehicle/links/presentationlink.h"

class CarPresentation final : public VehiclePresentation {
 public:
  // "" when the slot has no vehicle-list entry or its graphics file cannot
  // be read (traced).
  std::string ExpandGraphicsDescription(Slot& slot) override;
};
