#pragma once
// The sample cars cargen makes the graphics of: where each lies below the
// vehicles folder, its look and its teams.
#include <string>
#include <vector>

struct SampleCarTeam {
  std::string vehicleFile;  // the team's vehicle file in the car's folder, or empty
  // A second skin of a car with one team only: its file below the car's
  // folder, its number and colour (ARGB).
  std::string skinFile;
  std::string number;
  unsigned colour = 0;
};

struct SampleCar {
  std::string folder;  // below the vehicles folder, e.g. "Meridian/Arvane"
  std::string model;   // the physics file's and the graphics files' stem
  std::string title;
  bool upgrades;       // the car has engine and aero upgrades with parts to show
  double tachometerMax;
  double speedometerMax;
  std::vector<SampleCarTeam> teams;  // the first is the car's own vehicle file
};

const std::vector<SampleCar>& SampleCars();
