/*
 * Measures and draws texts in a font looked up by name in the scene engine. A pixel position is
 * first turned into fractions by DrawScreenTextPixels; DrawScreenText then measures the text, lets
 * AnchorFraction find its corner and add the screen offset, and converts back to pixels for
 * DrawString. Scale and colour travel in the engine's font record rather than as arguments, so
 * both measuring and drawing change that record for a moment and must restore it before returning.
 */
#include "app/screentext.h"

#include "app/game.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/engine/scenerecords.h"

namespace {

// The flag with which DrawString draws screen texts.
constexpr std::int32_t kDrawFlags = 64;

const VidManService& Screen() { return Linked<VidManService>(); }

// Sets the font's scale for the measurement and puts the old one back.
void MeasureAtScale(SceneFont& font, const char* text, std::int32_t& width, std::int32_t& height, float sx,
                    float sy) {
  // MeasureString takes no scale argument and is given it through the font itself.
  const float oldX = font.scaleX;
  const float oldY = font.scaleY;
  font.scaleX = sx;
  font.scaleY = sy;
  Linked<SceneEngineService>().MeasureString(&font, text, width, height, 0);
  font.scaleX = oldX;
  font.scaleY = oldY;
}

}  // namespace

void AnchorPixels(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, int anchor, std::int32_t& outX,
                  std::int32_t& outY) {
  AnchorTopLeft(anchor, x, y, w, h, outX, outY);
  outX += Screen().screenOffsetX;
  outY += Screen().screenOffsetY;
}

void AnchorFraction(int anchor, float& outX, float& outY, float x, float y, float w, float h) {
  AnchorTopLeft(anchor, x, y, w, h, outX, outY);
  const VidManService& screen = Screen();
  // The offset becomes a fraction like the position: 80 pixels on a screen 800 wide add 0.1. A
  // screen without a size adds nothing, which avoids a division by zero.
  if (screen.screenWidth > 0) outX += static_cast<float>(screen.screenOffsetX) / static_cast<float>(screen.screenWidth);
  if (screen.screenHeight > 0)
    outY += static_cast<float>(screen.screenOffsetY) / static_cast<float>(screen.screenHeight);
}

void MeasureScreenText(const char* fontName, const char* text, std::int32_t* width, std::int32_t* height, float sx,
                       float sy) {
  // Starting from zero gives callers a defined size when the font or the text is missing;
  // ScreenObject::DrawText stops on that zero width.
  std::int32_t w = 0;
  std::int32_t h = 0;
  SceneFont* font = fontName != nullptr ? Linked<SceneEngineService>().FindFont(fontName) : nullptr;
  if (font != nullptr && text != nullptr) MeasureAtScale(*font, text, w, h, sx, sy);
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
}

void DrawScreenText(const char* fontName, const char* text, float fx, float fy, std::uint32_t colour, int anchor,
                    float sx, float sy, View* target) {
  if (fontName == nullptr || text == nullptr) return;
  SceneEngineService& engine = Linked<SceneEngineService>();
  SceneFont* font = engine.FindFont(fontName);
  if (font == nullptr) return;
  // From here to the restoring lines at the end there must be no early return, or the next user of
  // this font would inherit the scale and colour.
  const float savedScaleX = font->scaleX;
  const float savedScaleY = font->scaleY;
  const std::uint32_t savedColour = font->color;
  const std::uint32_t savedDrawFlags = font->drawFlags;
  font->scaleX = sx;
  font->scaleY = sy;
  font->SetColour(colour);
  std::int32_t w = 0;
  std::int32_t h = 0;
  // Measured after the new scale is set, so that the anchor works on the size the text is drawn
  // at.
  engine.MeasureString(font, text, w, h, 0);
  const VidManService& screen = Screen();
  const float width = static_cast<float>(screen.screenWidth);
  const float height = static_cast<float>(screen.screenHeight);
  // The given point stands when the screen has no size or the anchor is unknown.
  float x = fx;
  float y = fy;
  if (width > 0.0f && height > 0.0f)
    AnchorFraction(anchor, x, y, fx, fy, static_cast<float>(w) / width, static_cast<float>(h) / height);
  // On a screen 800 wide without offset, a text 100 wide centred at 0.5 gets x = 0.5 - 0.125 / 2 =
  // 0.4375, which is pixel 350.
  engine.DrawString(font, text, static_cast<std::int32_t>(width * x + 0.5f), static_cast<std::int32_t>(height * y + 0.5f),
                    target, kDrawFlags);
  font->color = savedColour;
  font->drawFlags = savedDrawFlags;
  font->scaleX = savedScaleX;
  font->scaleY = savedScaleY;
}

void DrawScreenTextPixels(const char* fontName, const char* text, float px, float py, std::uint32_t colour, int anchor,
                          float sx, float sy, View* target) {
  const VidManService& screen = Screen();
  const float width = static_cast<float>(target != nullptr ? target->width : screen.screenWidth);
  const float height = static_cast<float>(target != nullptr ? target->height : screen.screenHeight);
  // Guards the divisions below; without a size nothing is drawn.
  if (width <= 0.0f || height <= 0.0f) return;
  DrawScreenText(fontName, text, px / width, py / height, colour, anchor, sx, sy, target);
}
