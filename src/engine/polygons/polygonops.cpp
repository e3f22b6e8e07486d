/*
 * Keeps polygons in one owning list and draws them. Vertices are edited in each polygon's own
 * memory; DrawPolygon updates a view, has UploadPolygon copy the used vertices into a dynamic
 * buffer supplied by the device, and then issues the draw call. The polygon holds a counted
 * reference to that buffer until the next upload, an explicit release or its destruction.
 */
#include "engine/polygons/polygonops.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/views/screenview.h"
#include "engine/views/viewops.h"
#include "foundation/engine/texture.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

constexpr std::int32_t kDynamicBufferSize = 2048;
constexpr std::int32_t kQuadTriangles = 2;
constexpr std::int32_t kClockwise = 2;
constexpr std::uint32_t kViewTargetViewportConstants = 0x118;
constexpr std::uint32_t kViewEverything = 0x11e;

// Each polygon is allocated separately, so the pointers that CreatePolygon hands out stay valid
// when the list grows.
std::vector<std::unique_ptr<Polygon>>& PolygonList() {
  static std::vector<std::unique_ptr<Polygon>> list;
  return list;
}

int Fail(const char* message) {
  SetError(-1, "%s", message);
  return -1;
}

// Lets go of the polygon's buffer reference; the last one releases it.
void DropBuffer(Polygon& polygon) {
  if (polygon.buffer == nullptr) return;
  // The count goes down in either case, but a pooled buffer is not released here even at zero.
  // With 2 users, the first drop leaves 1 and keeps the buffer; the second releases it.
  if (--polygon.buffer->users <= 0 && (polygon.buffer->flags & VertexBuffer::kPooled) == 0) {
    CurrentGraphicsDevice().ReleaseVertexBuffer(polygon.buffer, 0);
  }
  polygon.buffer = nullptr;
}

}  // namespace

// A vertex type of 0 skips the vertex set-up, which otherwise asks for 4 vertices, enough for one
// quad. The world and screen types also get a default shader.
int CreatePolygon(Polygon** out, std::int32_t vertexType, Texture* texture, std::uint32_t renderFlags,
                  std::uint32_t stageFlags, std::int32_t /*reserved*/) {
  if (out == nullptr) return Fail("Invalid pointer address for CreatePolygon");
  auto polygon = std::make_unique<Polygon>();
  ClearError();
  if (vertexType != 0) SetPolygonVertexType(*polygon, vertexType, 4);
  if (texture != nullptr) polygon->textures.push_back(texture);
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  if (vertexType == Polygon::kWorldVertexType) polygon->shader = device.FindShader("L0NOLIGHTING");
  if (vertexType == Polygon::kScreenVertexType) polygon->shader = device.FindShader("L0SCREENT0");
  SetPolygonRange(*polygon, renderFlags, stageFlags);
  *out = polygon.get();
  // *out took the address first, because the move leaves the local pointer null.
  PolygonList().push_back(std::move(polygon));
  return 0;
}

int DestroyPolygon(Polygon* polygon) {
  auto& list = PolygonList();
  // The search compares addresses only, so a pointer that is not in the list is refused without
  // being followed, and null matches nothing.
  const auto found = std::find_if(list.begin(), list.end(),
                                  [polygon](const auto& item) { return polygon != nullptr && item.get() == polygon; });
  if (found == list.end()) return Fail("Invalid pointer for DestroyPolygon");
  DropBuffer(*polygon);
  list.erase(found);
  return 0;
}

std::int32_t PolygonListCount() { return static_cast<std::int32_t>(PolygonList().size()); }

void DestroyAllPolygons() {
  for (auto& polygon : PolygonList()) DropBuffer(*polygon);
  PolygonList().clear();
}

// The polygons and their vertices stay, so the next draw can upload them again.
void ReleaseAllPolygonBuffers() {
  for (auto& polygon : PolygonList()) ReleasePolygonBuffer(*polygon);
}

// Stores the two flag words that DrawPolygon hands to the device; no vertex range is involved.
void SetPolygonRange(Polygon& polygon, std::uint32_t renderFlags, std::uint32_t stageFlags) {
  polygon.renderFlags = renderFlags;
  polygon.stageFlags = stageFlags;
}

// The vertices stay in memory, but with a used count of 0 DrawPolygon returns -1.
void ClearPolygon(Polygon& polygon) { polygon.usedCount = 0; }

int SetPolygonStartVertex(Polygon& polygon, std::int32_t n) {
  if (n < 0 || n > polygon.capacity) return Fail("Invalid start vert specified.");
  polygon.startVertex = n;
  return 0;
}

int SetPolygonVertexCount(Polygon& polygon, std::int32_t n) {
  if (n > polygon.capacity) return Fail("Too many verts specified.");
  if (n < 0) return Fail("Invalid vertex count specified.");
  polygon.usedCount = n;
  return 0;
}

int SetScreenVertex(Polygon& polygon, std::int32_t index, float x, float y, float z, float u, float v,
                    std::uint32_t colour) {
  return SetScreenVertexFull(polygon, index, ScreenVertex{x, y, z, 1.0f, colour, u, v, 0.0f});
}

int GetScreenVertex(Polygon& polygon, std::int32_t index, ScreenVertex* out) {
  if (index < 0 || index >= polygon.capacity) return Fail("Polygon vertex index out of range");
  if (polygon.vertexType != Polygon::kScreenVertexType) return Fail("Wrong vertex type -  should be screen vertex");
  // A null out is allowed and turns the call into a check of the index and type.
  if (out != nullptr) *out = polygon.ScreenVertices()[index];
  return 0;
}

int SetPolygonColor(Polygon& polygon, std::uint32_t colour) {
  // Counts from vertex 0 whatever the start vertex is, and stays within the allocated vertices.
  const std::int32_t count = std::min(polygon.usedCount, polygon.capacity);
  for (std::int32_t n = 0; n < count; ++n) {
    if (polygon.vertexType == Polygon::kScreenVertexType) polygon.ScreenVertices()[n].colour = colour;
    if (polygon.vertexType == Polygon::kWorldVertexType) polygon.WorldVertices()[n].colour = colour;
  }
  polygon.flags |= Polygon::kChanged;
  return 0;
}

int SetPolygonShader(Polygon& polygon, Shader* shader) {
  polygon.shader = shader;
  if (shader != nullptr) {
    // The flag tells a shader set here from the default chosen by CreatePolygon, which does not
    // set it.
    polygon.flags |= Polygon::kShaderSet;
  } else {
    polygon.flags &= ~Polygon::kShaderSet;
  }
  return 0;
}

Surface* GetPolygonTexture(const Polygon& polygon, std::int32_t n) {
  return n >= 0 && n < static_cast<std::int32_t>(polygon.textures.size()) ? polygon.textures[static_cast<std::size_t>(n)]
                                                                          : nullptr;
}

// A number outside the list leaves no gap: with one texture held, n = 5 appends the new one as
// number 1, and so does a negative n.
int SetPolygonTexture(Polygon& polygon, Surface* texture, std::int32_t n) {
  if (n >= 0 && n < static_cast<std::int32_t>(polygon.textures.size())) {
    polygon.textures[static_cast<std::size_t>(n)] = texture;
  } else {
    polygon.textures.push_back(texture);
  }
  return 0;
}

void ReleasePolygonBuffer(Polygon& polygon) {
  DropBuffer(polygon);
  polygon.flags &= ~Polygon::kUploaded;
  polygon.flags |= Polygon::kChanged;
}

int UploadPolygon(Polygon& polygon) {
  if ((polygon.vertexType != Polygon::kScreenVertexType && polygon.vertexType != Polygon::kWorldVertexType) ||
      polygon.usedCount <= 0) {
    return 0;
  }
  // The old reference goes first, because the upload overwrites polygon.buffer and the old
  // buffer's user count would otherwise stay too high.
  DropBuffer(polygon);
  // Stops at the end of the polygon's own vertices: with capacity 10, start 8 and 4 used, 2 are
  // copied.
  const std::int32_t count = std::min(polygon.usedCount, polygon.capacity - polygon.startVertex);
  if (count <= 0) return 0;
  const std::uint32_t kind =
      polygon.vertexType == Polygon::kWorldVertexType ? VertexBuffer::kWorldVertices : VertexBuffer::kScreenVertices;
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  VertexBuffer* buffer = nullptr;
  if (device.AllocDynamicVertices(nullptr, kDynamicBufferSize, count, kind, &buffer, &polygon.bufferStart, false) !=
      0) {
    // A failed call may still have handed back a buffer, which must not stay locked.
    if (buffer != nullptr) device.UnlockVertexBuffer(buffer, 0);
    return -1;
  }
  polygon.buffer = buffer;
  ++buffer->users;
  const std::size_t stride = static_cast<std::size_t>(polygon.Stride());
  auto& memory = buffer->streams[0].memory;
  // bufferStart counts vertices, so it is turned into bytes: start 100 with a 32-byte stride gives
  // 3200. The test below keeps the copy from running past the buffer's memory.
  const std::size_t at = static_cast<std::size_t>(polygon.bufferStart) * stride;
  const std::size_t bytes = static_cast<std::size_t>(count) * stride;
  if (at + bytes <= memory.size()) {
    std::memcpy(memory.data() + at, polygon.vertices.data() + static_cast<std::size_t>(polygon.startVertex) * stride,
                bytes);
  }
  device.UnlockVertexBuffer(buffer, 0);
  return 0;
}

int DrawPolygon(Polygon& polygon, Surface* target, View* view, std::uint32_t drawFlags) {
  if (polygon.usedCount <= 0) return -1;
  const bool quad = (polygon.flags & Polygon::kTriangleList) == 0;
  // A quad is a fan of its first four vertices: with fewer there is nothing
  // whole to draw.
  if (quad && std::min(polygon.usedCount, polygon.capacity - polygon.startVertex) < 4) return -1;
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  // Without a view the shared screen view is used. For the back buffer, or no target, only its
  // constants are updated; another surface is first set as the view's target.
  if (view == nullptr) {
    view = &ScreenView();
    if (target == nullptr || target == &device.backBuffer) {
      UpdateView(*view, kUpdateConstants);
    } else {
      SetViewTarget(*view, target);
      UpdateView(*view, kViewTargetViewportConstants);
    }
  } else {
    UpdateView(*view, kViewEverything);
  }
  if ((drawFlags & kDrawClearFirst) != 0) device.ClearTarget(0);
  if (UploadPolygon(polygon) != 0) return -1;
  device.BeginScene(false);
  device.SetCullMode(static_cast<std::uint32_t>(polygon.cullMode));
  // A fan of four vertices makes two triangles; a triangle list passes 0 instead.
  const std::int32_t fans = quad ? kQuadTriangles : 0;
  // With this flag the whole texture list goes to the device; otherwise just texture 0, or null
  // when there is none.
  if ((drawFlags & kDrawAllTextures) != 0) {
    device.DrawVertexBufferTextured(polygon.buffer, polygon.bufferStart, polygon.usedCount, polygon.shader,
                                    polygon.textures.data(), static_cast<std::int32_t>(polygon.textures.size()),
                                    polygon.renderFlags, polygon.stageFlags, polygon.alphaReference, fans);
  } else {
    device.DrawVertexBuffer(polygon.buffer, polygon.bufferStart, polygon.usedCount, polygon.shader,
                            GetPolygonTexture(polygon, 0), polygon.renderFlags, polygon.stageFlags, polygon.alphaReference, fans);
  }
  // The mode goes back to clockwise, not to whatever it was before the call, so a caller that uses
  // another mode has to set it again.
  device.SetCullMode(kClockwise);
  return 0;
}
