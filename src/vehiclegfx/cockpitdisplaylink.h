#pragma once
// CockpitDisplayLink: what the cockpit's displays ask of the in-race display
// about the viewed car and its session: the lap limit, standings and gaps,
// timing rows, the clock, the pit state, flags, penalties and warnings. The
// in-race display of the user interface registers its own answers; until
// then the plain form answers from race control's values (the standings and
// session the plugin feed reads too), the slots, the cars and the session's
// weather, and draws no pictures of its own.
#include <cstdint>

class Slot;
struct CockpitFrame;

class CockpitDisplayLink {
 public:
  virtual ~CockpitDisplayLink() = default;
  // Fills the frame's race part for the viewed car (its gauges, gear,
  // units and page are the caller's).
  virtual void FillRaceValues(const Slot& viewed, CockpitFrame& frame);
};
