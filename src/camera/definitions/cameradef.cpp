/*
 * Keeps the placement, optics and sound that the camera kinds share, while the kinds bring their
 * own reading, writing and extra copying through the virtual calls. The field of view is held
 * twice: baseFov is the resting one and fov the zoomed one, so ResetZoom has something to go back
 * to. Zoom limits the stored value by refusing a change, ViewFov limits only what it hands out.
 * The sound handle belongs to one object: CreateSample fills it and the destructor gives it back.
 */
#include "camera/definitions/cameradef.h"

#include <optional>

#include "app/services/audio.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/files/filenames.h"

namespace {

constexpr float kMaxZoomedHorizontal = 170.0f;
constexpr float kMinZoomedVertical = 3.0f;

void Put(float value, float* out) {
  if (out != nullptr) *out = value;
}

}  // namespace

CameraDef::~CameraDef() {
  // A handle of 0 means that no sound was made, so the sound service is not asked for at all.
  if (sample != 0) Linked<SoundService>().DestroySample(sample);
}

void CameraDef::SaveState(CameraState& state) const {
  state.kind = kind;
  // A size of 0 tells that no values follow; state.values keeps whatever the caller had in it.
  state.size = 0;
}

void CameraDef::GetBaseFov(float* horizontal, float* vertical) const {
  Put(baseFov[0], horizontal);
  Put(baseFov[1], vertical);
}

void CameraDef::GetFov(float* horizontal, float* vertical) const {
  Put(fov[0], horizontal);
  Put(fov[1], vertical);
}

void CameraDef::GetClipPlanes(float* nearClip, float* farClip) const {
  Put(clipPlanes[0], nearClip);
  Put(clipPlanes[1], farClip);
}

void CameraDef::GetSize(float* width, float* height) const {
  Put(size[0], width);
  Put(size[1], height);
}

void CameraDef::GetCenter(float* x, float* y) const {
  Put(center[0], x);
  Put(center[1], y);
}

void CameraDef::GetColor(std::int32_t* r, std::int32_t* g, std::int32_t* b) const {
  if (r != nullptr) *r = color[0];
  if (g != nullptr) *g = color[1];
  if (b != nullptr) *b = color[2];
}

void CameraDef::SetClipPlanes(float nearClip, float farClip) {
  clipPlanes[0] = nearClip;
  clipPlanes[1] = farClip;
}

void CameraDef::Zoom(float amount, float dt) {
  const float k = 1.0f - amount * dt;
  const float horizontal = k * fov[0];
  const float vertical = k * fov[1];
  // Both angles change together or not at all, which keeps their proportion. With amount 0.5 and
  // dt 0.1, k is 0.95 and 60 by 45 becomes 57 by 42.75; at 3.1 degrees vertical the same step
  // would give 2.945 and is refused. A field of view of 0 stays 0, since it cannot pass the lower
  // bound.
  if (horizontal <= kMaxZoomedHorizontal && vertical > kMinZoomedVertical) {
    fov[0] = horizontal;
    fov[1] = vertical;
  }
}

void CameraDef::ResetZoom() {
  fov[0] = baseFov[0];
  fov[1] = baseFov[1];
}

// No projection takes a field of view of 0, which a camera read without
// "Fov" has; the view gets the narrowest one instead, the camera keeps its own.
void CameraDef::ViewFov(float* horizontal, float* vertical) {
  // Written as a negated >= so that a NaN also counts as too narrow. Each axis is raised by itself
  // below: 0 by 45 is handed out as 1 by 45.
  const bool raised = !(fov[0] >= kMinViewFovDegrees) || !(fov[1] >= kMinViewFovDegrees);
  if (raised && !fovRaisedTraced_) {
    fovRaisedTraced_ = true;
    TRACE(1, "Camera %s: field of view %.3f by %.3f degrees shown as at least %.1f", name.c_str(), fov[0], fov[1],
          kMinViewFovDegrees);
  }
  Put(fov[0] >= kMinViewFovDegrees ? fov[0] : kMinViewFovDegrees, horizontal);
  Put(fov[1] >= kMinViewFovDegrees ? fov[1] : kMinViewFovDegrees, vertical);
}

void CameraDef::CopyFrom(const CameraDef& other) {
  if (&other == this) return;
  name = other.name;
  position = other.position;
  orientation = other.orientation;
  for (int i = 0; i < 2; ++i) {
    baseFov[i] = other.baseFov[i];
    fov[i] = other.fov[i];
    clipPlanes[i] = other.clipPlanes[i];
    size[i] = other.size[i];
    center[i] = other.center[i];
  }
  lodMultiplier = other.lodMultiplier;
  mipmapLodBias = other.mipmapLodBias;
  clear = other.clear;
  for (int i = 0; i < 3; ++i) color[i] = other.color[i];
  flags1 = other.flags1;
  flags2 = other.flags2;
  listenerVolume = other.listenerVolume;
  rainVolume = other.rainVolume;
  soundName = other.soundName;
  soundVolume = other.soundVolume;
  looping = other.looping;
  soundFlags = other.soundFlags;
  // Comes last, after the common fields. The sample handle is left out because two cameras holding
  // it would both destroy it; kind also stays the destination's own.
  CopyKindFrom(other);
}

void CameraDef::CreateSample() {
  if (soundName.empty() || sample != 0) return;
  SoundService& sound = Linked<SoundService>();
  const std::optional<std::string> path = JoinFileNameInside(sound.SoundFolder(), soundName);
  if (!path) {
    TRACE(1, "Camera %s: sound \"%s\" lies outside the sound folder, not played", name.c_str(), soundName.c_str());
    // The handle stays 0, so a later call tries again.
    return;
  }
  sample = sound.CreateInstance(path->c_str(), looping != 0, soundFlags);
}

void CameraDef::SetFileDefaults() {
  // These differ from the member initialisers: a new object has 60 by 45 degrees and clip planes
  // 0.5 and 500, a block without those keys ends with zeros. The name, kind, sound name and handle
  // are not reset here.
  position = {};
  orientation = {};
  baseFov[0] = baseFov[1] = 0.0f;
  fov[0] = fov[1] = 0.0f;
  clear = 1;
  color[0] = color[1] = color[2] = 0;
  clipPlanes[0] = clipPlanes[1] = 0.0f;
  lodMultiplier = 1.0f;
  size[0] = size[1] = 0.0f;
  center[0] = center[1] = 0.0f;
  mipmapLodBias = 0.0f;
  flags1 = 0;
  flags2 = 0;
  soundVolume = 1.0f;
  looping = 1;
  soundFlags = 15;
  listenerVolume = 1.0f;
  rainVolume = 1.0f;
}
