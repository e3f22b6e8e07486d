#pragma once
// PitStopState: one car's pit stop: its pit state from a request to the
// release, the pit menu that plans the next stop, the service that carries
// the menu out, and the pit-lane flags of the lane rules.
//
// One record per slot, main thread only.
#include <cstdint>

#include "racecontrol/pitstops/pitchoice.h"
#include "vehicle/definition/pitmenurules.h"

class PitStopState {
 public:
  // ----- pit states, requests and the service -----

  // ----- the pit menu -----

  // ----- the stop's work and the pit-lane rules -----

  // ----- record: the menu -----
  PitChoices choices;
  // The car's pit-menu configuration, copied from its setup.
  PitMenuRules config;

  // ----- record: states, service and lane flags -----
};
