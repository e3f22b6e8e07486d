// Debug drawing of a mesh section: vertex normals with their tangent
// frames, collision segments and the instance's bounding box, as lines.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gfxdevice/renderstates.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

constexpr std::uint32_t kNormalColour = 0x00A0A0A0;
constexpr std::uint32_t kTangentColour = 0x00FF0000;
constexpr std::uint32_t kBinormalColour = 0x0000FF00;
constexpr std::uint32_t kCollisionColour = 0x00303030;
constexpr std::uint32_t kCompareLessEqual = 4;
constexpr std::uint32_t kCompareLess = 2;

Vector3 ReadVector(const std::uint8_t* bytes) {
  float v[3];
  std::memcpy(v, bytes, sizeof v);
  return Vector3{v[0], v[1], v[2]};
}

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
  const std::size_t available = section.vertices.size() / static_cast<std::size_t>(size);
  const std::size_t count = std::min(available, static_cast<std::size_t>(std::max(section.vertexCount, 0)));
  for (std::size_t n = 0; n < count; ++n) {
    const std::uint8_t* vertex = section.vertices.data() + n * static_cast<std::size_t>(size);
    const Vector3 position = ReadVector(vertex);
    lines.push_back(Along(position, ReadVector(vertex + 12), length, kNormalColour));
    if (frame.tangent == 0) continue;
    lines.push_back(Along(position, ReadVector(vertex + frame.tangent), length / 2.0f, kTangentColour));
    lines.push_back(Along(position, ReadVector(vertex + frame.binormal), length / 2.0f, kBinormalColour));
  }
  return lines;
}

}  // namespace

void vornGraphicsDevice::DrawMeshDebug(const float* length, const MeshDebugSubject* subject, DeviceSection* section) {
  if (length == nullptr || subject == nullptr || section == nullptr || worldVertices == nullptr) return;
  if ((subject->debugFlags & MeshDebugSubject::kAnyDrawing) == 0) return;
  VertexProgram* program = nullptr;
  SetShaderPass(FindShader(kBuiltInShader), 0, &program, nullptr);
  stages[0].SetColorPreset(0);
  SetRenderFlags(RenderStateCache::kGouraud, 0, 0);
  const bool ownMatrix =
      (subject->instanceFlags & MeshDebugSubject::kUsesWorldMatrix) != 0 && subject->worldMatrix != nullptr;
  const Matrix4 world = ownMatrix ? subject->worldMatrix->m : Matrix4::Identity();
  const auto placeInstance = [&] {
    SetFixedFunctionTransforms(world, CurrentView());
    EnableClipping();
    BindGeometryStreams(*worldVertices, program == nullptr || !program->HasCode());
  };
  placeInstance();
  if ((subject->debugFlags & MeshDebugSubject::kNormals) != 0) {
    const std::vector<LineSegment> lines = NormalLines(*section, *length);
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
  if ((subject->debugFlags & MeshDebugSubject::kBoundingBox) != 0) {
    SetRenderState(renderstate::kZFunc, kCompareLessEqual);
    DrawBox(nullptr, subject->boxCorners, subject->identity & 0xFFFFFF);
    SetRenderState(renderstate::kZFunc, kCompareLess);
  }
  if (section->material != nullptr) SetMaterialRenderFlags(*section->material);
  if (section->shader != nullptr) SetShaderPass(section->shader, 0, nullptr, nullptr);
}
