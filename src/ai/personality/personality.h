#pragma once
// Personality: a driver's talent as the AI uses it, after the player's
// settings and the track's range bent it; the race moves `speedFactor`.
#include <array>
#include <string>

struct Personality {
  // Reference values of the car (corner speed, expected lap time).
  float refCornerSpeed = 0.0f;
  float expectedLapTime = 0.0f;
  float talentSpeed = 1.0f;
  float minRacingSkill = 0.88f;
  float composure = 0.0f;
  float composureRate = 0.005f;
  float aggression = 1.0f;
  float baseSpeed = 1.0f;
  float speedFactor = 1.0f;
  float slumpRate = 0.0f;
  float crashChance = 0.0f;
  float finishChance = 90.0f;
  std::array<std::string, 5> dialogType{"ANGRY", "SORRY", "TAUNT", "WHINE", "TAUNT"};
};
