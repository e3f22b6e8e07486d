#include "carsteering.h"

#include <cmath>

#include "engine/animation/animationbone.h"
#include "engine/animation/animationdata.h"
#include "engine/animation/animfile.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Two seconds of 80 keys, one every 0.025 s. While driving the car graphics
// set the time to the steering (-1 to 1) plus 0.975: the hands turn a
// quarter turn per unit of steering from straight at 0.975 s, up to a
// quarter turn at the last key (1.975 s). The other way the time stops at
// 0, so at full lock the hands stay 0.025 of steering short of a quarter
// turn.
constexpr float kDuration = 2.0f;
constexpr std::int32_t kKeys = 80;
constexpr double kStraightTime = 0.975;
constexpr double kQuarterTurn = kPi / 2.0;

double KeyTime(std::int32_t k) { return kDuration * static_cast<double>(k) / kKeys; }

}  // namespace

std::array<std::uint8_t, kvm::kBoneBytes> ArmSteeringBone(const Vector3& pivot) {
  // The bone's pose moves the pivot to the origin, turns, and moves it back.
  AnimationBone bone;
  bone.trackIndex = 0;
  bone.matrixA.flags = 0;
  bone.matrixA.m.m[3][0] = -pivot.x;
  bone.matrixA.m.m[3][1] = -pivot.y;
  bone.matrixA.m.m[3][2] = -pivot.z;
  bone.matrixB.flags = 0;
  bone.matrixB.m.m[3][0] = pivot.x;
  bone.matrixB.m.m[3][1] = pivot.y;
  bone.matrixB.m.m[3][2] = pivot.z;
  return WriteBoneRecord(bone);
}

std::vector<std::uint8_t> ArmSteeringFile(const Vector3& axis) {
  AnimationData steer;
  steer.SetName("CATSTEER");
  steer.flags = AnimationData::kHoldsTracks;
  steer.duration = kDuration;
  steer.frameCount = kKeys;
  steer.tracks.resize(1);
  for (std::int32_t k = 0; k < kKeys; ++k) {
    const double half = 0.5 * kQuarterTurn * (KeyTime(k) - kStraightTime);
    // The key's rotation turns row vectors: the steering wheel's turn by the
    // same angle about the axis is the conjugate quaternion.
    const auto s = static_cast<float>(-std::sin(half));
    AnimationKey key;
    key.time = static_cast<float>(KeyTime(k));
    key.rotation = {axis.x * s, axis.y * s, axis.z * s, static_cast<float>(std::cos(half))};
    steer.tracks[0].keys.push_back(key);
  }
  return WriteAnimationFile({&steer});
}
