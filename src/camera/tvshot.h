#pragma once
// The arithmetic of the trackside television camera: which spot watches the
// car (the nearest one, kept for a while so the picture does not flicker
// between two spots), how narrow the lens is at a distance, and the view
// angles that aim a view from an eye at a point.
#include <vector>

#include "foundation/math/vector3.h"

// Chooses among the spots; the first choice is immediate, later ones wait
// until the current spot has been shown for kMinimumHold seconds.
class TvSpotChoice {
 public:
  static constexpr double kMinimumHold = 2.0;

  // The spot (index into `spots`) that watches the car at `now` seconds;
  // -1 when there are no spots.
  int Update(const std::vector<Vector3>& spots, const Vector3& car, double now);
  void Reset() { current_ = -1; }
  int Current() const { return current_; }

 private:
  int current_ = -1;
  double since_ = 0.0;
};

// The vertical field of view in degrees that frames a car `distance` metres
// away, between kNarrowest and kWidest.
inline constexpr float kTvNarrowestDegrees = 10.0f;
inline constexpr float kTvWidestDegrees = 60.0f;
float TvFieldOfViewDegrees(float distance);

// The angles that the view pose setters take (the world-to-view transform's,
// roll 0) for a view at `eye` looking at `target`; a target on the eye looks
// along +z.
Vector3 AimAngles(const Vector3& eye, const Vector3& target);
// The camera's own angles for a view posed with `viewAngles`: the cars'
// draw list turns them back into the direction the view looks.
Vector3 CameraAngles(const Vector3& viewAngles);
