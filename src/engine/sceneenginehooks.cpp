#include "engine/sceneenginehooks.h"

#include "engine/fonts/fontops.h"
#include "engine/polygons/polygonops.h"
#include "engine/projectors/projectorlinks.h"
#include "engine/surfaces/surfaceops.h"
#include "engine/textures/texturelist.h"
#include "engine/textures/textureops.h"
#include "engine/videos/videoops.h"
#include "engine/views/screenview.h"
#include "engine/views/viewops.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// The face of the device's overlay line.
constexpr const char* kOverlayFont = "DEJAVU SANS MONO.TTF";
constexpr std::int32_t kOverlayPointSize = 10;

}  // namespace

void SceneEngineHooks::Start() {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  device.textureList = &EngineTextureList().Frames();
  device.polygonBufferReleaser = ReleaseAllPolygonBuffers;
  device.screenViewRefit = RefitScreenView;
  RefitScreenView();
  RegisterProjectorLinks(&device.sceneLinks);
  device.debugTextDrawer = [](const std::string& text, std::uint32_t colour, std::int32_t x, std::int32_t y) {
    Font* font = FindOrLoadScreenFont(kOverlayFont, kOverlayPointSize);
    if (font == nullptr) return;
    SetFontColor(font, colour);
    DrawString(font, text.c_str(), x, y, nullptr, nullptr, kFontUnscaled);
  };
}

void SceneEngineHooks::Shutdown() {
  ReleaseAllFonts();
  DestroyAllPolygons();
  ReleaseAllVideos();
  ReleaseAllTextures();
  ClearSurfaceList();
  DestroyAllGlobalViews();
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  device.textureList = nullptr;
  device.polygonBufferReleaser = nullptr;
  device.screenViewRefit = nullptr;
  device.debugTextDrawer = nullptr;
  device.sceneLinks.projectorVisible = nullptr;
  device.sceneLinks.buildProjectorSections = nullptr;
}
