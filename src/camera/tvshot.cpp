#include "camera/tvshot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The stretch of road (metres across) the lens keeps in the picture.
constexpr float kFramedSize = 20.0f;
constexpr float kDegreesPerRadian = 57.29578f;

}  // namespace

int TvSpotChoice::Update(const std::vector<Vector3>& spots, const Vector3& car, double now) {
  if (spots.empty()) {
    current_ = -1;
    return current_;
  }
  int nearest = 0;
  float best = std::numeric_limits<float>::max();
  for (std::size_t n = 0; n < spots.size(); ++n) {
    const float d = (spots[n] - car).LengthSquared();
    if (d < best) {
      best = d;
      nearest = static_cast<int>(n);
    }
  }
  const bool held = current_ >= 0 && current_ < static_cast<int>(spots.size()) && now - since_ < kMinimumHold;
  if (nearest != current_ && !held) {
    current_ = nearest;
    since_ = now;
  }
  return current_;
}

float TvFieldOfViewDegrees(float distance) {
  if (!(distance > 0.0f)) return kTvWidestDegrees;
  const float degrees = 2.0f * std::atan(0.5f * kFramedSize / distance) * kDegreesPerRadian;
  return std::clamp(degrees, kTvNarrowestDegrees, kTvWidestDegrees);
}

// The view looks along the third column of its block, which for the angles
// (a, b, 0) is (-cos a sin b, sin a, cos a cos b).
Vector3 AimAngles(const Vector3& eye, const Vector3& target) {
  const Vector3 d = target - eye;
  const float length = d.Length();
  if (!(length > 0.0f)) return {};
  const float pitch = std::asin(std::clamp(d.y / length, -1.0f, 1.0f));
  const float yaw = std::atan2(-d.x, d.z);
  return {pitch, yaw, 0.0f};
}

Vector3 CameraAngles(const Vector3& viewAngles) {
  return {-viewAngles.x, viewAngles.y + std::numbers::pi_v<float>, -viewAngles.z};
}
