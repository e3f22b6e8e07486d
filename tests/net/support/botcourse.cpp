/*
 * Derives position, velocity, acceleration and heading from one angle on the circle, so the four
 * agree at the same instant.
 */
#include "net/support/botcourse.h"

#include <cmath>

namespace {

constexpr float kRadius = 120.0f;
constexpr float kSpeed = 30.0f;
constexpr double kBotSpacing = 0.19;  // radians between neighbouring bots

}  // namespace

CourseState CircleCourse::At(int bot, double t) const {
  // The angular rate is 30 / 120 = 0.25, so bot 2 at t = 4 stands at 1.0 + 0.38 radians.
  const double angle = static_cast<double>(kSpeed / kRadius) * t + kBotSpacing * bot;
  const auto c = static_cast<float>(std::cos(angle));
  const auto s = static_cast<float>(std::sin(angle));
  CourseState state;
  state.position = {kRadius * c, 0.0f, kRadius * s};
  state.velocity = {-kSpeed * s, 0.0f, kSpeed * c};
  state.acceleration = {-kSpeed * kSpeed / kRadius * c, 0.0f, -kSpeed * kSpeed / kRadius * s};
  state.heading = std::atan2(-s, c);
  return state;
}
