#pragma once
// AnimatedObject: one scene instance made at run time (a grid figure, a
// track worker) with keyframe channels over its child objects. A channel
// maps a window of time onto a stretch of its animations; Evaluate walks
// the channels in order. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "app/services/scene.h"
#include "foundation/math/vector3.h"

struct AnimationChannel {
  static constexpr std::int32_t kNoTask = 24;
  float start = 0.0f;
  float end = 0.0f;
  float inverseLength = 0.0f;  // 1 / (end - start), 0 when end <= start
  float fromFrame = 0.0f;
  float toFrame = 0.0f;
  // One per child object; the first stays empty.
  std::vector<SceneAnimation*> handles;
  std::int32_t task = kNoTask;
};

class AnimatedObject {
 public:
  AnimatedObject() = default;
  ~AnimatedObject() { Reset(); }
  AnimatedObject(const AnimatedObject&) = delete;
  AnimatedObject& operator=(const AnimatedObject&) = delete;

  // Makes the instance, unless the player's "Pitcrew Detail" is below the
  // object's detail level (then 0 with nothing loaded). -1 when the mesh
  // does not load (traced), else 0.
  int Load(const char* instanceName, const char* meshFile, SceneInstance* parent, bool forceShadow);
  // A channel over the animation file: each child object but the first takes
  // its own track of the file, and the channel runs up to the longest of them.
  void AddChannel(const char* channelName, const char* animationFile);
  void SetChannelWindow(std::int32_t channel, float start, float end);
  void Evaluate(float t);
  void SetPose(const Vector3& newPosition, const Vector3& newOrientation);
  void ApplyPose();
  // Shows or hides the instance (when there is one) and notes it.
  void Show(bool show);
  // Back to an empty object; the instance goes with it.
  void Reset();

  std::int16_t detailLevel = 0;
  bool visible = true;
  std::string name;
  float channelTime = -1.0f;
  Vector3 position;
  Vector3 orientation;
  SceneInstance* instance = nullptr;
  std::vector<SceneInstance*> targets;
  std::vector<AnimationChannel> channels;

 private:
  void SetFrames(const AnimationChannel& channel, float frame);
};
