#pragma once
// A polygon drawn at once outside the scene: a quad or a triangle list of
// screen vertices (pixels) or world vertices, with its textures and the
// device buffer of its last upload. The scene engine keeps every polygon in
// its list; the record's own vertex operations live here so that any holder
// of a polygon writes vertices the same way.
#include <cstdint>
#include <vector>

struct Surface;
struct Shader;
struct VertexBuffer;

// A vertex placed in screen pixels: 32 bytes, rhw always 1.
struct ScreenVertex {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float rhw = 1.0f;
  std::uint32_t colour = 0;  // ARGB
  float u = 0.0f;
  float v = 0.0f;
  float w = 0.0f;  // third texture coordinate
};
static_assert(sizeof(ScreenVertex) == 32);

// A vertex in the mesh layout of 64 bytes: position, normal, colour,
// texture coordinates, then the tangent frame words.
struct WorldVertex {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float normal[3] = {};
  std::uint32_t colour = 0;  // ARGB
  float u = 0.0f;
  float v = 0.0f;
  float extra[7] = {};
};
static_assert(sizeof(WorldVertex) == 64);

struct Polygon {
  static constexpr std::uint32_t kTriangleList = 0x1;
  static constexpr std::uint32_t kShaderSet = 0x2;
  static constexpr std::uint32_t kUploaded = 0x10;
  static constexpr std::uint32_t kChanged = 0x20;
  static constexpr std::int32_t kNoVertices = 0;
  static constexpr std::int32_t kScreenVertexType = 1;
  static constexpr std::int32_t kWorldVertexType = 2;

  std::uint32_t flags = 0;
  std::int32_t vertexType = kNoVertices;
  std::uint32_t renderFlags = 0;
  std::uint32_t stageFlags = 0;
  std::int32_t cullMode = 2;
  // The alpha-test reference of its draws.
  std::uint32_t alphaReference = 3;
  std::int32_t capacity = 0;
  std::int32_t usedCount = 0;
  std::int32_t startVertex = 0;
  std::int32_t bufferStart = 0;
  VertexBuffer* buffer = nullptr;
  Shader* shader = nullptr;
  std::vector<Surface*> textures;
  // capacity x 32 (screen) or x 64 (world) bytes.
  std::vector<std::uint8_t> vertices;

  std::int32_t Stride() const {
    return vertexType == kWorldVertexType ? static_cast<std::int32_t>(sizeof(WorldVertex))
                                          : static_cast<std::int32_t>(sizeof(ScreenVertex));
  }
  ScreenVertex* ScreenVertices() { return reinterpret_cast<ScreenVertex*>(vertices.data()); }
  WorldVertex* WorldVertices() { return reinterpret_cast<WorldVertex*>(vertices.data()); }
};

// Types 1 and 2 get a fresh zeroed array of capacity vertices; others change
// nothing. 0.
int SetPolygonVertexType(Polygon& polygon, std::int32_t type, std::int32_t capacity);
// Writes one screen vertex, growing the used count (and the array, its new
// vertices zeroed) to reach it: 0, or -1 with the message of a wrong vertex
// type or a negative index.
int SetScreenVertexFull(Polygon& polygon, std::int32_t index, const ScreenVertex& vertex);
