/*
 * Draws and clears straight on the screen for code that runs without the frame loop.
 * PublishedUiArea reads the placement from the linked video service, and a caller hands it on to
 * DrawScreenPicture, which builds a four-cornered polygon, draws it and destroys it within the
 * same call, so nothing is kept between pictures. Presenting is left to the caller, except in
 * ClearAndPresentTwice.
 */
#include "scene/screenpicture.h"

#include "app/services/scene.h"
#include "engine/polygons/polygonops.h"
#include "foundation/base/link.h"
#include "foundation/engine/texture.h"
#include "gfxdevice/devicerect.h"
#include "gfxdevice/vorngraphicsdevice.h"
#include "scene/uiarea.h"

namespace {

constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::int32_t kNoCulling = 1;

}  // namespace

UserInterfaceArea PublishedUiArea() {
  const VidManService& screen = Linked<VidManService>();
  UserInterfaceArea area;
  area.x = screen.screenOffsetX;
  area.y = screen.screenOffsetY;
  area.width = screen.screenWidth;
  area.height = screen.screenHeight;
  return area;
}

void DrawScreenPicture(Texture* picture, const UserInterfaceArea& area) {
  if (picture == nullptr) return;
  Polygon* polygon = nullptr;
  if (CreatePolygon(&polygon, Polygon::kScreenVertexType, picture, 0, 0, 0) != 0) return;
  polygon->cullMode = kNoCulling;
  const float left = static_cast<float>(area.x);
  const float top = static_cast<float>(area.y);
  const float right = left + static_cast<float>(area.width);
  const float bottom = top + static_cast<float>(area.height);
  // The corners run top left, bottom left, bottom right, top right, with texture coordinates from
  // 0 to 1 whatever the texture's size. An area at 100, 50 of 640 by 480 gives right 740 and
  // bottom 530.
  SetScreenVertex(*polygon, 0, left, top, 0.0f, 0.0f, 0.0f, kWhite);
  SetScreenVertex(*polygon, 1, left, bottom, 0.0f, 0.0f, 1.0f, kWhite);
  SetScreenVertex(*polygon, 2, right, bottom, 0.0f, 1.0f, 1.0f, kWhite);
  SetScreenVertex(*polygon, 3, right, top, 0.0f, 1.0f, 0.0f, kWhite);
  DrawPolygon(*polygon, nullptr, nullptr, 0);
  DestroyPolygon(polygon);
}

void FillScreenRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                    std::uint32_t colour) {
  // An empty or inverted rectangle, such as left 10 and right 10, is dropped before it reaches the
  // device.
  if (right <= left || bottom <= top) return;
  const DeviceRect rect{left, top, right, bottom};
  CurrentGraphicsDevice().ClearRect(1, &rect, colour);
}

void ClearAndPresentTwice() {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  for (int n = 0; n < 2; ++n) {
    device.ClearRect(0, nullptr, kOpaqueBlack);
    Linked<VidManService>().PresentFrame(false);
  }
}
