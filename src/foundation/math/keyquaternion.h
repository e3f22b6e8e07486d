#pragma once
// The scene engine's keyframe quaternion: four floats with the scalar last
// (x, y, z, w). Not the program's Quaternion, which stores the scalar first;
// both follow the same rotation and blending rules.

struct KeyQuaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  // The unit-quaternion rotation matrix (the rows of Quaternion::ToMatrix)
  // laid out 3x4 with a zero in the last column.
  void ToMatrix(float (&out)[3][4]) const;
  // out = the blend of q0 and q1 at t by the rule of Quaternion::Slerp; out
  // may be q0 or q1.
  static void Slerp(KeyQuaternion& out, const KeyQuaternion& q0, const KeyQuaternion& q1, float t);

  friend bool operator==(const KeyQuaternion&, const KeyQuaternion&) = default;
};
static_assert(sizeof(KeyQuaternion) == 16);
