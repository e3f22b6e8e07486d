#pragma once
// The keyframe player: plays one animation over one mesh's bones with its
// own timer. Its operations take the player first; the mesh's players live
// in Mesh::animations and go with the mesh.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/animation/animationbone.h"
#include "engine/animation/meshskinning.h"
#include "foundation/engine/enginetimer.h"

struct AnimationData;
struct Mesh;

struct KeyframeAnimation {
  static constexpr std::uint32_t kStartRequested = 0x100;
  static constexpr std::uint32_t kStopped = 0x200;
  static constexpr std::uint32_t kSuspended = 0x400;
  static constexpr std::uint32_t kPlaying = 0x800;
  static constexpr std::uint32_t kPoseChanged = 0x1000;
  static constexpr std::uint32_t kHoldAtEnd = 0x2000;

  std::uint32_t flags = 0;
  std::unique_ptr<EngineTimer> timer;
  std::int32_t frame = 0;
  float time = 0.0f;
  // The working bones, in the mesh's bone order.
  std::vector<AnimationBone> bones;
  // Shared with the scene that keeps the animation's data, so that a player
  // outliving its scene's list never reads freed keys.
  std::shared_ptr<const AnimationData> data;
  Mesh* mesh = nullptr;
  // The mesh's vertices as loaded, from which the bone poses move them.
  RestVertices restVertices;
  // Counts up over all players each time one poses its mesh: the mesh's
  // player with the highest count posed it last (0: never).
  std::uint64_t poseStamp = 0;
};

// A new player of the data for the mesh, appended to the mesh's players
// (made when it has none): its own timer (standing), a copy of the mesh's
// bones. Null for null data.
KeyframeAnimation* CreateKeyframeAnimation(Mesh& mesh, std::shared_ptr<const AnimationData> data);

// Poses the bones at animation time t (clamped to 0..duration), grows the
// mesh's animated box and marks its instance's matrix. Nothing for a null
// player or data with no length or no frames.
void SetAnimationTime(KeyframeAnimation* player, float t);
// Poses every bone with a track by key n alone (clamped to the keys).
void SetAnimationFrame(KeyframeAnimation& player, std::int32_t n);
void PlayAnimation(KeyframeAnimation& player);
void StopAnimation(KeyframeAnimation& player);
void StopAnimationIfAny(KeyframeAnimation* player);
void RewindAnimation(KeyframeAnimation& player);
// Once per drawn frame: starts a requested run, then, while playing, poses
// at half the timer's seconds, looping or holding at the end.
void UpdateAnimation(KeyframeAnimation& player, Mesh& mesh);
void UpdateMeshAnimations(Mesh& mesh);
// The mesh's player that posed it last; null when none has.
const KeyframeAnimation* LastPosedPlayer(const Mesh& mesh);
// The mesh's first player of the animation of exactly that name; null when
// none.
KeyframeAnimation* FindAnimation(const Mesh& mesh, const char* name);
