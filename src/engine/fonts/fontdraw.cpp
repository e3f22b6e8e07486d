// Colours, shadows, scales, measuring and drawing of fonts.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/fonts/fontops.h"
#include "engine/polygons/polygonops.h"
#include "engine/surfaces/surfaceops.h"
#include "foundation/engine/polygon.h"
#include "foundation/engine/surface.h"
#include "foundation/engine/texture.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// Two triangles without shared vertices. PrepareStringPolygon reserves room by this number and
// DrawGlyph advances by it, so the two must agree.
constexpr std::int32_t kVerticesPerCharacter = 6;
constexpr std::int32_t kNoCulling = 1;

// Checks both the font's own limit and the size of the record array, since charLimit alone does
// not bound the index. Callers treat null as a character that takes no space.
const GlyphRecord* GlyphOf(const Font& font, std::int32_t c) {
  if (c < Font::kFirstCharacter || c >= font.charLimit || c - Font::kFirstCharacter >= Font::kGlyphCount) {
    return nullptr;
  }
  return &font.glyphs[c - Font::kFirstCharacter];
}

bool Proportional(const Font& font) { return (font.flags & Font::kProportional) != 0; }

// One character: its two triangles added to the string's polygon (texture
// mode) or its glyph copied into the target (blit mode); the advance.
std::int32_t DrawGlyph(Font& font, std::int32_t c, std::int32_t x, std::int32_t y, Surface* target,
                       std::int32_t drawFlags) {
  const GlyphRecord* glyph = GlyphOf(font, c);
  if (glyph == nullptr) return 0;
  // A proportional font uses the character's own size, a fixed one the common cell, though the
  // texture coordinates come from the character's record in both cases.
  const std::int32_t w = Proportional(font) ? glyph->width : font.cellWidth;
  const std::int32_t h = Proportional(font) ? glyph->height : font.cellHeight;
  if ((font.flags & Font::kTextureMode) != 0 && font.stringPolygon != nullptr) {
    // The half pixel is added before scaling, so x = 10 with a scale of 2 starts at 21, not 20.5.
    // With kFontUnscaled the position is taken as screen pixels.
    float x0 = static_cast<float>(x) + 0.5f;
    float y0 = static_cast<float>(y) + 0.5f;
    if ((drawFlags & kFontUnscaled) == 0) {
      x0 *= font.scaleX;
      y0 *= font.scaleY;
    }
    // The size is scaled even under kFontUnscaled, which affects the position only.
    float x1 = x0 + font.scaleX * static_cast<float>(w);
    float y1 = y0 + font.scaleY * static_cast<float>(h);
    // Despite its name this flag drops the scale from the right edge as well as the bottom: x = 10
    // and w = 8 end at 18.5.
    if ((drawFlags & kFontUnscaledHeight) != 0) {
      x1 = static_cast<float>(x + w) + 0.5f;
      y1 = static_cast<float>(y + h) + 0.5f;
    }
    const float corners[6][4] = {
        {x0, y0, glyph->uLeft, glyph->vTop},  {x0, y1, glyph->uLeft, glyph->vBottom},
        {x1, y1, glyph->uRight, glyph->vBottom}, {x1, y1, glyph->uRight, glyph->vBottom},
        {x1, y0, glyph->uRight, glyph->vTop},  {x0, y0, glyph->uLeft, glyph->vTop},
    };
    // Appends after the characters already placed. The room was reserved by PrepareStringPolygon
    // for the whole text, so DrawGlyph does not check it.
    ScreenVertex* out = font.stringPolygon->ScreenVertices() + font.vertexCount;
    for (const auto& corner : corners) {
      out->x = corner[0];
      out->y = corner[1];
      out->z = 0.0f;
      out->rhw = 1.0f;
      out->colour = font.color;
      out->u = corner[2];
      out->v = corner[3];
      ++out;
    }
    font.vertexCount += kVerticesPerCharacter;
    font.lastBearing = glyph->trailingBearing;
  } else if (font.glyphSurface != nullptr && target != nullptr) {
    // The first row of the cell is left out: a height of 16 copies the 15 rows below it. The
    // font's scale plays no part in this mode.
    CopySurfaceRect(font.glyphSurface, glyph->x, glyph->y + 1, target, x, y, w, h - 1, font.keyColor, 0, 0);
  }
  // Without kFontUnscaled the cursor stays in unscaled units, because the next character's x is
  // scaled when it is drawn. With the flag the cursor is in screen pixels, so the advance is
  // scaled here: width 9 at 1.5 is 13.5, giving 13 for a proportional font and 14 for a fixed one.
  if ((drawFlags & kFontUnscaled) == 0) return glyph->width;
  const float scaled = static_cast<float>(glyph->width) * font.scaleX;
  return static_cast<std::int32_t>(Proportional(font) ? scaled : scaled + 0.5f);
}

// The string's polygon, made on first use, with room for the text.
bool PrepareStringPolygon(Font& font, std::int32_t length) {
  if (font.stringPolygon == nullptr) {
    Polygon* polygon = nullptr;
    if (CreatePolygon(&polygon, Polygon::kScreenVertexType, nullptr, 0, 0, 0) != 0) return false;
    polygon->flags |= Polygon::kTriangleList;
    polygon->cullMode = kNoCulling;
    font.stringPolygon = polygon;
  }
  Polygon& polygon = *font.stringPolygon;
  // The polygon is reused from string to string, so its buffer is released before the new vertices
  // are written.
  ReleasePolygonBuffer(polygon);
  const std::int32_t count = kVerticesPerCharacter * length;
  // Room only grows: 12 characters need 72 vertices, and a shorter text afterwards keeps the
  // larger polygon.
  if (polygon.capacity < count) SetPolygonVertexType(polygon, Polygon::kScreenVertexType, count);
  polygon.usedCount = 0;
  polygon.startVertex = 0;
  font.vertexCount = 0;
  font.flags |= Font::kStringBufferHeld;
  return true;
}

}  // namespace

void SetFontColor(Font* font, std::uint32_t color) {
  if (font != nullptr) font->SetColour(color);
}

// The level is an index into the table, so level 1 stores 127. An index outside 0 to 4 keeps the
// old alpha level, but the blend word is stored either way. GetFontShadow returns the table's
// value, not the index.
void SetFontShadow(Font* font, std::uint32_t blendWord, std::int32_t level) {
  if (font == nullptr) return;
  font->blendWord = blendWord;
  static constexpr std::int32_t kLevels[] = {191, 127, 63, 0, 8};
  if (level >= 0 && level < 5) font->alphaLevel = kLevels[level];
}

void GetFontShadow(const Font* font, std::uint32_t* blendWord, std::int32_t* alphaLevel) {
  if (font == nullptr) return;
  if (blendWord != nullptr) *blendWord = font->blendWord;
  if (alphaLevel != nullptr) *alphaLevel = font->alphaLevel;
}

// Returns 1 on success, even when the level is out of range and the alpha level stays as it was.
int SetFontShadowByName(const char* name, std::int32_t /*ignored*/, std::uint32_t drawFlags, std::uint32_t stateFlags,
                        std::uint32_t blendWord, std::int32_t level) {
  Font* font = FindFont(name);
  if (font == nullptr) return 0;
  font->drawFlags = drawFlags;
  font->stateFlags = stateFlags;
  SetFontShadow(font, blendWord, level);
  return 1;
}

// Fonts are shared by name, so the new scale applies to everyone using this one. Glyphs already
// rasterised are not redrawn; only their drawn and measured sizes change.
void SetFontScale(const char* name, float scaleX, float scaleY) {
  Font* font = FindFont(name);
  if (font == nullptr) return;
  font->scaleX = scaleX;
  font->scaleY = scaleY;
}

// The height comes from the common cell less 2, so it is set even for a character without a
// record: 18 at a scale of 1.5 gives 24. The width is then left untouched, so callers should set
// it beforehand.
void GetGlyphSize(const Font* font, std::int32_t character, std::int32_t* width, std::int32_t* height) {
  if (font == nullptr) return;
  if (height != nullptr) {
    *height = static_cast<std::int32_t>(static_cast<float>(font->cellHeight - 2) * font->scaleY);
  }
  const GlyphRecord* glyph = GlyphOf(*font, character);
  if (glyph != nullptr && width != nullptr) {
    *width = static_cast<std::int32_t>(static_cast<float>(glyph->width) * font->scaleX);
  }
}

std::int32_t MeasureString(const Font* font, const char* text, std::int32_t* width, std::int32_t* height,
                           std::int32_t measureFlags) {
  if (font == nullptr) return 0;
  const bool unscaled = (measureFlags & kFontUnscaled) != 0;
  const float sx = unscaled ? 1.0f : font->scaleX;
  const float sy = unscaled ? 1.0f : font->scaleY;
  if (height != nullptr) {
    *height = (measureFlags & kFontUnscaledHeight) != 0
                  ? font->cellHeight - 2
                  : static_cast<std::int32_t>(sy * static_cast<float>(font->cellHeight - 2));
  }
  // The unscaled widths are added up first and scaled once, so the fraction is cut only once: 25
  // at 1.5 gives 37. Characters without a record add nothing, and a null text measures 0.
  std::int32_t sum = 0;
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
    const GlyphRecord* glyph = GlyphOf(*font, static_cast<unsigned char>(*p));
    if (glyph == nullptr) continue;
    sum += Proportional(*font) ? glyph->trailingBearing + glyph->width + 1 : glyph->width;
  }
  const auto measured = static_cast<std::int32_t>(sx * static_cast<float>(sum));
  if (width != nullptr) *width = measured;
  return measured;
}

// In texture mode the glyphs are collected into one polygon and drawn together at the end; in blit
// mode each glyph is copied at once, which is why a target is then required.
int DrawString(Font* font, const char* text, std::int32_t x, std::int32_t y, Surface* target, View* view,
               std::int32_t drawFlags) {
  if (font == nullptr || text == nullptr || text[0] == '\0') return -2;
  const auto length = static_cast<std::int32_t>(std::strlen(text));
  const bool textureMode = (font->flags & Font::kTextureMode) != 0;
  if (textureMode && !PrepareStringPolygon(*font, length)) return -1;
  if (!textureMode && target == nullptr) return -1;
  std::int32_t cursor = x;
  for (const char* p = text; *p != '\0'; ++p) {
    cursor += DrawGlyph(*font, static_cast<unsigned char>(*p), cursor, y, target, drawFlags);
  }
  if (!textureMode) return 0;
  Polygon& polygon = *font->stringPolygon;
  // A text made up only of characters without records leaves no vertices. That counts as success,
  // and nothing is drawn.
  if (font->vertexCount == 0) return 0;
  polygon.usedCount = font->vertexCount;
  polygon.textures.assign(1, font->glyphTexture);
  polygon.shader = font->shader;
  polygon.renderFlags = font->drawFlags;
  polygon.stageFlags = font->stateFlags;
  polygon.alphaReference = static_cast<std::uint32_t>(font->alphaLevel);
  return DrawPolygon(polygon, target, view, 0) == 0 ? 0 : -1;
}

// Fractions are of the target, or of the back buffer when it is null, rounded to the nearest
// pixel. DrawString then multiplies this position by the font's scale unless kFontUnscaled is
// given.
int DrawStringFraction(Font* font, const char* text, float fx, float fy, Surface* target, std::int32_t drawFlags) {
  const float width = static_cast<float>(target != nullptr ? target->width : CurrentGraphicsDevice().backBuffer.width);
  const float height =
      static_cast<float>(target != nullptr ? target->height : CurrentGraphicsDevice().backBuffer.height);
  return DrawString(font, text, static_cast<std::int32_t>(width * fx + 0.5f), static_cast<std::int32_t>(height * fy + 0.5f),
                    target, nullptr, drawFlags);
}

void ReleaseFontVideoTexture(Font* font) {
  if (font == nullptr || (font->flags & Font::kTextureMode) == 0 || font->glyphTexture == nullptr) return;
  CurrentGraphicsDevice().ReleaseVideoTexture(font->glyphTexture);
}

// The polygon object itself stays with the font, so the next DrawString can use it again.
void ReleaseFontVertexBuffer(Font* font) {
  if (font == nullptr || (font->flags & Font::kTextureMode) == 0) return;
  if (font->stringPolygon != nullptr) ReleasePolygonBuffer(*font->stringPolygon);
  font->flags &= ~Font::kStringBufferHeld;
}
