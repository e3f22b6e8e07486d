#pragma once
// The content of a waypoint file as the writer builds it from a layout: the
// waypoint records in file order (main path, pit lane, then the grid-place
// and pit-spot branches) and the location tables.
#include <array>
#include <string>
#include <vector>

#include "aiwlayout.h"

struct AIWPoint {
  LayoutPoint position;
  LayoutPoint perp;
  LayoutPoint normal;
  std::array<double, 4> width{};
  std::array<double, 4> dwidth{};
  double lineDry = 0.0;
  double lineWet = 0.0;
  int sector = 0;
  double lapDistance = 0.0;
  int branch = 0;
  int pitLane = 1;
  bool speedLimited = false;
  // Indexes of the linked records; -1 for none.
  int prev = -1;
  int next = -1;
  int branchNext = -1;
};

struct AIWPlace {
  LayoutPoint position;
  LayoutPoint orientation;
};

struct AIWFile {
  std::string name;
  std::vector<AIWPoint> points;
  // Records below this index form the main path and the pit lane.
  int pitExtensionsStart = 0;
  int pitlanes = 1;
  int startinggrid = 104;
  int pitspots = 52;
  int garagespots = 3;
  int auxspots = 8;
  bool leftHandedPits = true;
  double laneSpacing = 4.5;
  // How far the drivers' talents spread their pace on this circuit (0: all
  // drive at the car's limit, 1: a talent of 90 drives at 90 % of it).
  double aiRange = 1.0;
  // The fuel a lap takes, per unit of a car's fuel consumption: about what
  // the sample cars' engines turn on full and part throttle over a lap.
  double fuelUse = 0.0;
  double lapLength = 0.0;
  double sector1 = 0.0;
  double sector2 = 0.0;
  std::vector<AIWPlace> grid;      // the places in use
  std::vector<AIWPlace> teleport;  // one per place in use
  std::vector<AIWPlace> aux;       // 0: start/finish line, 1: the safety car's pit spot
  std::vector<AIWPlace> pits;      // one per pit box in use
  // garages[n][k]: garage k of pit box n.
  std::vector<std::vector<AIWPlace>> garages;
};

// The pit lane's sample abeam of a point beside it, and the place of a pit
// box there: in the lane's half on its box side, clear of the edge.
LayoutSample PitLaneAbeam(const AIWLayout& layout, LayoutPoint p);
LayoutPoint PitBoxBeside(const AIWLayout& layout, const LayoutSample& lane);

// Builds the records from the layout: waypoints about `spacing` metres
// apart, the dry line cut to the inside of corners, the wet line off it.
AIWFile BuildAIWFile(const AIWLayout& layout, double spacing = 5.0);
// The file's text (plain, "\n" line ends).
std::string FormatAIWFile(const AIWFile& file);
// Writes the text to a temporary name and renames it into place; false
// (with `error` set) when that fails, the old file then kept.
bool WriteAIWFile(const AIWFile& file, const std::string& path, std::string& error);
