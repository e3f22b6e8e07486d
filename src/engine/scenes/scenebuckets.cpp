/*
 * Sorts a scene's meshes by distance from the eye and hands their sections to the graphics device.
 * Each frame's round is empty, add, flush: flushing leaves the scene's entries in place, so
 * without emptying they would be filed again. Entries hold plain mesh pointers, so a mesh must
 * outlive its entry's last flush.
 */
#include "engine/scenes/scenebuckets.h"

#include <algorithm>
#include <vector>

#include "engine/instances/instance.h"
#include "engine/animation/keyframeanimation.h"
#include "engine/materials/textureanimation.h"
#include "engine/meshes/mesh.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// Start value for the minimum search; it also caps keys, at a distance of about 1,000,000 units.
constexpr float kNoDistance = 999999995904.0f;

}  // namespace

void EmptySceneBuckets(Scene& scene) {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  for (int b = 0; b < Scene::kBucketCount; ++b) {
    // Capacity only grows here, never shrinks.
    if (device.buckets[b].capacity < scene.bucketCounts[b]) device.SetBucketCapacity(b, scene.bucketCounts[b]);
    device.buckets[b].entries.clear();
    scene.buckets[b].entries.clear();
  }
}

float MeshDistanceKey(const Mesh& mesh, const Vector3& eye) {
  const bool moveable = mesh.instance != nullptr && (mesh.instance->flags & Instance::kMoveable) != 0;
  const Vector3* corners = moveable ? mesh.worldBox : mesh.box;
  float key = kNoDistance;
  // Squared lengths keep the order without a square root: nearest corners 3 and 5 units away give
  // keys 9 and 25.
  for (int c = 0; c < 8; ++c) key = std::min(key, (corners[c] - eye).LengthSquared());
  return key;
}

void AddMeshToBucket(Scene& scene, Mesh& mesh, const Vector3& eye) {
  // A mesh with an out-of-range bucket is silently left out.
  if (mesh.bucket < 0 || mesh.bucket >= Scene::kBucketCount) return;
  scene.buckets[mesh.bucket].entries.push_back({MeshDistanceKey(mesh, eye), &mesh});
}

void FlushSceneBuckets(Scene& scene) {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  for (SceneBucket& bucket : scene.buckets) {
    auto near = [](const SceneBucketEntry& a, const SceneBucketEntry& b) { return a.key < b.key; };
    auto far = [](const SceneBucketEntry& a, const SceneBucketEntry& b) { return a.key > b.key; };
    // Stable sorting keeps meshes with equal keys in the order they were added.
    if (bucket.ascending) {
      std::stable_sort(bucket.entries.begin(), bucket.entries.end(), near);
    } else {
      std::stable_sort(bucket.entries.begin(), bucket.entries.end(), far);
    }
    for (const SceneBucketEntry& entry : bucket.entries) {
      Mesh& mesh = *entry.mesh;
      UpdateMeshAnimations(mesh);
      // A mesh whose vertices changed since the device took them (colours,
      // texture coordinates) is given to it again.
      if ((mesh.flags & Mesh::kDeviceDataCurrent) == 0 && !mesh.sections.empty()) {
        std::vector<DeviceSection*> sections;
        for (MeshSection& section : mesh.sections) sections.push_back(&section);
        device.RefreshMeshVertices(sections, mesh.flags);
      }
      // Tests the flag again after the refresh: a mesh still not current is skipped in this flush.
      if ((mesh.flags & Mesh::kDeviceDataCurrent) == 0 || mesh.sections.empty()) continue;
      for (MeshSection& section : mesh.sections) {
        device.FileSection(section);
        AnimateSectionTextures(section);
      }
    }
  }
}
