/*
 * Loads a mesh into the scene and plays keyframe animation on its child objects from a single time
 * value. Load must come first, because AddChannel sizes its handles by the children that Load
 * collected. SetChannelWindow then gives a channel its stretch of time, and Evaluate turns a time
 * into a frame for one channel per call. The object owns its instance, which Reset destroys.
 */
#include "racecontrol/pitarea/animatedobject.h"

#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/text/lasterror.h"
#include "racecontrol/pitarea/pitareadetail.h"

int AnimatedObject::Load(const char* instanceName, const char* meshFile, SceneInstance* parent, bool forceShadow) {
  // Leaves instance null and targets empty. The pose and visibility methods test for that, so
  // callers can go on as usual.
  if (PitcrewDetail() < detailLevel) return 0;
  SceneEngineService& engine = Linked<SceneEngineService>();
  instance = engine.CreateInstance(instanceName, meshFile, parent, 0);
  if (instance == nullptr) {
    TRACE(1, "VORN error loading pitcrew mesh %s: %s", meshFile, lastError.errorText);
    return -1;
  }
  targets.clear();
  for (std::int32_t n = 0; n < engine.ChildCount(instance); ++n) targets.push_back(engine.Child(instance, n));
  if (!targets.empty() && (forceShadow || PitcrewDetail() > 1))
    engine.AttachShadowCaster(targets.front(), parent != nullptr ? parent : instance);
  name = instanceName != nullptr ? instanceName : "";
  return 0;
}

void AnimatedObject::AddChannel(const char* /*channelName*/, const char* animationFile) {
  SceneEngineService& engine = Linked<SceneEngineService>();
  AnimationChannel channel;
  channel.handles.assign(targets.size(), nullptr);
  for (std::size_t n = 1; n < targets.size(); ++n) {
    channel.handles[n] = engine.LoadAnimation(targets[n], animationFile);
    if (channel.handles[n] != nullptr && engine.AnimationDuration(channel.handles[n]) > channel.toFrame)
      channel.toFrame = engine.AnimationDuration(channel.handles[n]);
  }
  channels.push_back(std::move(channel));
}

void AnimatedObject::SetChannelWindow(std::int32_t channel, float start, float end) {
  if (channel < 0 || static_cast<std::size_t>(channel) >= channels.size()) return;
  AnimationChannel& window = channels[static_cast<std::size_t>(channel)];
  window.start = start;
  window.end = end;
  // An empty or reversed window gets 0, which avoids a division by zero.
  window.inverseLength = end > start ? 1.0f / (end - start) : 0.0f;
}

void AnimatedObject::Evaluate(float t) {
  // The same time again is skipped, so a changed window shows only once t changes.
  if (channels.empty() || t == channelTime) return;
  channelTime = t;
  for (const AnimationChannel& channel : channels) {
    // The first channel whose window has not ended decides, so channels must be added in order of
    // time. Between two windows the later channel's first frame is held.
    if (t <= channel.start) {
      SetFrames(channel, channel.fromFrame);
      return;
    }
    if (t <= channel.end) {
      // For a window of 10 to 20 and frames 0 to 50, t = 14 gives 4 * 0.1 * 50 = frame 20.
      SetFrames(channel, channel.fromFrame + (t - channel.start) * channel.inverseLength *
                                                 (channel.toFrame - channel.fromFrame));
      return;
    }
  }
  // Past the last window the final frame is held.
  SetFrames(channels.back(), channels.back().toFrame);
}

void AnimatedObject::SetFrames(const AnimationChannel& channel, float frame) {
  SceneEngineService& engine = Linked<SceneEngineService>();
  for (SceneAnimation* handle : channel.handles) {
    if (handle != nullptr) engine.SetAnimationTime(handle, frame);
  }
}

void AnimatedObject::SetPose(const Vector3& newPosition, const Vector3& newOrientation) {
  position = newPosition;
  orientation = newOrientation;
  ApplyPose();
}

void AnimatedObject::ApplyPose() {
  if (instance != nullptr) Linked<SceneEngineService>().SetInstancePose(instance, position, orientation);
}

void AnimatedObject::Show(bool show) {
  visible = show;
  if (instance != nullptr) Linked<SceneEngineService>().ShowInstance(instance, show);
}

void AnimatedObject::Reset() {
  detailLevel = 0;
  visible = true;
  // Differs from time 0, so an Evaluate(0) after this is not skipped as a repeat.
  channelTime = -1.0f;
  position = {};
  orientation = {};
  // The null test lets Reset run more than once, as the destructor calls it again.
  if (instance != nullptr) Linked<SceneEngineService>().DestroyInstance(instance);
  instance = nullptr;
  targets.clear();
  channels.clear();
}
