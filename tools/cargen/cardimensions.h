#pragma once
// What a car's graphics are shaped from, read from its own files: the
// physics file (tracks, wheelbase, width, wing centres, undertray corners,
// ride heights, the declared collision-body sum), the suspension model
// (wheel centres, the driver's head) and the vehicle file (number, colour,
// team). The car's axes: x to the left, y up, z to the rear; metres, the
// ground at y = 0.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/math/vector3.h"

struct CarDimensions {
  double frontTrack = 0.0;
  double rearTrack = 0.0;
  double wheelBase = 0.0;
  double width = 0.0;  // the body's full width
  Vector3 frontWing;   // centre of the front wing's force
  Vector3 rearWing;
  double undertrayFront = 0.0;  // z of the front undertray corners
  double undertrayRear = 0.0;
  double frontRideHeight = 0.0;  // the set-up's ride heights
  double rearRideHeight = 0.0;
  std::array<Vector3, 4> wheels{};  // centres: left front, right front, left rear, right rear
  Vector3 head;                     // the driver's head
  std::optional<std::int32_t> declaredChecksum;  // "CollisionBodyChecksum", when the file has one

  double FrontTyreRadius() const { return wheels[0].y; }
  double RearTyreRadius() const { return wheels[2].y; }
};

// A team's look, from its vehicle file.
struct TeamLook {
  std::string vehicleStem;  // the vehicle file's name without extension, e.g. "A9GT_Redwater"
  std::string number;
  std::uint32_t colour = 0xFF808080;  // ARGB
};

// Reads the physics file and the suspension model it names (beside it).
// False with a message when a file is missing or lacks a value the shape
// needs.
bool ReadCarDimensions(const std::string& physicsFile, CarDimensions& out, std::string& error);
// Reads "Number" and "Color" from a vehicle file.
bool ReadTeamLook(const std::string& vehicleFile, TeamLook& out, std::string& error);
