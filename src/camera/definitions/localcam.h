#pragma once
// LocalCam: a camera that rides with a car (nose, cockpit, TV cockpit,
// swingman, the car's extra cameras and the special views). Each frame it
// follows an anchor point and its angles, smoothing its own angles with its
// rates, and may orbit the anchor at a radius.
#include "camera/definitions/cameradef.h"

class LocalCam final : public CameraDef {
 public:
  // Pitch limits of a new camera, radians.
  static constexpr float kDefaultPitchLower = -2.95f;
  static constexpr float kDefaultPitchUpper = -0.01f;

  LocalCam() { kind = kLocal; }

  int Read(CameraFileReader& reader, const char* name) override;
  void Write(CameraFileWriter& writer, int indent) const override;
  void AdjustPitch(bool up, bool fast, float dt) override;
  void AdjustYaw(bool positive, bool fast, float dt) override;
  void AdjustRoll(bool positive, bool fast, float dt) override;
  // The anchor: position (world), angles, velocity; steps by realDt.
  void Update(const Vector3& anchor, const Vector3& anchorAngles, const Vector3& anchorVelocity, float realDt,
              float scaledDt) override;
  void Activate() override { reset = 1; }
  void SaveState(CameraState& state) const override;
  void RestoreState(const CameraState& state) override;

  void SetRadius(float r);
  void AdjustRadius(bool grow, bool fast, float dt);
  void SetOrientationOffset(float pitch, float yaw, float roll) { orientationOffset = {pitch, yaw, roll}; }
  void SetSmoothedAngles(float pitch, float yaw, float roll) { smoothedAngles = {pitch, yaw, roll}; }

  // Set by Activate: the next update jumps to its target angles.
  std::uint8_t reset = 0;
  float radiusLimits[2] = {0.0f, 0.0f};
  // Lower and upper bound of the pitch offset, radians.
  float pitchLimits[2] = {kDefaultPitchLower, kDefaultPitchUpper};
  // Smoothing rates per second for pitch, yaw, roll; a roll rate of 0 keeps
  // the roll at 0.
  Vector3 orientationRate;
  // From the anchor in the car's frame, metres.
  Vector3 positionOffset;
  Vector3 orientationOffset;
  float radius = 0.0f;
  // The angles the camera has reached (pitch, yaw, roll).
  Vector3 smoothedAngles;

 protected:
  void CopyKindFrom(const CameraDef& other) override;
};
