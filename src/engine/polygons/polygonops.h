#pragma once
// The engine's polygons: made into its polygon list, written vertex by
// vertex, uploaded into a dynamic device buffer at every draw and drawn
// through a view (none: the device's screen view). Failures write the
// last-error store and return -1.
#include <cstdint>

#include "foundation/engine/polygon.h"

struct Texture;
struct View;

int CreatePolygon(Polygon** out, std::int32_t vertexType, Texture* texture, std::uint32_t renderFlags,
                  std::uint32_t stageFlags, std::int32_t reserved);
int DestroyPolygon(Polygon* polygon);
std::int32_t PolygonListCount();
// Frees every listed polygon (engine shutdown).
void DestroyAllPolygons();
// Drops every listed polygon's device buffer (a lost or reset device).
void ReleaseAllPolygonBuffers();

void SetPolygonRange(Polygon& polygon, std::uint32_t renderFlags, std::uint32_t stageFlags);
void ClearPolygon(Polygon& polygon);
int SetPolygonStartVertex(Polygon& polygon, std::int32_t n);
int SetPolygonVertexCount(Polygon& polygon, std::int32_t n);
int SetScreenVertex(Polygon& polygon, std::int32_t index, float x, float y, float z, float u, float v,
                    std::uint32_t colour);
int GetScreenVertex(Polygon& polygon, std::int32_t index, ScreenVertex* out);
int SetPolygonColor(Polygon& polygon, std::uint32_t colour);
int SetPolygonShader(Polygon& polygon, Shader* shader);
Surface* GetPolygonTexture(const Polygon& polygon, std::int32_t n);
int SetPolygonTexture(Polygon& polygon, Surface* texture, std::int32_t n);

int UploadPolygon(Polygon& polygon);
void ReleasePolygonBuffer(Polygon& polygon);
// Draw flags: kDrawAllTextures, kDrawClearFirst.
inline constexpr std::uint32_t kDrawAllTextures = 0x2;
inline constexpr std::uint32_t kDrawClearFirst = 0x4;
int DrawPolygon(Polygon& polygon, Surface* target, View* view, std::uint32_t drawFlags);
