#pragma once
// A scene's eight draw buckets for the view being drawn: emptied before the
// view's cull, filled by it, then sorted and handed to the device's bins.
#include "foundation/engine/scenerecords.h"

struct Mesh;

// Empties every bucket; the device's bucket arrays grow to the scene's
// counts first.
void EmptySceneBuckets(Scene& scene);
// The least squared distance from the eye to a corner of the mesh's box
// (world box for a moveable instance's mesh, its own for a static one).
float MeshDistanceKey(const Mesh& mesh, const Vector3& eye);
// Puts the mesh into the bucket it was counted in, keyed from the eye; a mesh
// without a bucket is left out.
void AddMeshToBucket(Scene& scene, Mesh& mesh, const Vector3& eye);
// Sorts each bucket by its order and files the sections of every mesh whose
// device buffers are ready into the device's bins, bucket 0 first, then
// steps the sections' texture animations.
void FlushSceneBuckets(Scene& scene);
