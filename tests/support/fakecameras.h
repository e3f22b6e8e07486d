#pragma once
// A camera manager that knows a few named cameras and records what is asked
// of it: the cameras selected in turn, the cinematic-control flag, the
// cameras made by name with the views they were given, and the view
// override. Registered as the camera link for as long as it lives.
#include <map>
#include <string>
#include <vector>

#include "app/services/camera.h"
#include "foundation/base/link.h"

class FakeCameras : public CamManService {
 public:
  static constexpr std::int32_t kPlayerCamera = 1;
  static constexpr std::int32_t kFirstMadeCamera = 100;

  // A named camera with that id (ids above 1, below kFirstMadeCamera).
  void Add(const std::string& name, std::int32_t id) { named[name] = id; }

  std::int32_t ActiveCamera() const override { return viewOverride != 0 ? viewOverride : active; }
  std::int32_t FindCamera(const char* name) const override {
    const auto found = named.find(name);
    return found != named.end() ? found->second : 0;
  }
  std::int32_t PlayerCamera() const override { return kPlayerCamera; }
  void SelectCamera(std::int32_t camera) override {
    selected.push_back(camera);
    active = camera;
  }
  void SetCinematicControl(bool on) override { controlChanges.push_back(on); }
  std::int32_t SetCameraMode(std::int32_t mode, bool /*cycle*/) override {
    modes.push_back(mode);
    return 0;
  }
  std::int32_t CreateScriptedCamera(const char* name) override {
    if (!canMake) return 0;
    made.push_back(name);
    return kFirstMadeCamera + static_cast<std::int32_t>(made.size()) - 1;
  }
  void SetCameraView(std::int32_t camera, const CameraView& view) override { views[camera].push_back(view); }
  void SetViewOverride(std::int32_t camera) override { viewOverride = camera; }
  void DestroyCamera(std::int32_t camera) override { destroyed.push_back(camera); }

  std::map<std::string, std::int32_t> named;
  std::int32_t active = 0;
  std::int32_t viewOverride = 0;
  bool canMake = true;
  std::vector<std::int32_t> selected;
  std::vector<bool> controlChanges;
  std::vector<std::int32_t> modes;
  std::vector<std::string> made;
  std::map<std::int32_t, std::vector<CameraView>> views;
  std::vector<std::int32_t> destroyed;

 private:
  LinkRegistration<CamManService> link_{*this};
};
