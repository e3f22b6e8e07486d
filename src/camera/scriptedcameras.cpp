/*
 * Keeps a list of named cameras, made with Create and addressed by the id it returns. A camera has
 * nothing to show until SetView gives it a view. View points into the list itself, so its result
 * must not be held across a Create, Destroy or Clear.
 */
#include "camera/scriptedcameras.h"

#include <algorithm>

#include "foundation/text/textutil.h"

std::int32_t ScriptedCameras::Create(const char* name) {
  Camera camera;
  camera.id = nextId_++;
  camera.name = name != nullptr ? name : "";
  cameras_.push_back(camera);
  return camera.id;
}

void ScriptedCameras::SetView(std::int32_t id, const CameraView& view) {
  for (Camera& camera : cameras_) {
    if (camera.id != id) continue;
    camera.view = view;
    camera.hasView = true;
  }
}

void ScriptedCameras::Destroy(std::int32_t id) {
  std::erase_if(cameras_, [id](const Camera& camera) { return camera.id == id; });
}

std::int32_t ScriptedCameras::Find(const char* name) const {
  // Create accepts a name already in use; the camera made first is then found.
  for (const Camera& camera : cameras_)
    if (StrIEqual(camera.name.c_str(), name)) return camera.id;
  return 0;
}

const CameraView* ScriptedCameras::View(std::int32_t id) const {
  const Camera* camera = Get(id);
  return camera != nullptr && camera->hasView ? &camera->view : nullptr;
}

const ScriptedCameras::Camera* ScriptedCameras::Get(std::int32_t id) const {
  const auto found = std::find_if(cameras_.begin(), cameras_.end(), [id](const Camera& c) { return c.id == id; });
  return found != cameras_.end() ? &*found : nullptr;
}
