#pragma once
// The values of a vehicle definition that the car object reads while it sets
// itself up; the definition reader fills them (defaults: a file that does not
// give them).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct DefinitionValues {
  std::int32_t aiMinPassesPerTick = 1;  // "AIMinPassesPerTick"
  float aiRotationThreshold = 0.0f;     // "AIRotationThreshold"
  std::array<float, 8> aiAimSpeedsPerWP{};
  std::array<float, 2> aiSlipReaction{1.0f, 1.0f};
  bool speedLimiter = false;  // "SpeedLimiter"
  // Engine and gearbox for starting a car moving: idle and limit in rad/s,
  // the forward gear ratios (engine turns per wheel turn, first gear first),
  // the drive layout: 0 rear, 1 four wheels, 2 front.
  float idleSpeed = 100.0f;
  float speedLimit = 900.0f;
  std::vector<float> gearRatios{12.0f, 9.0f, 7.0f, 5.8f, 5.0f, 4.4f};
  std::int32_t driveLayout = 0;
  float dryMass = 1000.0f;
  float fuel = 0.0f;
  // Laps one unit of fuel lasts (0 unknown) and the definition's "Rules".
  float lapsPerFuel = 0.0f;
  std::int32_t rules = 0;
  // Damage file texts the graphics look their instances up by.
  std::string deactivateInstance;
  std::string activateInstance;
  std::string radiatorCoverInstance;
  // The drafting parameters in the dynamics manager's order; -5e50: not
  // given, the mod's or the default value holds.
  std::array<double, 7> drafting{-5e50, -5e50, -5e50, -5e50, -5e50, -5e50, -5e50};
};
