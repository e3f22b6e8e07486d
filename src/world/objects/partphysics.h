#pragma once
// PartPhysics: how a loose piece (a broken-off car part, a trackside object)
// moves and collides: its mass and inertias, and the spring, damper and
// friction of its contacts.
#include <array>

struct PartPhysics {
  float mass = 10.0f;
  std::array<float, 3> inertia{1.0f, 1.0f, 1.0f};
  float spring = 2500.0f;
  float damper = 60.0f;
  float friction = 0.7f;
};
