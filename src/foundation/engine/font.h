#pragma once
// A screen font of the scene engine: a glyph picture (from a bitmap font
// image or a rasterised type face) with a record per character, the colour
// and scale it draws with and the device states of its strings. The engine
// owns fonts and shares them by name; the shell reaches them through the
// scene engine's font calls and may set the scale and colour around its own
// texts.
#include <cstdint>

struct Surface;
struct Texture;
struct Shader;
struct Polygon;

// Where one character lies in the glyph picture: 24 bytes.
struct GlyphRecord {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint8_t width = 0;
  std::uint8_t height = 0;
  std::int8_t leadingBearing = 0;
  std::int8_t trailingBearing = 0;
  float uLeft = 0.0f;
  float vTop = 0.0f;
  float uRight = 0.0f;
  float vBottom = 0.0f;
};
static_assert(sizeof(GlyphRecord) == 24);

struct Font {
  static constexpr int kNameSize = 64;
  static constexpr int kGlyphCount = 256;
  static constexpr std::int32_t kFirstCharacter = 32;
  // Font bits.
  static constexpr std::uint32_t kTextureMode = 0x1;
  static constexpr std::uint32_t kProportional = 0x2;
  static constexpr std::uint32_t kStringBufferHeld = 0x1000000;
  // Draw flags.
  static constexpr std::uint32_t kBlended = 0x20;

  Font() = default;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // A colour with alpha draws blended: the draw flags become exactly the
  // blending bit; without alpha they keep their other bits.
  void SetColour(std::uint32_t argb) {
    color = argb;
    if ((argb >> 24) != 0) {
      drawFlags = kBlended;
    } else {
      drawFlags &= ~kBlended;
    }
  }
  bool Blending() const { return (drawFlags & kBlended) != 0; }

  std::uint32_t flags = 0;
  char name[kNameSize] = {};
  std::uint32_t color = 0;
  std::uint32_t gridColor = 0;
  std::uint32_t keyColor = 0;
  std::uint32_t markerColor = 0;
  std::int32_t cellWidth = 1;
  std::int32_t cellHeight = 1;
  std::int32_t columns = 1;
  std::int32_t rows = 1;
  std::int32_t charLimit = 127;
  std::int32_t pointSize = 0;
  std::int32_t lastBearing = 0;
  std::uint32_t drawFlags = 0;
  std::uint32_t stateFlags = 0;
  std::uint32_t blendWord = 0x00010002u;
  std::int32_t alphaLevel = 63;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  std::int32_t vertexCount = 0;
  // The current string's triangles (texture mode), a polygon of the engine's
  // list that holds the string's device buffer.
  Polygon* stringPolygon = nullptr;
  Surface* glyphSurface = nullptr;
  Texture* glyphTexture = nullptr;
  Shader* shader = nullptr;
  GlyphRecord glyphs[kGlyphCount];
  std::int32_t refCount = 0;
};
