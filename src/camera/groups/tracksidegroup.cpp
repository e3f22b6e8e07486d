/*
 * Holds the trackside cameras in two owning lists and keeps one of them as the current view
 * through a plain pointer, which Update turns into a placement for the frame. Load fills the lists
 * and sets that pointer; Nearest and NextTrackingCamera only propose a camera, and MakeCurrent or
 * SelectCamera makes the change. The pointer owns nothing, so replacing a list means pointing it
 * at a camera that still exists. Load and Write return 0 for success and 1 for failure.
 */
#include "camera/groups/tracksidegroup.h"

#include <algorithm>

#include "camera/camfile/camerafile.h"
#include "camera/camfile/camerafilewriter.h"
#include "foundation/text/textutil.h"

namespace {

// The first match in list order wins, so a later camera with the same name cannot be reached
// through it.
template <class Camera>
Camera* FirstNamed(const std::vector<std::unique_ptr<Camera>>& list, const char* name) {
  for (const std::unique_ptr<Camera>& camera : list) {
    if (StrIEqual(camera->name.c_str(), name)) return camera.get();
  }
  return nullptr;
}

// Compares addresses, not names. A null camera matches no entry and gives -1, which
// NextTrackingCamera relies on when nothing is current.
template <class Camera>
std::int32_t IndexOf(const std::vector<std::unique_ptr<Camera>>& list, const CameraDef* camera) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == camera) return static_cast<std::int32_t>(i);
  }
  return -1;
}

}  // namespace

int TracksideCameraGroup::Load(const char* path) {
  if (path == nullptr) return 1;
  std::optional<CameraFileContents> read = ReadCameraFile(path);
  if (!read) return 1;
  const bool any = !read->tracking.empty() || !read->statics.empty();
  // A kind of camera the file lacks leaves its present list as it is. Replacing the tracking list
  // destroys the old cameras, so current moves to the first new one.
  if (!read->tracking.empty()) {
    tracking = std::move(read->tracking);
    for (const std::unique_ptr<TrackingCam>& camera : tracking) camera->CreateSample();
    current = tracking.front().get();
  }
  if (!read->statics.empty()) {
    statics = std::move(read->statics);
    for (const std::unique_ptr<StaticCam>& camera : statics) camera->CreateSample();
    if (current == nullptr) current = statics.front().get();
  }
  return any ? 0 : 1;
}

int TracksideCameraGroup::Write(const char* path, bool overwrite) const {
  if (path == nullptr) return 1;
  CameraFileWriter writer;
  for (const std::unique_ptr<TrackingCam>& camera : tracking) camera->Write(writer, 0);
  for (const std::unique_ptr<StaticCam>& camera : statics) camera->Write(writer, 0);
  return SaveCameraText(path, writer.text, overwrite) ? 0 : 1;
}

CameraDef* TracksideCameraGroup::FindCamera(const char* name) const {
  if (name == nullptr) return nullptr;
  if (StaticCam* fixed = FirstNamed(statics, name)) return fixed;
  return FirstNamed(tracking, name);
}

bool TracksideCameraGroup::Contains(const CameraDef* camera) const {
  return camera != nullptr && (IndexOf(tracking, camera) >= 0 || IndexOf(statics, camera) >= 0);
}

void TracksideCameraGroup::ActivateCurrent() {
  if (current != nullptr) current->Activate();
}

// The cast rejects null as well as cameras of other groups' types. Membership in the two lists is
// not tested here. Unlike MakeCurrent, this accepts the camera that is already current and leaves
// its zoom alone.
bool TracksideCameraGroup::SelectCamera(CameraDef* camera, bool activate) {
  auto* trackside = dynamic_cast<TracksideCam*>(camera);
  if (trackside == nullptr) return false;
  current = trackside;
  if (activate) ActivateCurrent();
  return true;
}

bool TracksideCameraGroup::HasGroupBit(std::int32_t mask) const {
  auto inMask = [mask](const auto& camera) { return camera->InGroups(mask); };
  return std::any_of(tracking.begin(), tracking.end(), inMask) || std::any_of(statics.begin(), statics.end(), inMask);
}

TracksideCam* TracksideCameraGroup::Nearest(const Vector3& vehiclePosition) const {
  TracksideCam* best = nullptr;
  // Starting from kNoArea with a strict comparison means a camera that reports kNoArea can never
  // be picked.
  float bestDistance = TracksideCam::kNoArea;
  auto consider = [&](TracksideCam* camera) {
    if (!camera->InGroups(groupMask)) return;
    const float distance = camera->ActivationDistance(vehiclePosition);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = camera;
    }
  };
  for (const std::unique_ptr<TrackingCam>& camera : tracking) consider(camera.get());
  for (const std::unique_ptr<StaticCam>& camera : statics) consider(camera.get());
  return best;
}

// A static camera stands for the tracking camera at its own index; past the
// tracking cameras (or with none current) the step starts at the first.
TracksideCam* TracksideCameraGroup::NextTrackingCamera() const {
  if (tracking.empty()) return nullptr;
  std::int32_t index = IndexOf(tracking, current);
  if (index < 0) index = IndexOf(statics, current);
  // With three tracking cameras, static camera 1 leads to tracking camera 2, while static camera 2
  // gives 3, which is past the end, and wraps to 0.
  const auto next = static_cast<std::size_t>(index + 1);
  return tracking[index < 0 || next >= tracking.size() ? 0 : next].get();
}

bool TracksideCameraGroup::MakeCurrent(TracksideCam* camera) {
  // Asking again for the current camera does nothing, so repeated calls do not restart it or lose
  // its zoom.
  if (camera == nullptr || camera == current) return false;
  current = camera;
  camera->Activate();
  camera->ResetZoom();
  return true;
}

bool TracksideCameraGroup::Update(const CameraFrame& frame, ViewPlacement& placement) {
  if (mainView == nullptr || current == nullptr) return false;
  if ((current->flags1 & CameraDef::kShakes) != 0) {
    const PassingCar* close = nullptr;
    float distanceSquared = 0.0f;
    // Takes the first car that is both near and faster than 35 m/s, not the nearest one. The break
    // leaves distanceSquared at that car's value for the shake strength below.
    for (const PassingCar& car : frame.cars) {
      // The camera's position is negated: the sum is the gap between the two.
      distanceSquared = (car.position + current->position).LengthSquared();
      if (distanceSquared < kShakeDistanceSquared && car.velocity.LengthSquared() > kShakeSpeedSquared) {
        close = &car;
        break;
      }
    }
    if (auto* fixed = dynamic_cast<StaticCam*>(current)) {
      if (close != nullptr) {
        // The strength falls from 1 at the camera to 0 at the limit: a squared distance of 125
        // gives 1 - 0.5 = 0.5, and 250 would give 0.
        fixed->Shake(1.0f - distanceSquared * 0.004f, frame.scaledDt);
      } else {
        fixed->StopShaking();
      }
    }
  }
  // For a spectator the camera is not updated here, but its present position and orientation are
  // still placed below.
  if (!frame.spectator) {
    current->Update(frame.trackingTarget, {}, frame.vehicleVelocity, frame.realDt, frame.scaledDt);
  }
  placement.position = current->position;
  placement.orientation = current->orientation;
  current->ViewFov(&placement.fovDegrees[0], &placement.fovDegrees[1]);
  placement.nearClip = current->clipPlanes[0];
  placement.farClip = current->clipPlanes[1];
  placement.lodMultiplier = current->lodMultiplier;
  placement.hud = frame.anyCameraHud;
  return true;
}
