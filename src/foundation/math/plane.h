#pragma once
// A plane a x + b y + c z + d = 0.

struct Plane {
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  float d = 0.0f;
  friend bool operator==(const Plane&, const Plane&) = default;
};
static_assert(sizeof(Plane) == 16);
