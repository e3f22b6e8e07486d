/*
 * Keeps a textured or plain rectangle over the scene and draws texts fitted into its box. Create
 * gets a texture and a polygon from the scene engine; the position, size and colour setters store
 * their values and then call ApplyPlacement, which copies them into the polygon's vertices. x and
 * y hold the resolved top-left corner with the screen offset already added, and the anchor that
 * led to it is not remembered. Texts are not stored: DrawText measures, shortens and draws one at
 * the scale kept in the object.
 */
#include "app/screenobject.h"

#include <algorithm>
#include <string>

#include "app/game.h"
#include "app/screentext.h"
#include "app/services/scene.h"
#include "foundation/archives/masfile.h"
#include "foundation/base/link.h"

namespace {

constexpr std::uint32_t kTextureFlag = 0x20;
// Polygon flags with full texture extents, and otherwise.
constexpr std::uint32_t kFullExtentFlags = 0xC40;
constexpr std::uint32_t kPartExtentFlags = 0x40;
// The average character width is measured on this text.
constexpr const char* kWidthSample = "AbCd";

SceneEngineService& Engine() { return Linked<SceneEngineService>(); }
const VidManService& Screen() { return Linked<VidManService>(); }

// Truncates, where RoundedPixels adds a half first: 1366 pixels at 0.25 are 341.5, which gives 341
// here and 342 there. CreateRel rounds while SetPositionRel and SetSizeRel truncate, so the same
// fraction can land one pixel apart.
std::int32_t Pixels(std::int32_t size, float fraction) {
  return static_cast<std::int32_t>(static_cast<float>(size) * fraction);
}
std::int32_t RoundedPixels(std::int32_t size, float fraction) {
  return static_cast<std::int32_t>(static_cast<float>(size) * fraction + 0.5f);
}

}  // namespace

void ScreenObject::Reset() {
  polygon = nullptr;
  texture = nullptr;
  x = y = z = 0;
  width = height = 0;
  colour = 0;
  uExtent = 1.0f;
  vExtent = 1.0f;
}

void ScreenObject::ResetText() {
  fontName.clear();
  font = nullptr;
  textScaleX = 1.0f;
  textScaleY = 1.0f;
  Reset();
}

int ScreenObject::Create(std::uint32_t argb, const char* textureFile, std::int32_t px, std::int32_t py,
                         std::int32_t pz, std::int32_t w, std::int32_t h, int anchor, const char* archiveFile) {
  // Gives back only the texture and polygon. The texture extents stay, so extents set before the
  // call still choose the polygon flags below.
  Release();
  SceneEngineService& engine = Engine();
  MASFile* archive = nullptr;
  bool failed = false;
  if (textureFile != nullptr) {
    // An archive that does not open is no failure by itself; the texture is then looked for
    // without it.
    if (archiveFile != nullptr && OpenMASFile(&archive, archiveFile, false) != 0) archive = nullptr;
    if (*textureFile != '\0' && engine.CreateTextureFromFile(&texture, textureFile) != 0) {
      texture = nullptr;
      failed = true;
    }
  }
  if (!failed) {
    // One extent other than 1 is enough for the partial flags: 1.0 by 0.75 takes kPartExtentFlags.
    const std::uint32_t flags = uExtent == 1.0f && vExtent == 1.0f ? kFullExtentFlags : kPartExtentFlags;
    if (engine.CreatePolygon(&polygon, Polygon::kScreenVertexType, texture, texture != nullptr ? kTextureFlag : 0,
                             flags, 1) != 0) {
      polygon = nullptr;
      failed = true;
    }
  }
  if (!failed) {
    // Size and colour must be stored before SetPosition, which needs the size for the anchor and
    // writes the colour into the vertices.
    width = w;
    height = h;
    colour = argb;
    SetPosition(px, py, pz, anchor);
  }
  // Stays open until the texture has been created from it, and is closed on the failure path too.
  if (archive != nullptr) CloseMASFile(archive, false);
  // When only the polygon failed, this gives back the texture that was already created.
  if (failed) Release();
  return failed ? 1 : 0;
}

int ScreenObject::CreateRel(std::uint32_t argb, const char* textureFile, float fx, float fy, float fz, float fw,
                            float fh, int anchor, const char* archiveFile) {
  const VidManService& screen = Screen();
  return Create(argb, textureFile, RoundedPixels(screen.screenWidth, fx), RoundedPixels(screen.screenHeight, fy),
                static_cast<std::int32_t>(fz + 0.5f), RoundedPixels(screen.screenWidth, fw),
                RoundedPixels(screen.screenHeight, fh), anchor, archiveFile);
}

int ScreenObject::CreateText(const char* fontNameText, std::uint32_t argb, const char* textureFile, float fx, float fy,
                             float fz, float fw, float fh, int anchor, const char* archiveFile) {
  // Name and font survive the Release inside Create, and stay set even when creation fails.
  // Measuring and drawing go by the name, not by the font pointer.
  fontName = fontNameText != nullptr ? fontNameText : "";
  font = Engine().FindFont(fontName.c_str());
  return CreateRel(argb, textureFile, fx, fy, fz, fw, fh, anchor, archiveFile);
}

// Both pointers are null afterwards, so a second call, such as the destructor's after Clear, gives
// nothing back twice.
int ScreenObject::Release() {
  SceneEngineService& engine = Engine();
  if (texture != nullptr) engine.ReleaseTexture(texture);
  texture = nullptr;
  int result = 0;
  if (polygon != nullptr) result = engine.DestroyPolygon(polygon);
  polygon = nullptr;
  return result;
}

void ScreenObject::Clear() {
  // Has to come first: ResetText nulls the pointers that Release needs.
  Release();
  ResetText();
}

void ScreenObject::Show(View* target) {
  if (polygon != nullptr) Engine().DrawPolygon(polygon, target);
}

void ScreenObject::SetPosition(std::int32_t px, std::int32_t py, std::int32_t pz, int anchor) {
  z = pz;
  const VidManService& screen = Screen();
  // With no offset, a 100 wide object centred on 400 gets x = 400 - 50 = 350. For an unknown
  // anchor z is still stored and the vertices are still rewritten.
  AnchorTopLeft(anchor, px + screen.screenOffsetX, py + screen.screenOffsetY, width, height, x, y);
  ApplyPlacement();
}

void ScreenObject::SetPositionRel(float fx, float fy, float fz, int anchor) {
  const VidManService& screen = Screen();
  SetPosition(Pixels(screen.screenWidth, fx), Pixels(screen.screenHeight, fy), static_cast<std::int32_t>(fz), anchor);
}

void ScreenObject::SetSize(std::int32_t w, std::int32_t h) {
  // The anchor is not known here, so an object placed by its centre grows to the right and down;
  // call SetPosition again to centre it anew.
  width = w;
  height = h;
  ApplyPlacement();
}

void ScreenObject::SetSizeRel(float fw, float fh) {
  const VidManService& screen = Screen();
  SetSize(Pixels(screen.screenWidth, fw), Pixels(screen.screenHeight, fh));
}

void ScreenObject::SetColour(std::uint32_t argb) {
  colour = argb;
  ApplyPlacement();
}

void ScreenObject::GetSize(std::int32_t* w, std::int32_t* h) const {
  if (w != nullptr) *w = width;
  if (h != nullptr) *h = height;
}

void ScreenObject::GetPosition(std::int32_t* px, std::int32_t* py, std::int32_t* pz) const {
  // The stored corner includes the screen offset and the anchor shift. Passing it back to
  // SetPosition would add the offset a second time.
  if (px != nullptr) *px = x;
  if (py != nullptr) *py = y;
  if (pz != nullptr) *pz = z;
}

void ScreenObject::SetTextScale(float sx, float sy) {
  textScaleX = sx;
  textScaleY = sy;
}

void ScreenObject::GetTextScale(float* sx, float* sy) const {
  if (sx != nullptr) *sx = textScaleX;
  if (sy != nullptr) *sy = textScaleY;
}

void ScreenObject::MeasureText(const char* text, float sx, float sy, std::int32_t* w, std::int32_t* h,
                               const char* fontText) const {
  // Uses the scale as given; a zero is not replaced by the object's own scale, as it is in
  // DrawText.
  MeasureScreenText(fontText != nullptr ? fontText : fontName.c_str(), text, w, h, sx, sy);
}

void ScreenObject::MeasureTextRel(const char* text, float sx, float sy, float* w, float* h,
                                  const char* fontText) const {
  std::int32_t pw = 0;
  std::int32_t ph = 0;
  MeasureText(text, sx, sy, &pw, &ph, fontText);
  const VidManService& screen = Screen();
  if (w != nullptr) *w = screen.screenWidth > 0 ? static_cast<float>(pw) / static_cast<float>(screen.screenWidth) : 0.0f;
  if (h != nullptr)
    *h = screen.screenHeight > 0 ? static_cast<float>(ph) / static_cast<float>(screen.screenHeight) : 0.0f;
}

void ScreenObject::DrawText(const char* text, std::int32_t tx, std::int32_t ty, std::uint32_t textColour, int anchor,
                            float sx, float sy, const char* fontText, bool clip) {
  if (text == nullptr) return;
  const std::string fontUsed = fontText != nullptr ? fontText : fontName;
  // A positive scale stays in the object for later calls; zero or less means the scale already
  // stored.
  if (sx > 0.0f) textScaleX = sx;
  if (sy > 0.0f) textScaleY = sy;
  std::string work(text, std::min(std::char_traits<char>::length(text), kMaxDrawnText));

  // The box without the screen offset; the text's point made absolute.
  const VidManService& screen = Screen();
  // x and y include the screen offset, which AnchorFraction adds again when the text is drawn, so
  // it is taken out here.
  const std::int32_t boxX = x - screen.screenOffsetX;
  const std::int32_t boxY = y - screen.screenOffsetY;
  const std::int32_t px = boxX + tx;
  const std::int32_t py = boxY + ty;
  for (;;) {
    std::int32_t w = 0;
    std::int32_t h = 0;
    MeasureScreenText(fontUsed.c_str(), work.c_str(), &w, &h, textScaleX, textScaleY);
    // Also the way out when the font is not loaded, since the measured width is then 0.
    if (w <= 0) return;
    // Preset because AnchorTopLeft leaves its outputs alone for an unknown anchor; the text then
    // counts as placed by its top-left corner.
    std::int32_t left = px;
    std::int32_t top = py;
    AnchorTopLeft(anchor, px, py, w, h, left, top);
    const bool startsLeft = left < boxX;
    const bool endsRight = left + w > boxX + width;
    if (!startsLeft && !endsRight) {
      if (clip && (top < boxY || top + h > boxY + height)) return;
      break;
    }
    std::int32_t sample = 0;
    MeasureScreenText(fontUsed.c_str(), kWidthSample, &sample, nullptr, textScaleX, textScaleY);
    // The sample has four characters, so a quarter of its width is the average. The lower limit of
    // 1 keeps the division below from dividing by zero.
    const std::int32_t charWidth = std::clamp(sample / 4, 1, 1000);
    const std::int32_t overhang = startsLeft ? boxX - left : left + w - (boxX + width);
    // An estimate, checked by measuring again in the next pass: 30 pixels too many at 10 per
    // character cut 3 characters. At least one goes each time, so the loop ends.
    const auto cut = static_cast<std::size_t>(std::clamp(overhang / charWidth, 1, 1000));
    // Nothing would be left to draw.
    if (cut >= work.size()) return;
    if (startsLeft) {
      work.erase(0, cut);
    } else {
      work.erase(work.size() - cut);
    }
  }
  // Passes the unanchored point, not left and top, because DrawScreenText applies the anchor
  // itself.
  DrawScreenTextPixels(fontUsed.c_str(), work.c_str(), static_cast<float>(px), static_cast<float>(py), textColour,
                       anchor, textScaleX, textScaleY, nullptr);
}

void ScreenObject::DrawTextRel(const char* text, float fx, float fy, std::uint32_t textColour, int anchor, float sx,
                               float sy, const char* fontText, bool clip) {
  // The fractions are of the object's box, not of the screen: 0.5 and 0.5 with kAnchorCentre
  // centre the text in the box.
  DrawText(text, Pixels(width, fx), Pixels(height, fy), textColour, anchor, sx, sy, fontText, clip);
}

void ScreenObject::ApplyPlacement() {
  // Before Create, the setters therefore only store their values.
  if (polygon == nullptr) return;
  SceneEngineService& engine = Engine();
  const auto fx = static_cast<float>(x);
  const auto fy = static_cast<float>(y);
  const auto fz = static_cast<float>(z);
  const float right = static_cast<float>(x + width);
  const float bottom = static_cast<float>(y + height);
  // The corners run top left, bottom left, bottom right, top right, and the texture extents go
  // with the same corners.
  engine.SetScreenVertex(polygon, 0, {fx, fy, fz, 1.0f, colour, 0.0f, 0.0f});
  engine.SetScreenVertex(polygon, 1, {fx, bottom, fz, 1.0f, colour, 0.0f, vExtent});
  engine.SetScreenVertex(polygon, 2, {right, bottom, fz, 1.0f, colour, uExtent, vExtent});
  engine.SetScreenVertex(polygon, 3, {right, fy, fz, 1.0f, colour, uExtent, 0.0f});
}
