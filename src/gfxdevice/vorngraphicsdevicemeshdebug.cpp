// Debug drawing of a mesh section: vertex normals with their tangent
// frames, collision segments, the mesh's skeleton and the instance's
// bounding box, as lines.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gfxdevice/renderstates.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// Builds line lists on the CPU for the drawings that debugFlags asks for and passes them to
// DrawWorldSegments and DrawBox. Normals and collision segments stay in instance space and are
// placed by the world transform, while the skeleton is multiplied into world space here and the
// bounding box is drawn with its corners as given. The instance-space lists have to come first,
// because DrawBox and the skeleton replace the transforms they rely on. At the end the section's
// own material flags and shader are set again.
constexpr std::uint32_t kNormalColour = 0x00A0A0A0;
constexpr std::uint32_t kTangentColour = 0x00FF0000;
constexpr std::uint32_t kBinormalColour = 0x0000FF00;
constexpr std::uint32_t kCollisionColour = 0x00303030;
constexpr std::uint32_t kBoneColour = 0xFFFFFF00;
constexpr std::uint32_t kBoneAxisColours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
constexpr std::uint32_t kBoneLinkColour = 0xFFFF8000;
constexpr float kBoneHalfSize = 0.01f;
constexpr float kBoneAxisLength = 0.02f;
constexpr std::uint32_t kCompareLessEqual = 4;
constexpr std::uint32_t kCompareLess = 2;

Vector3 ReadVector(const std::uint8_t* bytes) {
  // Copying through memcpy avoids assuming that the vertex bytes are aligned for floats.
  float v[3];
  std::memcpy(v, bytes, sizeof v);
  return Vector3{v[0], v[1], v[2]};
}

// The direction is scaled as given and not normalised. From (1, 0, 0) along (0, 2, 0) with length
// 0.5 the line ends at (1, 1, 0); with length 1 and the difference of two points it ends exactly
// on the second.
LineSegment Along(const Vector3& start, const Vector3& direction, float length, std::uint32_t colour) {
  return LineSegment{{start.x, start.y, start.z},
                     {start.x + direction.x * length, start.y + direction.y * length, start.z + direction.z * length},
                     colour,
                     colour};
}

// Byte offsets of the tangent and binormal in a vertex layout; 0 when it
// has no tangent frame.
struct TangentFrame {
  std::int32_t tangent;
  std::int32_t binormal;
};
TangentFrame FrameOffsets(std::int32_t vertexSize) {
  // Only these two vertex sizes are known to carry a tangent frame. Zero can stand for none
  // because the position occupies offset 0.
  if (vertexSize == 88) return {32, 44};
  if (vertexSize == 128) return {40, 52};
  return {0, 0};
}

// A line along the normal of every vertex and, with a tangent frame, half
// as long along its tangent and binormal.
std::vector<LineSegment> NormalLines(const DeviceSection& section, float length) {
  std::vector<LineSegment> lines;
  const std::int32_t size = section.VertexSize();
  const TangentFrame frame = FrameOffsets(size);
  // The size is a divisor here, so it must not be zero.
  const std::size_t available = section.vertices.size() / static_cast<std::size_t>(size);
  // Takes the smaller of what the bytes hold and what the section claims, with a negative claim
  // counted as 0. For example, 880 bytes of 88-byte vertices give 10, even if vertexCount says 12.
  const std::size_t count = std::min(available, static_cast<std::size_t>(std::max(section.vertexCount, 0)));
  for (std::size_t n = 0; n < count; ++n) {
    const std::uint8_t* vertex = section.vertices.data() + n * static_cast<std::size_t>(size);
    const Vector3 position = ReadVector(vertex);
    // The normal follows directly after the three position floats, at byte 12.
    lines.push_back(Along(position, ReadVector(vertex + 12), length, kNormalColour));
    if (frame.tangent == 0) continue;
    lines.push_back(Along(position, ReadVector(vertex + frame.tangent), length / 2.0f, kTangentColour));
    lines.push_back(Along(position, ReadVector(vertex + frame.binormal), length / 2.0f, kBinormalColour));
  }
  return lines;
}

// Rows 0 to 2 of a frame are its axes and row 3 is its origin, which is how the skeleton code
// reads them.
Vector3 Row(const Matrix4& m, int row) { return Vector3{m.m[row][0], m.m[row][1], m.m[row][2]}; }

// The bones' frames in world space.
std::vector<Matrix4> BoneFrames(const std::vector<MeshDebugSubject::Bone>& bones, const Matrix4& world) {
  std::vector<Matrix4> frames(bones.size());
  // The bone's frame comes first and the world matrix second, because with row vectors the left
  // matrix is applied first.
  for (std::size_t n = 0; n < bones.size(); ++n) Matrix4::Multiply(bones[n].frame, world, frames[n]);
  return frames;
}

// A bone's three axes from its origin, and the link from its parent's
// origin when it has a parent among the bones.
std::vector<LineSegment> SkeletonLines(const std::vector<MeshDebugSubject::Bone>& bones,
                                       const std::vector<Matrix4>& frames) {
  std::vector<LineSegment> lines;
  for (std::size_t n = 0; n < bones.size(); ++n) {
    const Vector3 origin = Row(frames[n], 3);
    for (int axis = 0; axis < 3; ++axis) {
      Vector3 direction = Row(frames[n], axis);
      // Normalising takes any scale out of the frame, so the axes are drawn at kBoneAxisLength
      // however large the instance is.
      direction.NormaliseSafe();
      lines.push_back(Along(origin, direction, kBoneAxisLength, kBoneAxisColours[axis]));
    }
    const std::int32_t parent = bones[n].parent;
    // A bone whose parent is negative, out of range or itself still gets its axes; only the link
    // is left out.
    if (parent < 0 || static_cast<std::size_t>(parent) >= bones.size() || static_cast<std::size_t>(parent) == n)
      continue;
    const Vector3 from = Row(frames[static_cast<std::size_t>(parent)], 3);
    lines.push_back(Along(from, origin - from, 1.0f, kBoneLinkColour));
  }
  return lines;
}

// The corners of a small cube round the point, in the order of a mesh's box.
void BoneBox(const Vector3& at, Vector3 (&corners)[8]) {
  const Vector3 low = at - Vector3{kBoneHalfSize, kBoneHalfSize, kBoneHalfSize};
  const Vector3 high = at + Vector3{kBoneHalfSize, kBoneHalfSize, kBoneHalfSize};
  // The four low-y corners come first and corner n + 4 lies straight above corner n, the order
  // DrawBox needs for its indices. For a point at (1, 2, 3), corner 0 is (1.01, 1.99, 2.99) and
  // corner 4 is (1.01, 2.01, 2.99).
  const Vector3 box[8] = {{high.x, low.y, low.z},  {high.x, low.y, high.z}, {low.x, low.y, high.z},
                          {low.x, low.y, low.z},   {high.x, high.y, low.z}, {high.x, high.y, high.z},
                          {low.x, high.y, high.z}, {low.x, high.y, low.z}};
  std::copy(std::begin(box), std::end(box), corners);
}

}  // namespace

void vornGraphicsDevice::DrawMeshDebug(const float* length, const MeshDebugSubject* subject, DeviceSection* section) {
  if (length == nullptr || subject == nullptr || section == nullptr || worldVertices == nullptr) return;
  if ((subject->debugFlags & MeshDebugSubject::kAnyDrawing) == 0) return;
  VertexProgram* program = nullptr;
  SetShaderPass(FindShader(kBuiltInShader), 0, &program, nullptr);
  stages[0].SetColorPreset(0);
  SetRenderFlags(RenderStateCache::kGouraud, 0, 0);
  // The world matrix counts only when the flag is set and the pointer is there; otherwise the
  // instance is drawn at identity.
  const bool ownMatrix =
      (subject->instanceFlags & MeshDebugSubject::kUsesWorldMatrix) != 0 && subject->worldMatrix != nullptr;
  const Matrix4 world = ownMatrix ? subject->worldMatrix->m : Matrix4::Identity();
  const auto placeInstance = [&] {
    SetFixedFunctionTransforms(world, CurrentView());
    EnableClipping();
    BindGeometryStreams(*worldVertices, program == nullptr || !program->HasCode());
  };
  // DrawWorldSegments binds nothing itself, so the transforms and the vertex stream must be in
  // place before the first list.
  placeInstance();
  if ((subject->debugFlags & MeshDebugSubject::kNormals) != 0) {
    const std::vector<LineSegment> lines = NormalLines(*section, *length);
    // The list mixes normal, tangent and binormal colours, so each segment's own colours are used.
    // An empty list is harmless, as a count of 0 draws nothing.
    DrawWorldSegments(lines.data(), kPerEndColours, static_cast<std::int32_t>(lines.size()));
  }
  if ((subject->debugFlags & MeshDebugSubject::kCollisionPoints) != 0) {
    std::vector<LineSegment> lines;
    for (const MeshDebugSubject::Segment& segment : subject->collisionSegments) {
      const Vector3 reach{segment.end.x - segment.start.x, segment.end.y - segment.start.y,
                          segment.end.z - segment.start.z};
      lines.push_back(Along(segment.start, reach, 1.0f, kCollisionColour));
    }
    DrawWorldSegments(lines.data(), kPerEndColours, static_cast<std::int32_t>(lines.size()));
  }
  const bool skeleton = (subject->debugFlags & MeshDebugSubject::kSkeleton) != 0 &&
                        (subject->instanceFlags & MeshDebugSubject::kAnimatedSkeleton) != 0;
  if (skeleton && !subject->bones.empty()) {
    // A small box at each bone, then the bones' axes and links; all in
    // world space.
    const std::vector<Matrix4> frames = BoneFrames(subject->bones, world);
    for (const Matrix4& frame : frames) {
      Vector3 corners[8];
      BoneBox(Row(frame, 3), corners);
      DrawBox(nullptr, corners, kBoneColour);
    }
    // The frames already include the world matrix, so the transform must be identity here or it
    // would be applied twice.
    SetFixedFunctionTransforms(Matrix4::Identity(), CurrentView());
    const std::vector<LineSegment> lines = SkeletonLines(subject->bones, frames);
    DrawWorldSegments(lines.data(), kPerEndColours, static_cast<std::int32_t>(lines.size()));
  }
  if ((subject->debugFlags & MeshDebugSubject::kBoundingBox) != 0) {
    // Less-or-equal lets box lines pass where they lie at the same depth as surfaces already
    // drawn.
    SetRenderState(renderstate::kZFunc, kCompareLessEqual);
    // The low 24 bits of the identity serve as the colour, so 0x12345678 draws as 0x345678 and
    // different instances can be told apart.
    DrawBox(nullptr, subject->boxCorners, subject->identity & 0xFFFFFF);
    // Sets plain less rather than a saved value, so that is the comparison in force afterwards,
    // whatever it was before.
    SetRenderState(renderstate::kZFunc, kCompareLess);
  }
  if (section->material != nullptr) SetMaterialRenderFlags(*section->material);
  if (section->shader != nullptr) SetShaderPass(section->shader, 0, nullptr, nullptr);
}
