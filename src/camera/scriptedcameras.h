#pragma once
// The cameras that a presentation moves itself: made by name, given a view
// every frame, dropped again. Ids start at kFirstId and are never reused
// within a session.
#include <cstdint>
#include <string>
#include <vector>

#include "app/services/camera.h"

class ScriptedCameras {
 public:
  static constexpr std::int32_t kFirstId = 100;

  std::int32_t Create(const char* name);
  void SetView(std::int32_t id, const CameraView& view);
  void Destroy(std::int32_t id);
  // 0 when no camera has that name (case ignored).
  std::int32_t Find(const char* name) const;
  bool Has(std::int32_t id) const { return Get(id) != nullptr; }
  // Null for an unknown id and for a camera that was given no view yet.
  const CameraView* View(std::int32_t id) const;
  void Clear() { cameras_.clear(); }

 private:
  struct Camera {
    std::int32_t id = 0;
    std::string name;
    CameraView view;
    bool hasView = false;
  };
  const Camera* Get(std::int32_t id) const;
  std::vector<Camera> cameras_;
  std::int32_t nextId_ = kFirstId;
};
