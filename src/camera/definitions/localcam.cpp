/*
 * Hangs a camera on a moving anchor, at a radius around a pivot that is offset from the anchor.
 * The Adjust calls and SetRadius change the wanted offsets, and Update then eases smoothedAngles
 * towards the anchor's angles combined with those offsets and derives position and orientation
 * from them. Pitch, yaw and roll adjustments move the smoothed angles by the same amount, so a
 * control acts without the easing lag. A nonzero reset makes the next Update land on its target at
 * once and is cleared by it.
 */
#include "camera/definitions/localcam.h"

#include <algorithm>
#include <cmath>

#include "camera/definitions/angles.h"
#include "foundation/math/matrix3.h"
#include "foundation/text/textutil.h"

namespace {

// The fractions of a reset camera: far above 1, so it lands on its targets.
constexpr float kJumpFraction = 2.7078807e37f;

// Moves by a fraction of the error but never past the target. From 1.0 with an error of 0.4, a
// fraction of 0.25 gives 1.1, and any fraction above 1 gives 1.4.
float Toward(float current, float error, float fraction) {
  const float step = error * fraction;
  return current + (std::fabs(error) < std::fabs(step) ? error : step);
}

// The Euler angles of Ry Rx Rz that the product of the anchor's and the
// offset's rotations makes.
Vector3 CombinedAngles(const Vector3& anchor, const Vector3& offset) {
  Matrix3 a, b, m;
  Matrix3::FromAngles(anchor, a);
  Matrix3::FromAngles(offset, b);
  m.Multiply(a, b);
  Vector3 out;
  // Rounding in the product can leave the element just outside [-1, 1], where asin would give NaN.
  const float s = std::clamp(m.m[1][2], -1.0f, 1.0f);
  out.x = -std::asin(s);
  // With the pitch straight up or down, heading and roll turn about the same axis, so roll is set
  // to 0 and the heading takes the whole turn.
  if (std::fabs(m.m[1][2]) == 1.0f) {
    out.z = 0.0f;
    out.y = std::atan2(-m.m[2][0], m.m[0][0]);
  } else {
    out.z = std::atan2(m.m[1][0], m.m[1][1]);
    out.y = std::atan2(m.m[0][2], m.m[2][2]);
  }
  return out;
}

}  // namespace

void LocalCam::AdjustPitch(bool up, bool fast, float dt) {
  // The limits hold for the offset, not for the resulting view angle. The std::max keeps the upper
  // bound from falling below the lower one, which std::clamp does not allow.
  const float before = orientationOffset.x;
  const float moved = std::clamp(before + (up ? 1.0f : -1.0f) * (fast ? 2.0f : 0.5f) * dt, pitchLimits[0],
                                 std::max(pitchLimits[0], pitchLimits[1]));
  // Uses the movement left after clamping, so the view stops with the offset. At 0.99 with a limit
  // of 1.0, a step of 0.032 moves both by only 0.01.
  smoothedAngles.x = std::fmod(smoothedAngles.x + (moved - before), kCameraTwoPi);
  orientationOffset.x = std::fmod(moved, kCameraTwoPi);
}

void LocalCam::AdjustYaw(bool positive, bool fast, float dt) {
  const float step = (positive ? 1.0f : -1.0f) * (fast ? 2.0f : 0.2f) * dt;
  orientationOffset.y = std::fmod(orientationOffset.y + step, kCameraTwoPi);
  smoothedAngles.y = std::fmod(smoothedAngles.y + step, kCameraTwoPi);
}

void LocalCam::AdjustRoll(bool positive, bool fast, float dt) {
  const float step = (positive ? 1.0f : -1.0f) * (fast ? 2.0f : 0.2f) * dt;
  orientationOffset.z = std::fmod(orientationOffset.z + step, kCameraTwoPi);
  smoothedAngles.z = std::fmod(smoothedAngles.z + step, kCameraTwoPi);
}

void LocalCam::SetRadius(float r) { radius = std::clamp(r, radiusLimits[0], std::max(radiusLimits[0], radiusLimits[1])); }

void LocalCam::AdjustRadius(bool grow, bool fast, float dt) {
  SetRadius(radius + (grow ? 1.0f : -1.0f) * (fast ? 6.0f : 0.4f) * dt);
}

void LocalCam::Update(const Vector3& anchor, const Vector3& anchorAngles, const Vector3& anchorVelocity, float realDt,
                      float /*scaledDt*/) {
  Vector3 fraction;
  if (reset != 0) {
    reset = 0;
    fraction = {kJumpFraction, kJumpFraction, kJumpFraction};
  } else {
    // Cutting the frame into short sub-steps makes the easing nearly independent of the frame
    // rate. A realDt of 1/64 s gives 9 steps, and a rate of 4 then covers about 0.061 of the
    // error. A realDt of 0 gives one step of no length, and nothing eases.
    const int steps = SmoothingSteps(realDt);
    const float h = std::fabs(realDt) / static_cast<float>(steps);
    fraction = {SmoothingFraction(steps, h * orientationRate.x), SmoothingFraction(steps, h * orientationRate.y),
                SmoothingFraction(steps, h * orientationRate.z)};
  }

  // SWINGMAN adds the angles axis by axis; the other cameras compose the two rotations, so their
  // offset tilts with the anchor.
  const Vector3 target = StrIEqual(name.c_str(), "SWINGMAN") ? orientationOffset + anchorAngles
                                                             : CombinedAngles(anchorAngles, orientationOffset);

  smoothedAngles.x = WrapOnce(Toward(smoothedAngles.x, WrapOnce(target.x - smoothedAngles.x), fraction.x));
  // The error is wrapped so that the camera turns the short way round. Heading needs the full wrap
  // because offset and anchor can add up to more than one turn: offset 6, anchor 3 and smoothed -3
  // differ by 12, which one step would leave at 5.72 but the full wrap makes -0.57.
  smoothedAngles.y = WrapOnce(Toward(smoothedAngles.y, WrapFully(target.y - smoothedAngles.y), fraction.y));
  // A roll rate of 0 means no roll at all, even on a reset, rather than a roll that holds its last
  // value.
  if (orientationRate.z != 0.0f) {
    smoothedAngles.z = WrapOnce(Toward(smoothedAngles.z, WrapOnce(target.z - smoothedAngles.z), fraction.z));
  } else {
    smoothedAngles.z = 0.0f;
  }

  const float p = smoothedAngles.x;
  const float y = smoothedAngles.y;
  const Vector3 orbit{-std::cos(p) * std::sin(y) * radius, std::sin(p) * radius, -std::cos(p) * std::cos(y) * radius};
  Matrix3 m;
  Matrix3::FromAngles(anchorAngles, m);
  Vector3 offset;
  // The pivot turns with the anchor's present angles, not the smoothed ones, so it stays fixed to
  // the anchor while the orbit lags behind.
  m.Transform(positionOffset, offset);
  // The result is negated like every camera position. With both angles 0 and radius 5, orbit is
  // (0, 0, -5), which puts the eye at anchor + offset + (0, 0, 5) in the world.
  position = orbit - (offset + anchor);
  orientation = {p, kCameraPi - y, smoothedAngles.z};
  // The orbit's own motion around the anchor is not included.
  velocity = anchorVelocity;
}

void LocalCam::SaveState(CameraState& state) const {
  state.kind = kLocal;
  state.size = CameraState::kLocalSize;
  // RestoreState reads these ten floats by index, so the order must change in both places
  // together.
  state.values = {positionOffset.x,   positionOffset.y,   positionOffset.z,   orientationOffset.x,
                  orientationOffset.y, orientationOffset.z, smoothedAngles.x,   smoothedAngles.y,
                  smoothedAngles.z,   radius};
}

void LocalCam::RestoreState(const CameraState& state) {
  // A state of another kind is ignored. The values are taken without applying the limits, and
  // position and orientation follow only at the next Update.
  if (state.kind != kLocal) return;
  const auto& v = state.values;
  positionOffset = {v[0], v[1], v[2]};
  orientationOffset = {v[3], v[4], v[5]};
  smoothedAngles = {v[6], v[7], v[8]};
  radius = v[9];
}

void LocalCam::CopyKindFrom(const CameraDef& other) {
  // From a camera of another kind, only the common fields that CopyFrom has already taken are
  // copied.
  const auto* source = dynamic_cast<const LocalCam*>(&other);
  if (source == nullptr) return;
  const LocalCam& local = *source;
  radiusLimits[0] = local.radiusLimits[0];
  radiusLimits[1] = local.radiusLimits[1];
  pitchLimits[0] = local.pitchLimits[0];
  pitchLimits[1] = local.pitchLimits[1];
  orientationRate = local.orientationRate;
  positionOffset = local.positionOffset;
  orientationOffset = local.orientationOffset;
  radius = local.radius;
  smoothedAngles = local.smoothedAngles;
}
