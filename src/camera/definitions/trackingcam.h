#pragma once
// TrackingCam: a trackside camera that keeps the viewed car in sight,
// optionally zooming with distance and travelling along a movement path.
#include "camera/definitions/camerapath.h"
#include "camera/definitions/tracksidecam.h"

class TrackingCam final : public TracksideCam {
 public:
  // Zooming with distance: the whole base field of view up to this distance.
  static constexpr float kZoomDistance = 35.0f;

  TrackingCam() { kind = kTracking; }

  int Read(CameraFileReader& reader, const char* name) override;
  void Write(CameraFileWriter& writer, int indent) const override;
  // The car's aim position (world) and velocity; steps by scaledDt. The
  // angles are not used.
  void Update(const Vector3& target, const Vector3& angles, const Vector3& targetVelocity, float realDt,
              float scaledDt) override;
  void Activate() override;
  // Moves along the path for this frame (only with a path).
  void MoveAlongPath(const Vector3& target, const Vector3& targetVelocity, float dt);

  float trackingRate = 0.0f;
  // The aim point relative to the car, world metres.
  Vector3 positionOffset;
  float movementRate = 0.0f;
  // +1 or -1 along the path.
  float pathDirection = 1.0f;
  CameraPath path;
  // Set by Activate: the next update starts from its target.
  std::uint8_t firstFrame = 0;

 protected:
  void CopyKindFrom(const CameraDef& other) override;
};
