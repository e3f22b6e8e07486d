#pragma once
// A mesh: the geometry of an instance, read from one mesh file. Its arrays are
// owned copies of the file's; where the file holds byte offsets the mesh holds
// indices (a face's section, for one).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/animation/animationbone.h"
#include "foundation/math/plane.h"
#include "foundation/math/vector3.h"
#include "gfxdevice/devicesection.h"

struct Instance;
struct Material;
struct Shader;
struct KeyframeAnimation;
// A mesh's keyframe players (null: the mesh has none).
using KeyframePlayers = std::vector<std::unique_ptr<KeyframeAnimation>>;
struct SceneShadow;
class FaceGrid;

// The device's part (buffers, counts, layout, primitive, material, shader,
// pass) is its base.
struct MeshSection : DeviceSection {
  // Section flag bits.
  static constexpr std::uint32_t kStreamBits = 0x37;
  static constexpr std::uint32_t kVertices88 = 0x8;
  static constexpr std::uint32_t kVertices64 = 0x40;
  static constexpr std::uint32_t kVertices128 = 0x80;
  static constexpr std::uint32_t kOpaquePass = 0x100;
  static constexpr std::uint32_t kZBias = 0x2000;
  static constexpr std::uint32_t kMoveable = 0x8000;
  static constexpr std::uint32_t kEmissive = 0x40000;
  static constexpr std::uint32_t kAnimatedStages = 0x80000;
  // Texture animation stopped (the first texture shows) or held (the
  // program sets the frame).
  static constexpr std::uint32_t kAnimationStopped = DeviceSection::kAnimationStopped;
  static constexpr std::uint32_t kAnimationHeld = 0x200000;
  static constexpr std::uint32_t kReflected = 0x400000;
  static constexpr std::uint32_t kShadowTexture = 0x800000;
  static constexpr std::uint32_t kVertexDataChanged = 0x4000000;
  static constexpr std::uint32_t kDeformable = 0x10000000;
  static constexpr std::uint32_t kTriangleList = 0x20000000;
  static constexpr std::uint32_t kMaterialBound = 0x40000000;

  // The system copies of the geometry (streams, vertices, indices) are the
  // device part's: it copies them into its buffers.
  // The file's material index until binding; then the global material.
  std::uint32_t materialIndex = 0;
  std::int32_t drawWords[3] = {};
  float drawFloat = 1.0f;
  float zBias = 0.0f;
  float drawFloats[4] = {};
  struct Mesh* mesh = nullptr;

  // Bytes per interleaved vertex by the layout flags: 128, 88 or 64.
  std::int32_t Stride() const;
  // The position of vertex n in the section's current form (the position
  // stream while still in stream form).
  Vector3 Position(std::int32_t n) const;
  // Address of vertex n's bytes (position first); null when out of range.
  std::uint8_t* VertexBytes(std::int32_t n);
  const std::uint8_t* VertexBytes(std::int32_t n) const;
};

struct MeshFace {
  std::uint16_t indices[3] = {};
  std::uint16_t axis = 0;
  std::int32_t section = 0;  // index into the mesh's sections
  std::int32_t plane = 0;    // index into the mesh's planes
  Vector3 centre;
  float radius = 0.0f;
};

struct Mesh {
  // Mesh flag bits.
  static constexpr std::uint32_t kReflectNoLod = 0x1;
  static constexpr std::uint32_t kNoZBuffer = 0x10;
  static constexpr std::uint32_t kTriangleList = 0x20;
  static constexpr std::uint32_t kWorldBoxValid = 0x40;
  static constexpr std::uint32_t kAnimated = 0x80;
  static constexpr std::uint32_t kTranslucent = 0x100;
  static constexpr std::uint32_t kShadowObject = 0x200;
  // Receives shadow maps (without a texture of its own: kShadowTexture).
  static constexpr std::uint32_t kShadowReceiver = 0x400;
  static constexpr std::uint32_t kDeviceDataCurrent = 0x800;
  static constexpr std::uint32_t kWorldCentreValid = 0x8000;
  static constexpr std::uint32_t kInside = 0x10000;
  static constexpr std::uint32_t kCutsPlane = 0x20000;
  static constexpr std::uint32_t kOutside = 0x40000;
  static constexpr std::uint32_t kOutOfRange = 0x80000;
  static constexpr std::uint32_t kViewTestBits = 0xF0000;
  static constexpr std::uint32_t kCollTarget = 0x100000;
  static constexpr std::uint32_t kSphereTarget = 0x200000;
  static constexpr std::uint32_t kHatTarget = 0x400000;
  static constexpr std::uint32_t kShadowTexture = 0x800000;
  static constexpr std::uint32_t kHidden = 0x1000000;
  static constexpr std::uint32_t kLit = 0x4000000;
  static constexpr std::uint32_t kReflect = 0x8000000;
  static constexpr std::uint32_t kPassSeven = 0x10000000;
  static constexpr std::uint32_t kDeformable = 0x20000000;
  static constexpr std::uint32_t kPassFour = 0x40000000;
  static constexpr std::uint32_t kFileBit31 = 0x80000000;
  static constexpr int kNameSize = 64;

  std::uint32_t flags = 0;
  float radius = 0.0f;
  Vector3 box[8];
  Vector3 worldBox[8];
  Vector3 centre;
  Vector3 worldCentre;
  float lodIn = 0.0f;
  float lodOut = 0.0f;
  std::int32_t planeCount = 6;
  // The world centre LOD distances are measured from (own, or the first mesh
  // of its LOD chain); null until the instance sets it.
  const Vector3* lodReference = nullptr;
  float pose[6] = {};
  Instance* instance = nullptr;
  std::shared_ptr<KeyframePlayers> animations;
  SceneShadow* shadow = nullptr;
  std::int32_t bucket = -1;  // the scene draw bucket it was counted in
  std::int32_t runtimeWord = 0;
  std::vector<MeshSection> sections;
  std::vector<MeshFace> faces;
  std::vector<Plane> planes;
  // The bind bones, in the mesh file's order.
  std::vector<AnimationBone> bones;
  char name[kNameSize] = {};
  Vector3 animatedBox[8];
  Vector3 animatedCentre;
  // The faces filed by place for collision tests, made on the first test
  // against the mesh while it stands still; dropped when its faces change.
  std::shared_ptr<const FaceGrid> faceGrid;
};
