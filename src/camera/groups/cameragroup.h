#pragma once
// CameraGroup: a set of camera definitions with a current one. The manager
// owns two, the onboard and the trackside group. The virtual operations keep
// a fixed order (destructor, Load, Write, Update, ActivateCurrent,
// UpdateLook, GetCurrentCamera, FindCamera, HasCamera, Contains).
#include "camera/definitions/cameradef.h"
#include "camera/groups/cameraframe.h"

struct View;

class CameraGroup {
 public:
  CameraGroup() = default;
  CameraGroup(const CameraGroup&) = delete;
  CameraGroup& operator=(const CameraGroup&) = delete;

  virtual ~CameraGroup() = default;
  // Reads a camera file: 0 done, 1 not (the group then stays as it was).
  virtual int Load(const char* /*path*/) { return 0; }
  // Writes the group's cameras, emptying the file first with `overwrite`:
  // 0 when at least one block was written, else 1.
  virtual int Write(const char* /*path*/, bool /*overwrite*/) const { return 1; }
  // One frame: where the main view goes; false when nothing is placed.
  virtual bool Update(const CameraFrame& /*frame*/, ViewPlacement& /*placement*/) { return false; }
  virtual void ActivateCurrent() {}
  // Head look and the swingman controls (onboard group only); true when the
  // camera changed.
  virtual bool UpdateLook(const CameraFrame& /*frame*/) { return false; }
  virtual CameraDef* GetCurrentCamera() const { return nullptr; }
  // By name, case ignored; null for a null name.
  virtual CameraDef* FindCamera(const char* name) const = 0;
  virtual bool HasCamera(const char* name) const { return FindCamera(name) != nullptr; }
  virtual bool Contains(const CameraDef* camera) const = 0;

  // The scene's "MAINVIEW"; null when the scene has none.
  View* mainView = nullptr;
};
