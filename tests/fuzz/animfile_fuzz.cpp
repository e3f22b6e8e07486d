// Animation files come with mods: reading one must never crash, overrun,
// hang or leak, and what it accepts must play without reading outside its
// keys, at any time.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation/animationdata.h"
#include "engine/animation/animfile.h"
#include "engine/animation/keyframeanimation.h"
#include "engine/meshes/mesh.h"
#include "fuzzseeds.h"

namespace {

// Builds a well-formed file in memory. Key times are spread as 1.5 * k / frames, so the last key
// falls before the duration: with 8 frames it is at 1.3125.
std::vector<std::uint8_t> SeedFile(std::int32_t frames, std::int32_t tracks) {
  AnimationData data;
  data.SetName("SEED");
  data.duration = 1.5f;
  data.frameCount = frames;
  data.tracks.resize(static_cast<std::size_t>(tracks));
  for (std::int32_t t = 0; t < tracks; ++t)
    for (std::int32_t k = 0; k < frames; ++k) {
      AnimationKey key;
      key.time = 1.5f * static_cast<float>(k) / static_cast<float>(frames);
      key.position = {static_cast<float>(t), static_cast<float>(k), 0.0f};
      // A turn about y; the squares of sine and cosine add up to 1, so the quaternion has unit
      // length.
      key.rotation = {0.0f, std::sin(0.2f * static_cast<float>(k)), 0.0f, std::cos(0.2f * static_cast<float>(k))};
      data.tracks[static_cast<std::size_t>(t)].keys.push_back(key);
    }
  return WriteAnimationFile({&data});
}

}  // namespace

// libFuzzer calls this once before the first input. Valid seeds let mutation start from files the
// reader accepts.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const std::string corpus = FuzzCorpusFolder(*argc, *argv);
  WriteFuzzSeed(corpus, "seed-wave.anm", SeedFile(8, 3));
  // With a single key there is no second one to blend towards.
  WriteFuzzSeed(corpus, "seed-hold.anm", SeedFile(1, 1));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::shared_ptr<AnimationData>> animations;
  std::string fault;
  // Refusing an input is a normal outcome; only accepted files go on to be played.
  if (!ReadAnimationFile(data, size, animations, fault)) return 0;
  // Bones on every track the file may name, and one past them.
  Mesh mesh;
  mesh.box[3] = {-1.0f, -1.0f, -1.0f};
  mesh.box[5] = {1.0f, 1.0f, 1.0f};
  for (int track : {0, 1, 2, 7, 254, 255}) {
    AnimationBone bone;
    bone.trackIndex = static_cast<std::uint8_t>(track);
    mesh.bones.push_back(bone);
  }
  for (const auto& animation : animations) {
    KeyframeAnimation* player = CreateKeyframeAnimation(mesh, animation);
    // Covers times before the start, just short of the end, exactly at the end and far past it.
    for (float t : {-1.0f, 0.0f, 0.37f, animation->duration * 0.999f, animation->duration, 1e30f})
      SetAnimationTime(player, t);
    // Frame numbers on both sides of the valid range 0 to frameCount - 1.
    for (std::int32_t n : {-1, 0, animation->frameCount - 1, animation->frameCount, 1 << 30})
      SetAnimationFrame(*player, n);
  }
  return 0;
}
