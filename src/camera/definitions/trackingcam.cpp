/*
 * Aims a trackside camera at a moving target each frame, after moving it along its path if it has
 * one. Activate marks the path as not evaluated and sets firstFrame, so a path that follows speed
 * picks its starting end again and the next Update takes the aim without blending from the old
 * one. Positions are held negated, so adding one to a world point gives the vector from the camera
 * to that point.
 */
#include "camera/definitions/trackingcam.h"

#include <algorithm>
#include <cmath>

#include "camera/definitions/angles.h"
#include "foundation/math/quaternion.h"

namespace {

constexpr float kMinAimDistance = 0.001f;
constexpr float kMinZoomFactor = 0.1f;

}  // namespace

void TrackingCam::Activate() {
  velocity = {};
  path.lastParameter = 0.0f;
  path.evaluated = 0;
  pathDirection = 1.0f;
  orientation = baseOrientation;
  firstFrame = 1;
}

void TrackingCam::MoveAlongPath(const Vector3& target, const Vector3& targetVelocity, float dt) {
  if (!path.Exists()) return;
  const Vector3 before = position;
  if ((flags1 & kPathFollowsSpeed) != 0 && path.evaluated == 0) {
    // Points are negated, so a sum is a difference of places.
    const float toEnd = (target + *path.PointAt(path.length)).LengthSquared();
    const float toStart = (target + *path.PointAt(0.0f)).LengthSquared();
    // The camera starts at the path end nearer the target and heads for the other: squared
    // distances of 100 to the end and 400 to the start give direction -1, starting at path.length.
    const bool forward = toEnd >= toStart;
    pathDirection = forward ? 1.0f : -1.0f;
    position = *path.PointAt(forward ? 0.0f : path.length);
    velocity = {};
    return;
  }
  const float speed = (flags1 & kPathFollowsSpeed) != 0 ? targetVelocity.Length() * movementRate : movementRate;
  position = *path.PointAt(path.lastParameter + speed * pathDirection * dt);
  if (dt > 0.0f && !HasListenerPosition()) {
    // The minus sign turns the motion of a negated position back into world velocity.
    velocity = (position - before) * (-1.0f / dt);
  } else {
    velocity = {};
  }
}

void TrackingCam::Update(const Vector3& target, const Vector3& /*angles*/, const Vector3& targetVelocity,
                         float /*realDt*/, float scaledDt) {
  if (path.Exists()) MoveAlongPath(target, targetVelocity, scaledDt);

  Vector3 d = target + positionOffset + position;
  const float distance = std::max(d.Length(), kMinAimDistance);
  d *= 1.0f / distance;

  if ((flags1 & kZoomWithDistance) != 0) {
    // At 70 m t is 0.5, which halves the field of view; from 350 m on it stays at 0.1.
    const float t = std::clamp(kZoomDistance / distance, kMinZoomFactor, 1.0f);
    fov[0] = t * baseFov[0];
    fov[1] = t * baseFov[1];
  }

  const float pitch = std::asin(std::clamp(d.y, -1.0f, 1.0f));
  // Straight above or below there is no heading, so yaw becomes 0.
  const float yaw = (d.x == 0.0f && d.z == 0.0f) ? 0.0f : kCameraPi - std::atan2(-d.x, -d.z);
  const Vector3 aim{pitch, yaw, 0.0f};

  Vector3 start = orientation;
  if (firstFrame != 0) {
    firstFrame = 0;
    start = aim;
  }

  const int steps = SmoothingSteps(scaledDt);
  const float w = std::fabs(scaledDt) / static_cast<float>(steps) * trackingRate;
  // A rate of 0, or a step weight of 1 or more, takes the aim at once.
  if (trackingRate > 0.0f && w < 1.0f) {
    const float q = std::clamp(SmoothingFraction(steps, w), 0.0f, 1.0f);
    Quaternion from, to, blend;
    Quaternion::FromEuler(start, from);
    Quaternion::FromEuler(aim, to);
    blend.Slerp(from, to, q);
    blend.ToEuler(orientation);
  } else {
    orientation = aim;
  }
}

void TrackingCam::CopyKindFrom(const CameraDef& other) {
  const auto* trackside = dynamic_cast<const TracksideCam*>(&other);
  if (trackside == nullptr) return;
  CopyTracksideFrom(*trackside);
  const auto* source = dynamic_cast<const TrackingCam*>(&other);
  if (source == nullptr) return;
  trackingRate = source->trackingRate;
  positionOffset = source->positionOffset;
  movementRate = source->movementRate;
  pathDirection = source->pathDirection;
  // A source path of three points or fewer leaves this one cleared.
  path.Clear();
  if (source->path.Count() > 3) path.SetPoints(source->path.points);
}
