#pragma once
// TracksideCameraGroup: the track's static and tracking cameras, one current,
// shown through a group mask (1, 2, 4, 8: a camera takes part when its
// "Groups" value shares a bit with the mask).
#include <cstdint>
#include <memory>
#include <vector>

#include "camera/definitions/staticcam.h"
#include "camera/definitions/trackingcam.h"
#include "camera/groups/cameragroup.h"

class TracksideCameraGroup final : public CameraGroup {
 public:
  // Shaking: cars closer than this (squared metres) and faster than
  // sqrt(kShakeSpeedSquared) m/s.
  static constexpr float kShakeDistanceSquared = 250.0f;
  static constexpr float kShakeSpeedSquared = 1225.0f;

  int Load(const char* path) override;
  int Write(const char* path, bool overwrite) const override;
  // Shakes, updates and places the current camera.
  bool Update(const CameraFrame& frame, ViewPlacement& placement) override;
  void ActivateCurrent() override;
  CameraDef* GetCurrentCamera() const override { return current; }
  // Tracking cameras first, then static; a static match wins.
  CameraDef* FindCamera(const char* name) const override;
  bool Contains(const CameraDef* camera) const override;

  // False for null; else the camera becomes current (activated on request).
  bool SelectCamera(CameraDef* camera, bool activate);
  // A tracking camera, or else a static camera, in the groups of the mask.
  bool HasGroupBit(std::int32_t mask) const;
  // The camera in the mask's groups nearest to the car by activation area
  // (tracking cameras first, earlier ones win ties); null when none has an
  // area.
  TracksideCam* Nearest(const Vector3& vehiclePosition) const;
  // Spectator stepping: the tracking camera after the current one (a static
  // camera stands for the tracking camera at its own index); null without
  // tracking cameras.
  TracksideCam* NextTrackingCamera() const;
  // Makes the camera current; when it differs from the current one it is
  // activated and its zoom reset. True on a change.
  bool MakeCurrent(TracksideCam* camera);

  std::vector<std::unique_ptr<StaticCam>> statics;
  std::vector<std::unique_ptr<TrackingCam>> tracking;
  TracksideCam* current = nullptr;
  std::int32_t groupMask = 1;
};
