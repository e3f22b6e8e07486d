#pragma once
// ScreenObject: a 2-D overlay on top of the rendered scene. It shows a
// texture (or a plain quad in its vertex colour) and any number of texts in
// a screen font. Position is in pixels or screen fractions, measured from one
// of the nine ScreenAnchor points. The scene engine owns its polygon and
// texture handle; both are given back when the object is destroyed.
#include <cstdint>
#include <string>

struct Font;
using SceneFont = Font;
struct Polygon;
struct Texture;
using SceneTexture = Texture;
struct View;

class ScreenObject {
 public:
  ScreenObject() = default;
  ScreenObject(const ScreenObject&) = delete;
  ScreenObject& operator=(const ScreenObject&) = delete;
  ~ScreenObject() { Release(); }

  // No polygon or texture (what they held is not released), position, size
  // and colour 0, texture extents 1.
  void Reset();
  // Reset, and no font name, text scales 1.
  void ResetText();
  // Creates the object: the texture from textureFile (null: none; "" a quad
  // without texture), found along the search paths and, during the call, in
  // archiveFile when one is given; then its polygon, placed by SetPosition.
  // What the object held before is released first. 0 on success; 1 on
  // failure, leaving the object empty.
  int Create(std::uint32_t colour, const char* textureFile, std::int32_t x, std::int32_t y, std::int32_t z,
             std::int32_t width, std::int32_t height, int anchor, const char* archiveFile);
  // Create with fractions of the screen (each rounded to pixels).
  int CreateRel(std::uint32_t colour, const char* textureFile, float fx, float fy, float fz, float fw, float fh,
                int anchor, const char* archiveFile);
  // CreateRel after storing the font name and looking the font up.
  int CreateText(const char* fontNameText, std::uint32_t colour, const char* textureFile, float fx, float fy, float fz,
                 float fw, float fh, int anchor, const char* archiveFile);
  // Releases the texture reference and destroys the polygon; the polygon's
  // destruction result, 0 when there was none.
  int Release();
  // Release, then ResetText.
  void Clear();
  // Draws the polygon into target (null: the default overlay view).
  void Show(View* target);

  // Keeps z; computes the top-left corner from (x, y), the anchor and the
  // screen offset. Anchors other than 0..8 leave x and y untouched.
  void SetPosition(std::int32_t px, std::int32_t py, std::int32_t pz, int anchor);
  void SetPositionRel(float fx, float fy, float fz, int anchor);
  // The top-left corner stays where it is.
  void SetSize(std::int32_t w, std::int32_t h);
  void SetSizeRel(float fw, float fh);
  void SetColour(std::uint32_t argb);
  // Each output only when given.
  void GetSize(std::int32_t* w, std::int32_t* h) const;
  void GetPosition(std::int32_t* px, std::int32_t* py, std::int32_t* pz) const;
  void SetTextScale(float sx, float sy);
  void GetTextScale(float* sx, float* sy) const;
  const char* FontName() const { return fontName.c_str(); }

  // The text's size at the scale in the given font (null: the object's), in
  // pixels or as fractions of the screen; each output only when given.
  void MeasureText(const char* text, float sx, float sy, std::int32_t* w, std::int32_t* h,
                   const char* font = nullptr) const;
  void MeasureTextRel(const char* text, float sx, float sy, float* w, float* h, const char* font = nullptr) const;
  // Draws at most 127 characters of the text inside the object's box, at (x,
  // y) from the box's top-left corner: a text sticking out sideways loses
  // characters on that side until it fits; with clip, one sticking out above
  // or below is not drawn. A positive sx or sy becomes the object's text
  // scale first.
  void DrawText(const char* text, std::int32_t tx, std::int32_t ty, std::uint32_t textColour, int anchor, float sx,
                float sy, const char* font, bool clip);
  // DrawText at fractions of the object's size.
  void DrawTextRel(const char* text, float fx, float fy, std::uint32_t textColour, int anchor, float sx, float sy,
                   const char* font, bool clip);
  // Writes the four screen vertices of the polygon from the placement.
  void ApplyPlacement();

  static constexpr std::size_t kMaxDrawnText = 127;

  Polygon* polygon = nullptr;
  SceneTexture* texture = nullptr;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t z = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t colour = 0;
  float uExtent = 1.0f;
  float vExtent = 1.0f;
  SceneFont* font = nullptr;
  std::string fontName;
  float textScaleX = 1.0f;
  float textScaleY = 1.0f;
};
