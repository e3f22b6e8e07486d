#pragma once
// CockpitDisplayLink: what the cockpit's displays ask of the in-race display
// about the viewed car and its session: the lap limit, standings and gaps,
// timing rows, the clock, the pit state, flags, penalties and warnings. The
// in-race display of the user interface registers its own answers; until
// then the plain form answers from race control's values (the standings and
// session the plugin feed reads too), the slots, the cars and the session's
// weather, and draws no pictures of its own.
#include <cstdint>

#include "vehiclegfx/cockpitpagecontrols.h"

class Slot;
struct CockpitFrame;
struct Font;
struct Polygon;
struct Texture;

class CockpitDisplayLink {
 public:
  virtual ~CockpitDisplayLink() = default;
  // Fills the frame's race part for the viewed car (its gauges, gear,
  // units and page are the caller's).
  virtual void FillRaceValues(const Slot& viewed, CockpitFrame& frame);
  // The multi-function display's page after this frame's page controls
  // (the player's game controls; the settings they read and write are the
  // player file's). Called once a frame while a cockpit shows.
  virtual std::int32_t UpdatePage();
  // The driving-aids page: the icons of the panel lit from the packed
  // settings (changed: they differ from those last shown), and the icon
  // picture the panel shows. The plain form draws no picture: the icons
  // stay unlit and there is no picture, so the page stays blank.
  virtual void ColourAidIcons(Polygon& /*panel*/, std::uint32_t /*settings*/, bool /*changed*/) {}
  virtual Texture* AidIconTexture() { return nullptr; }
  // The vehicle-status page: the in-race display's picture of the car with
  // the viewed car's damage painted in; null when it has none (the plain
  // form: the page shows its texts only).
  virtual Texture* PaintVehicleStatus() { return nullptr; }
  // The pit-menu page: the in-race display lists the player's pit menu
  // from (x, y) with the font into the target. The plain form has no pit
  // menu to list.
  virtual void DrawPitMenu(std::int32_t /*x*/, std::int32_t /*y*/, std::uint32_t /*colour*/, Font* /*font*/,
                           Texture* /*target*/) {}

 private:
  std::int32_t page_ = cockpitpages::kTiming;
};
