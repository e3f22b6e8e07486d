#pragma once
// The input of the waypoint-file writer: a circuit's centre line as samples
// (a closed lap and, optionally, an open pit-lane path), with the widths,
// run-off, sectors and places the file needs. Coordinates: y up; a heading h
// points along (sin h, 0, cos h), and the right of the direction of travel is
// (cos h, 0, -sin h).
#include <string>
#include <vector>

struct LayoutPoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

struct LayoutSample {
  LayoutPoint position;  // centre of the track
  double heading = 0.0;  // direction of travel, radians
  // Banking: the right edge lies this many radians above the left one.
  double bank = 0.0;
  double widthLeft = 6.0;  // centre to each edge, metres
  double widthRight = 6.0;
  double runoffLeft = 4.0;  // beyond each edge, metres
  double runoffRight = 4.0;
  double distance = 0.0;  // along the path from its start, metres
};

// A grid place or pit box the layout fixes itself: its position and the
// heading of the track there; a grid place also its lap distance and its
// signed lateral offset (negative left).
struct LayoutSpot {
  LayoutPoint position;
  double heading = 0.0;
  double distance = 0.0;
  double lateral = 0.0;
};

// A race fills every grid place of the program's race slots (the safety car
// has a slot of its own and starts elsewhere); two cars share a pit box.
constexpr int kRaceGridPlaces = 104;
constexpr int kRacePitBoxes = kRaceGridPlaces / 2;

struct AIWLayout {
  std::string name;
  // The lap, starting at the start/finish line; `distance` increasing from
  // 0, closing back onto the first sample after lapLength metres.
  std::vector<LayoutSample> lap;
  double lapLength = 0.0;
  // Lap distances where the first and second sectors end.
  double sector1 = 0.0;
  double sector2 = 0.0;
  // The pit lane, from where it leaves the lap to where it joins it again
  // (`distance` from 0 along the lane); empty for none. The pit boxes and
  // garages lie on the side given (-1 left, +1 right of the pit lane).
  std::vector<LayoutSample> pitLane;
  int pitSide = -1;
  // Grid places and pit boxes in use.
  int gridPlaces = 24;
  int pitBoxes = 12;
  // Without gridSpots: the pole position this far behind the start/finish
  // line, rows this far apart, the second car of a row this much further
  // back.
  double gridStart = 12.0;
  double rowSpacing = 8.0;
  double rowStagger = 4.0;
  // The places and boxes as the circuit has them; empty: made from the
  // values above (grid) and spread over the middle half of the pit lane on
  // its box side (pit boxes).
  std::vector<LayoutSpot> gridSpots;
  std::vector<LayoutSpot> pitSpots;
};
