#pragma once
// The 13 feeler points of a car's body for collisions, in body axes about
// the centre of mass, and the collision radius they give. Points the
// definition leaves at zero take defaults from the car's bounds: while the
// car graphics do not give them, the box of the wheels.
#include <array>

#include "foundation/math/vector3.h"

class VehicleDefinition;

struct FeelerBounds {
  float left = 0.0f;   // largest x
  float right = 0.0f;  // smallest x
  float front = 0.0f;  // smallest z
  float rear = 0.0f;   // largest z
  float ground = 0.0f;  // the ground's height below the centre of mass (negative)
  std::array<Vector3, 4> wheels{};  // the wheel centres (front left, front right, rear left, rear right)
  bool rearWing = false;
  Vector3 rearWingCentre;  // about the centre of mass
};

// centre: the centre of mass in the definition's frame of the feelers.
// True when the rear wing carries the top rear corners 10 and 11 (both
// left to their defaults by the definition).
bool SetupFeelers(const VehicleDefinition& definition, const FeelerBounds& bounds, const Vector3& centre,
                  std::array<Vector3, 13>& points, float& radius);
