/*
 * Plays keyframe animations by posing a player's working bones and then moving the mesh's vertices
 * with them. Play and stop only change flags and the timer; the per-frame update acts on the
 * flags, turns timer time into animation time and poses. Posing sets a local pose for each bone
 * with a track, composes the poses down the parent links, and then marks the player and the mesh's
 * instance as changed. Players of one mesh write to the same mesh, and the pose stamp tells which
 * of them did so last.
 */
#include "engine/animation/keyframeanimation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/animation/animationdata.h"
#include "engine/instances/instance.h"
#include "engine/meshes/mesh.h"

namespace {

constexpr float kFarBound = 999999995904.0f;
// Animation time runs at half the timer's rate.
constexpr double kTimeRate = 0.5;
// The timer counts performance-counter ticks.
constexpr std::int32_t kPerformanceCounter = 1;

bool Playable(const KeyframeAnimation& player) {
  return player.data != nullptr && player.mesh != nullptr && player.data->duration > 0.0f &&
         player.data->frameCount > 0;
}

// The bone's track, when it has one with keys.
const AnimationTrack* TrackOf(const AnimationData& data, const AnimationBone& bone) {
  if (bone.trackIndex == AnimationBone::kNoTrack || bone.trackIndex >= data.tracks.size()) return nullptr;
  const AnimationTrack& track = data.tracks[bone.trackIndex];
  return track.keys.empty() ? nullptr : &track;
}

// Needs a track with at least one key, which TrackOf sees to. A track with 3 keys asked for key 5
// gives key 2.
const AnimationKey& KeyAt(const AnimationTrack& track, std::int32_t n) {
  const auto last = static_cast<std::int32_t>(track.keys.size()) - 1;
  return track.keys[static_cast<std::size_t>(std::clamp(n, 0, last))];
}

// The key transform: the rotation with the position as translation.
Matrix4 KeyMatrix(const KeyQuaternion& rotation, const Vector3& position) {
  float rows[3][4];
  rotation.ToMatrix(rows);
  Matrix4 k = Matrix4::Identity();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) k.m[r][c] = rows[r][c];
  k.m[3][0] = position.x;
  k.m[3][1] = position.y;
  k.m[3][2] = position.z;
  return k;
}

// The bone's own pose; until its parent's is applied, also its pose.
void SetLocalPose(AnimationBone& bone, const Matrix4& pose) {
  bone.localPose.m = pose;
  bone.localPose.flags &= ~EngineMatrix::kIdentity;
  bone.pose = bone.localPose;
}

// The pose of every bone with a parent (an earlier bone, already composed):
// its local pose carried by the parent's pose, whether its own track moved
// it or not. Bones without a parent keep the pose they have.
void ComposePoses(std::vector<AnimationBone>& bones) {
  for (std::size_t i = 0; i < bones.size(); ++i) {
    AnimationBone& bone = bones[i];
    // One forward pass is enough because a parent lies before its child and is already final. A
    // link to the bone itself or to a later one is ignored.
    if (bone.parent < 0 || static_cast<std::size_t>(bone.parent) >= i) continue;
    Matrix4::Multiply(bone.localPose.m, bones[static_cast<std::size_t>(bone.parent)].pose.m, bone.pose.m);
    bone.pose.flags &= ~EngineMatrix::kIdentity;
  }
}

void MarkPosed(KeyframeAnimation& player) {
  PoseMeshVertices(player);
  player.flags |= KeyframeAnimation::kPoseChanged;
  static std::uint64_t poses = 0;
  player.poseStamp = ++poses;
  if (player.mesh->instance != nullptr) player.mesh->instance->flags |= Instance::kMatrixDirty;
}

// The mesh's animated box: its box's minimum and maximum corners carried by
// every bone pose.
void GrowAnimatedBox(KeyframeAnimation& player) {
  Mesh& mesh = *player.mesh;
  Vector3 low{kFarBound, kFarBound, kFarBound};
  Vector3 high{-kFarBound, -kFarBound, -kFarBound};
  for (const AnimationBone& bone : player.bones) {
    for (const Vector3& corner : {mesh.box[3], mesh.box[5]}) {
      Vector3 p;
      Matrix4::TransformPoint(corner, p, bone.pose.m);
      low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
  }
  // Without bones the loop leaves low above high, so the mesh's own box is taken.
  if (player.bones.empty()) {
    low = mesh.box[3];
    high = mesh.box[5];
  }
  // Same corner order as the mesh's box: index 3 is the minimum and index 5 the maximum.
  const Vector3 corners[8] = {{high.x, low.y, low.z},  {high.x, low.y, high.z}, {low.x, low.y, high.z},
                              {low.x, low.y, low.z},   {high.x, high.y, low.z}, {high.x, high.y, high.z},
                              {low.x, high.y, high.z}, {low.x, high.y, low.z}};
  std::copy(std::begin(corners), std::end(corners), mesh.animatedBox);
  mesh.animatedCentre = (low + high) * 0.5f;
  mesh.radius = std::max((high - mesh.animatedCentre).Length(), (low - mesh.animatedCentre).Length());
}

}  // namespace

KeyframeAnimation* CreateKeyframeAnimation(Mesh& mesh, std::shared_ptr<const AnimationData> data) {
  if (data == nullptr) return nullptr;
  auto player = std::make_unique<KeyframeAnimation>();
  player->timer = CreateEngineTimer(kPerformanceCounter);
  player->timer->Start(false);
  player->bones = mesh.bones;
  player->data = std::move(data);
  // All players of a mesh with bones move it from the same rest form,
  // whichever posed it last.
  if (!mesh.bones.empty()) {
    // With players present the mesh's vertices may already be moved, so the first player's kept
    // copy is used instead.
    if (mesh.animations != nullptr && !mesh.animations->empty())
      player->restVertices = mesh.animations->front()->restVertices;
    else
      KeepRestVertices(mesh, player->restVertices);
  }
  player->mesh = &mesh;
  if (mesh.animations == nullptr) {
    // Until a player poses it, the animated box is the mesh's own.
    std::copy(std::begin(mesh.box), std::end(mesh.box), mesh.animatedBox);
    mesh.animatedCentre = mesh.centre;
    mesh.animations = std::make_shared<KeyframePlayers>();
  }
  mesh.animations->push_back(std::move(player));
  return mesh.animations->back().get();
}

void SetAnimationTime(KeyframeAnimation* player, float t) {
  if (player == nullptr || !Playable(*player)) return;
  const AnimationData& data = *player->data;
  // Negative and undefined times pose the first key.
  t = t >= 0.0f ? std::min(t, data.duration) : 0.0f;
  // Frames are spread evenly over the duration: with 2 s, 4 frames and t = 0.6, 0.6 / 2 * 4 = 1.2
  // gives frame 1 and next 2. At t = 2 the result 4 is brought back to 3, and next is 3 too.
  std::int32_t frame = static_cast<std::int32_t>(t / data.duration * static_cast<float>(data.frameCount));
  std::int32_t next = frame + 1;
  if (frame >= data.frameCount - 1) {
    frame = std::min(frame, data.frameCount - 1);
    next = frame;
  }
  const std::vector<AnimationBone>& bind = player->mesh->bones;
  for (std::size_t i = 0; i < player->bones.size() && i < bind.size(); ++i) {
    AnimationBone& bone = player->bones[i];
    const AnimationTrack* track = TrackOf(data, bone);
    if (track == nullptr) continue;
    const AnimationKey& p = KeyAt(*track, frame);
    const AnimationKey& m = KeyAt(*track, next);
    // The share between the two keys comes from their own times: keys at 0.5 and 1.0 give 0.2 for
    // t = 0.6. Equal times, as when both are the last key, take the earlier key instead of
    // dividing by zero.
    const float f = m.time != p.time ? (t - p.time) / (m.time - p.time) : 0.0f;
    KeyQuaternion rotation;
    KeyQuaternion::Slerp(rotation, p.rotation, m.rotation, f);
    Vector3 position;
    Vector3::Lerp(p.position, m.position, position, f);
    Matrix4 ak;
    Matrix4 pose;
    // A and B come from the mesh's bind bones, which are only read here, so errors do not add up
    // from frame to frame.
    Matrix4::Multiply(bind[i].matrixA.m, KeyMatrix(rotation, position), ak);
    Matrix4::Multiply(ak, bind[i].matrixB.m, pose);
    SetLocalPose(bone, pose);
  }
  ComposePoses(player->bones);
  GrowAnimatedBox(*player);
  player->frame = frame;
  player->time = t;
  MarkPosed(*player);
}

// Unlike SetAnimationTime this uses the key's matrix alone as the local pose, without matrices A
// and B, and leaves the animated box and the player's time as they were.
void SetAnimationFrame(KeyframeAnimation& player, std::int32_t n) {
  if (!Playable(player)) return;
  const AnimationData& data = *player.data;
  player.frame = std::clamp(n, 0, data.frameCount - 1);
  for (AnimationBone& bone : player.bones) {
    const AnimationTrack* track = TrackOf(data, bone);
    if (track == nullptr) continue;
    const AnimationKey& key = KeyAt(*track, player.frame);
    SetLocalPose(bone, KeyMatrix(key.rotation, key.position));
  }
  ComposePoses(player.bones);
  MarkPosed(player);
}

// Only asks for a run: the next UpdateAnimation starts the timer and sets kPlaying.
void PlayAnimation(KeyframeAnimation& player) {
  player.flags &= ~(KeyframeAnimation::kStopped | KeyframeAnimation::kSuspended);
  player.flags |= KeyframeAnimation::kStartRequested;
  if (player.timer != nullptr) player.timer->Pause();
}

void StopAnimation(KeyframeAnimation& player) {
  player.flags &= ~(KeyframeAnimation::kStartRequested | KeyframeAnimation::kSuspended | KeyframeAnimation::kPlaying |
                    KeyframeAnimation::kPoseChanged);
  player.flags |= KeyframeAnimation::kStopped;
  if (player.timer != nullptr) player.timer->Resume();
}

void StopAnimationIfAny(KeyframeAnimation* player) {
  if (player != nullptr) StopAnimation(*player);
}

// Leaves the player stopped at key 0, so a caller that wants to loop must call PlayAnimation
// afterwards. Stopping comes first because it clears kPoseChanged, which posing key 0 sets again.
void RewindAnimation(KeyframeAnimation& player) {
  StopAnimation(player);
  SetAnimationFrame(player, 0);
  if (player.timer != nullptr) {
    player.timer->Resume();
    player.timer->Start(true);
  }
  player.time = 0.0f;
}

void UpdateAnimation(KeyframeAnimation& player, Mesh& /*mesh*/) {
  if (player.data == nullptr) return;
  if ((player.flags & KeyframeAnimation::kStartRequested) != 0) {
    player.flags &= ~KeyframeAnimation::kStartRequested;
    player.flags |= KeyframeAnimation::kPlaying;
    player.frame = 0;
    if (player.timer != nullptr) player.timer->Start(true);
  }
  if ((player.flags & KeyframeAnimation::kPlaying) == 0) return;
  // A timer reading of 3 gives an animation time of 1.5.
  float time = player.timer != nullptr ? static_cast<float>(player.timer->Elapsed() * kTimeRate) : 0.0f;
  // At the end both branches clear kPlaying, and the pose set below is still the one at full
  // duration. When looping, the rewind poses key 0 only in passing; the new request restarts the
  // timer on the next update.
  if (time >= player.data->duration) {
    time = player.data->duration;
    if ((player.flags & KeyframeAnimation::kHoldAtEnd) != 0) {
      StopAnimation(player);
    } else {
      RewindAnimation(player);
      PlayAnimation(player);
    }
  }
  player.time = time;
  SetAnimationTime(&player, time);
}

void UpdateMeshAnimations(Mesh& mesh) {
  if (mesh.animations == nullptr) return;
  for (const auto& player : *mesh.animations)
    if (player->data != nullptr) UpdateAnimation(*player, mesh);
}

// Stamps come from one rising count, so two players that have posed cannot tie.
const KeyframeAnimation* LastPosedPlayer(const Mesh& mesh) {
  const KeyframeAnimation* last = nullptr;
  if (mesh.animations != nullptr)
    for (const auto& player : *mesh.animations)
      if (player->poseStamp > 0 && (last == nullptr || player->poseStamp > last->poseStamp)) last = player.get();
  return last;
}

// Case counts. Stored names have at most 19 characters, so a longer name finds nothing, even if
// its first 19 match.
KeyframeAnimation* FindAnimation(const Mesh& mesh, const char* name) {
  if (mesh.animations == nullptr || name == nullptr) return nullptr;
  for (const auto& player : *mesh.animations)
    if (player->data != nullptr && std::strncmp(player->data->name, name, AnimationData::kNameSize) == 0)
      return player.get();
  return nullptr;
}
