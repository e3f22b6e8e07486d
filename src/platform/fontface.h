#pragma once
// A scalable type face found by family name and rasterised into 32-bit
// pixels: the font side of the window system. Families that are not
// installed land on DejaVu Sans. Character codes are single bytes of the
// ISO 8859-1 set, so byte c is Unicode code point c.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// How one character sits on its line, in whole pixels: the leading space
// (a), the inked width (b) and the trailing space (c), which may be
// negative; the advance and the line height give the character's extent.
struct CharacterMetrics {
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  std::int32_t advance = 0;
  std::int32_t lineHeight = 0;
};

struct FaceRequest {
  std::string family;
  std::int32_t pixelHeight = 0;  // of the characters themselves (em), in pixels
  std::int32_t weight = 0;       // 0 normal, 100 .. 900 as usual (700 bold)
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
};

class FontFace {
 public:
  // Null when no face at all can be opened (no font installed).
  static std::unique_ptr<FontFace> Open(const FaceRequest& request);
  virtual ~FontFace() = default;

  // The file the face was read from.
  virtual const std::string& File() const = 0;
  virtual CharacterMetrics Metrics(std::uint8_t character) = 0;
  // Draws the character with its leading edge at x and the top of its line
  // at y into pixels of 0x00RRGGBB (rows of pitch pixels), the ink blended
  // over what is there by its coverage, nothing outside the clip rectangle
  // (right and bottom exclusive).
  virtual void Draw(std::uint8_t character, std::uint32_t* pixels, std::int32_t pitch, std::int32_t x, std::int32_t y,
                    std::int32_t clipLeft, std::int32_t clipTop, std::int32_t clipRight, std::int32_t clipBottom,
                    std::uint32_t colour) = 0;
};

}  // namespace platform
