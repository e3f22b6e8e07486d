// Posing a 30-bone mesh at a time of its animation, as every drawn frame of
// an animated figure does (aim: under 10 us a pose). Every bone has its own
// track of 24 keys turning and moving it; the time walks through the
// animation so that every pose blends two different keys.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/animation/animationdata.h"
#include "engine/animation/keyframeanimation.h"
#include "engine/meshes/mesh.h"

namespace {

constexpr int kBones = 30;
constexpr int kFrames = 24;
constexpr float kDuration = 2.0f;

std::shared_ptr<AnimationData> Dance() {
  auto data = std::make_shared<AnimationData>();
  data->SetName("DANCE");
  data->duration = kDuration;
  data->frameCount = kFrames;
  data->tracks.resize(kBones);
  for (int b = 0; b < kBones; ++b)
    for (int k = 0; k < kFrames; ++k) {
      AnimationKey key;
      key.time = kDuration * static_cast<float>(k) / kFrames;
      key.position = {0.01f * static_cast<float>(b), 0.02f * static_cast<float>(k), 0.0f};
      const float half = 0.05f * static_cast<float>(k + b);
      key.rotation = {std::sin(half) * 0.6f, std::sin(half) * 0.8f, 0.0f, std::cos(half)};
      data->tracks[static_cast<std::size_t>(b)].keys.push_back(key);
    }
  return data;
}

void BM_SetAnimationTime30Bones(benchmark::State& state) {
  Mesh mesh;
  mesh.box[3] = {-1.0f, -1.0f, -1.0f};
  mesh.box[5] = {1.0f, 1.0f, 1.0f};
  for (int b = 0; b < kBones; ++b) {
    AnimationBone bone;
    bone.trackIndex = static_cast<std::uint8_t>(b);
    bone.matrixA.m.m[3][1] = 0.1f * static_cast<float>(b);
    bone.matrixB.m.m[3][2] = -0.05f * static_cast<float>(b);
    mesh.bones.push_back(bone);
  }
  KeyframeAnimation* player = CreateKeyframeAnimation(mesh, Dance());
  float t = 0.0f;
  for (auto _ : state) {
    SetAnimationTime(player, t);
    t += 0.013f;
    if (t > kDuration) t -= kDuration;
    benchmark::DoNotOptimize(mesh.animatedBox);
  }
}
BENCHMARK(BM_SetAnimationTime30Bones);

}  // namespace
