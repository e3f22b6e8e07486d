#pragma once
// BotCourse: where a driving bot's car truly is at a game time, with its
// velocity, acceleration and heading (0 towards +z, a right turn raising
// it). CircleCourse drives every bot round one circle at a steady speed,
// each a little further on.
#include "foundation/math/vector3.h"

struct CourseState {
  Vector3 position;
  Vector3 velocity;
  Vector3 acceleration;
  float heading = 0.0f;
};

class BotCourse {
 public:
  virtual ~BotCourse() = default;
  virtual CourseState At(int bot, double t) const = 0;
};

class CircleCourse : public BotCourse {
 public:
  CourseState At(int bot, double t) const override;
};
