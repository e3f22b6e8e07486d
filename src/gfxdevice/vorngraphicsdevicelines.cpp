// Line lists and wireframe boxes through the default buffers: world
// vertices (64 bytes: position, normal, colour at byte 24) and screen
// vertices (32 bytes: x, y, z, 1/w, colour at byte 16).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfxdevice/renderstates.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// Copies line segments in batches into a shared vertex buffer, locking it with discard for each
// batch, and draws each batch as a line list. World and screen lines set their own render state,
// shader and stream and then meet in DrawSegmentBatches, while the single-line calls wrap their
// two ends in a one-element list. A box goes its own way, with eight vertices and an indexed draw.
// DrawWorldSegments sets no state at all, so its caller must already have bound the world vertices
// and set the transforms.
constexpr std::int32_t kLineList = 2;
constexpr std::int32_t kWorldStride = 64;
constexpr std::int32_t kWorldColourOffset = 24;
constexpr std::int32_t kScreenStride = 32;
constexpr std::int32_t kScreenColourOffset = 16;
// Each segment takes two vertices, so a full batch locks 1024 world vertices or 64 screen
// vertices; the buffers must hold at least that many.
constexpr std::int32_t kWorldBatch = 512;
constexpr std::int32_t kScreenBatch = 32;

// Looks only at the leading components, so a screen line is judged on x and y and its z is
// ignored.
bool Finite(const float* point, int components) {
  for (int n = 0; n < components; ++n)
    if (!std::isfinite(point[n])) return false;
  return true;
}

// kPerEndColours is a marker rather than a colour to draw: it makes each end use its own recorded
// colour, and any other value overrides both ends.
std::uint32_t EndColour(std::uint32_t colour, std::uint32_t recordColour) {
  return colour == kPerEndColours ? recordColour : colour;
}

void WriteWorldVertex(std::uint8_t* vertex, const float* position, std::uint32_t colour) {
  // A discard lock hands back memory with undefined contents, so the whole vertex is cleared
  // first; the normal and the unused bytes would otherwise hold leftovers.
  std::memset(vertex, 0, kWorldStride);
  std::memcpy(vertex, position, 3 * sizeof(float));
  std::memcpy(vertex + kWorldColourOffset, &colour, 4);
}

void WriteScreenVertex(std::uint8_t* vertex, const float* position, std::uint32_t colour) {
  // Only x and y are read from the position; depth is fixed at 0 and 1/w at 1.
  const float point[4] = {position[0], position[1], 0.0f, 1.0f};
  std::memcpy(vertex, point, sizeof point);
  std::memcpy(vertex + kScreenColourOffset, &colour, 4);
}

// Writes the finite segments of a batch as vertex pairs; answers how many.
template <typename WriteVertex>
std::int32_t WriteSegments(std::uint8_t* vertices, std::int32_t stride, const LineSegment* lines,
                           std::int32_t count, std::uint32_t colour, int components, WriteVertex write) {
  // Counts separately from the loop index so that a skipped segment leaves no gap. With three
  // segments and the second not finite, the third goes to vertices 2 and 3 and the answer is 2.
  std::int32_t written = 0;
  for (std::int32_t n = 0; n < count; ++n) {
    const LineSegment& line = lines[n];
    if (!Finite(line.from, components) || !Finite(line.to, components)) continue;
    write(vertices + (2 * written) * stride, line.from, EndColour(colour, line.fromColour));
    write(vertices + (2 * written + 1) * stride, line.to, EndColour(colour, line.toColour));
    ++written;
  }
  return written;
}

}  // namespace

void vornGraphicsDevice::DrawLineBatch(std::int32_t segments) {
  // A batch in which no segment was finite arrives here as 0 and is neither recorded nor drawn.
  if (segments <= 0) return;
  lineBatches.push_back(segments);
  DrawPrimitive(kLineList, 0, segments);
}

void vornGraphicsDevice::MakeViewCurrent(View* view) {
  SetRenderTarget(view->renderTarget, view);
  SetViewViewport(view);
  UpdateView(view, 0x2 | 0x4 | 0x8 | 0x10 | 0x100);
  lineView = view;
}

int vornGraphicsDevice::DrawWorldLines(View* view, Surface* /*surface*/, const LineSegment* lines,
                                       std::uint32_t colour, std::int32_t count) {
  if (worldVertices == nullptr || lines == nullptr || count <= 0) return 0;
  BeginScene(false);
  if (view != nullptr) MakeViewCurrent(view);
  // Without a view the render target and viewport stay as they are, and the current view supplies
  // the transforms.
  View* drawn = view != nullptr ? view : CurrentView();
  SetRenderFlags(RenderStateCache::kGouraud, 0, 0);
  stages[0].SetColorPreset(0);
  EnableClipping();
  SetFixedFunctionTransforms(Matrix4::Identity(), drawn);
  SetWorldIdentity();
  VertexProgram* program = nullptr;
  SetShaderPass(FindShader(kBuiltInShader), 0, &program, nullptr);
  // The second argument asks for the fixed vertex format. It is true when the pass gave no vertex
  // program or one without code, which is why program starts as null.
  BindGeometryStreams(*worldVertices, program == nullptr || !program->HasCode());
  DrawWorldSegments(lines, colour, count);
  return 0;
}

void vornGraphicsDevice::DrawWorldSegments(const LineSegment* lines, std::uint32_t colour, std::int32_t count) {
  DrawSegmentBatches(worldVertices, false, lines, colour, count);
}

void vornGraphicsDevice::DrawSegmentBatches(VertexBuffer* buffer, bool screen, const LineSegment* lines,
                                            std::uint32_t colour, std::int32_t count) {
  const std::int32_t batchSize = screen ? kScreenBatch : kWorldBatch;
  std::int32_t done = 0;
  while (done < count) {
    // 1100 world segments go out as batches of 512, 512 and 76.
    const std::int32_t batch = std::min(count - done, batchSize);
    auto* vertices = static_cast<std::uint8_t*>(LockStreams(buffer, 0, 2 * batch, 0, LockMode::kDiscard));
    // A failed lock gives up the remaining segments; the batches before it have already been
    // drawn.
    if (vertices == nullptr) return;
    const std::int32_t written =
        screen ? WriteSegments(vertices, kScreenStride, lines + done, batch, colour, 2, WriteScreenVertex)
               : WriteSegments(vertices, kWorldStride, lines + done, batch, colour, 3, WriteWorldVertex);
    UnlockVertexBuffer(buffer, 0);
    DrawLineBatch(written);
    // Advances by the segments read, not by those written, so skipped ones are not read again.
    done += batch;
  }
}

int vornGraphicsDevice::DrawWorldLine(View* view, Surface* surface, const Vector3& from, const Vector3& to,
                                      std::uint32_t colour) {
  // Both ends carry the colour as well, so the result is the same even if the colour happens to
  // equal kPerEndColours.
  const LineSegment line{{from.x, from.y, from.z}, {to.x, to.y, to.z}, colour, colour};
  return DrawWorldLines(view, surface, &line, colour, 1);
}

void vornGraphicsDevice::DrawScreenLines(Surface* /*surface*/, const LineSegment* lines, std::uint32_t colour,
                                         std::int32_t count) {
  if (screenVertices == nullptr || lines == nullptr || count <= 0) return;
  BeginScene(false);
  // Depth testing is off while the screen lines are drawn, and the last statement puts back the
  // device's usual setting. The early return above comes before this change, so it has nothing to
  // restore.
  SetRenderState(renderstate::kZEnable, 0);
  stages[0].SetColorPreset(0);
  SetRenderFlags(RenderStateCache::kGouraud, 0, 0);
  EnableClipping();
  SetWorldIdentity();
  VertexProgram* program = nullptr;
  SetShaderPass(FindShader("L0SCREENT0"), 0, &program, nullptr);
  BindGeometryStreams(*screenVertices, program == nullptr || !program->HasCode());
  DrawSegmentBatches(screenVertices, true, lines, colour, count);
  SetRenderState(renderstate::kZEnable, DepthEnableValue());
}

void vornGraphicsDevice::DrawScreenLine(Surface* surface, const float* from, const float* to, std::uint32_t colour) {
  if (from == nullptr || to == nullptr) return;
  const LineSegment line{{from[0], from[1], 0.0f}, {to[0], to[1], 0.0f}, colour, colour};
  DrawScreenLines(surface, &line, colour, 1);
}

void vornGraphicsDevice::DrawBox(Surface* /*surface*/, const Vector3* corners, std::uint32_t colour) {
  if (worldVertices == nullptr || boxIndices == nullptr || corners == nullptr) return;
  // Checks all the corners before touching state or the buffer, so one corner that is not finite
  // drops the whole box.
  for (int n = 0; n < 8; ++n) {
    const float point[3] = {corners[n].x, corners[n].y, corners[n].z};
    if (!Finite(point, 3)) return;
  }
  SetRenderFlags(RenderStateCache::kGouraud, 0, 0);
  stages[0].SetColorPreset(0);
  samplers[0].UnbindTexture();
  samplers[1].UnbindTexture();
  stages[1].DisableStage();
  auto* vertices = static_cast<std::uint8_t*>(LockStreams(worldVertices, 0, 0, 0, LockMode::kDiscard));
  if (vertices == nullptr) return;
  for (int n = 0; n < 8; ++n) {
    const float point[3] = {corners[n].x, corners[n].y, corners[n].z};
    WriteWorldVertex(vertices + n * kWorldStride, point, colour);
  }
  UnlockVertexBuffer(worldVertices, 0);
  EnableClipping();
  VertexProgram* program = nullptr;
  SetShaderPass(FindShader(kBuiltInShader), 0, &program, nullptr);
  BindGeometryStreams(*worldVertices, program == nullptr || !program->HasCode());
  BindIndexBuffer(*boxIndices);
  // The corners are taken as world positions. The identity transform stays set on return, so a
  // caller that goes on to draw in instance space must set its own again.
  SetFixedFunctionTransforms(Matrix4::Identity(), CurrentView());
  // The twelve edges share eight vertices. The draw reads 24 indices from boxIndices, so the order
  // of the corners must match the pairs held there.
  lineBatches.push_back(12);
  DrawIndexedPrimitive(kLineList, 8, 12);
}
