#pragma once
// CameraDef: one viewpoint of the cameras (where it is, how it is aimed, its
// optics and its own sound), the common base of the onboard, static and
// tracking cameras. Positions are kept negated (the views' convention);
// angles are radians, fields of view degrees.
//
// The virtual operations keep a fixed order (destructor, Read, Write, the
// three adjustments, Update, Activate, GetListenerPosition, SaveState,
// RestoreState); what each kind does is in its own header.
#include <cstdint>
#include <string>

#include "camera/definitions/camerastate.h"
#include "foundation/math/vector3.h"

class CameraFileReader;
class CameraFileWriter;

class CameraDef {
 public:
  static constexpr std::int32_t kLocal = 0;
  static constexpr std::int32_t kStatic = 1;
  static constexpr std::int32_t kTracking = 2;
  // Bits of flags1.
  static constexpr std::int32_t kZoomWithDistance = 1;
  static constexpr std::int32_t kPathFollowsSpeed = 2;
  static constexpr std::int32_t kShakes = 4;
  // The narrowest field of view a view is given (a camera read without
  // "Fov" keeps 0 itself).
  static constexpr float kMinViewFovDegrees = 1.0f;

  CameraDef() = default;
  CameraDef(const CameraDef&) = delete;
  CameraDef& operator=(const CameraDef&) = delete;

  // Frees the camera's own sound.
  virtual ~CameraDef();
  // Reads the block that follows the opening line named `name`, up to its
  // closing "}": 0 when it was closed, 1 when the text ended first.
  virtual int Read(CameraFileReader& reader, const char* name) = 0;
  // Appends the block, each line preceded by `indent` blanks.
  virtual void Write(CameraFileWriter& writer, int indent) const = 0;
  // The swingman controls (onboard cameras only); dt is the real frame time.
  virtual void AdjustPitch(bool /*up*/, bool /*fast*/, float /*dt*/) {}
  virtual void AdjustYaw(bool /*positive*/, bool /*fast*/, float /*dt*/) {}
  virtual void AdjustRoll(bool /*positive*/, bool /*fast*/, float /*dt*/) {}
  // Advances the camera by a frame. It is handed what it follows (world
  // position and angles, velocity) plus the wall-clock and game-time steps.
  virtual void Update(const Vector3& /*position*/, const Vector3& /*orientation*/, const Vector3& /*velocity*/,
                      float /*realDt*/, float /*scaledDt*/) {}
  // The camera becomes current.
  virtual void Activate() {}
  // Where the sound listener stands while this camera is current (negated).
  virtual Vector3 GetListenerPosition() const { return position; }
  virtual void SaveState(CameraState& state) const;
  virtual void RestoreState(const CameraState& /*state*/) {}

  // Getters filling whichever out-pointers are given; null ones are skipped.
  void GetBaseFov(float* horizontal, float* vertical) const;
  void GetFov(float* horizontal, float* vertical) const;
  void GetClipPlanes(float* nearClip, float* farClip) const;
  void GetSize(float* width, float* height) const;
  void GetCenter(float* x, float* y) const;
  void GetColor(std::int32_t* r, std::int32_t* g, std::int32_t* b) const;
  void SetClipPlanes(float nearClip, float farClip);
  // Scales the field of view by 1 - amount x dt unless that passes 170
  // degrees across or comes to 3 degrees or less up and down.
  void Zoom(float amount, float dt);
  void ResetZoom();
  // The field of view to give a view, degrees: the current one, at least
  // kMinViewFovDegrees each way (traced the first time it is raised).
  void ViewFov(float* horizontal, float* vertical);
  // Everything but the velocity and the sound handle; the kinds add theirs.
  void CopyFrom(const CameraDef& other);
  // Makes the camera's own sound from its sound name, looked for inside the
  // sound folder only; nothing without a name, with one made already or
  // without sound.
  void CreateSample();

  std::string name;
  Vector3 position;
  Vector3 orientation;
  Vector3 velocity;
  float baseFov[2] = {60.0f, 45.0f};
  float fov[2] = {60.0f, 45.0f};
  float clipPlanes[2] = {0.5f, 500.0f};
  float lodMultiplier = 1.0f;
  float size[2] = {1.0f, 1.0f};
  float center[2] = {0.5f, 0.5f};
  float mipmapLodBias = 0.0f;
  std::uint8_t clear = 0;
  std::int32_t color[3] = {0, 0, 0};
  std::int32_t kind = kLocal;
  std::int32_t flags1 = 0;
  std::int32_t flags2 = 0;
  float listenerVolume = 1.0f;
  float rainVolume = 1.0f;
  // The sound service's handle of the camera's own sound; 0 none.
  std::int32_t sample = 0;
  std::string soundName;
  float soundVolume = 1.0f;
  std::int32_t looping = 1;
  std::int32_t soundFlags = 15;

 protected:
  // What CopyFrom copies beyond the common fields; `other` is of the same
  // kind when the kinds match, and the kinds check that themselves.
  virtual void CopyKindFrom(const CameraDef& other) = 0;
  // The file defaults every block starts from before its keys are read.
  void SetFileDefaults();

 private:
  bool fovRaisedTraced_ = false;
};
