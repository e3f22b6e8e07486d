#include "engine/sceneenginehooks.h"

#include "engine/polygons/polygonops.h"
#include "engine/surfaces/surfaceops.h"
#include "engine/textures/texturelist.h"
#include "engine/textures/textureops.h"
#include "engine/videos/videoops.h"
#include "engine/views/screenview.h"
#include "engine/views/viewops.h"
#include "gfxdevice/vorngraphicsdevice.h"

void SceneEngineHooks::Start() {
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  device.textureList = &EngineTextureList().Frames();
  device.polygonBufferReleaser = ReleaseAllPolygonBuffers;
  device.screenViewRefit = RefitScreenView;
  RefitScreenView();
}

void SceneEngineHooks::Shutdown() {
  DestroyAllPolygons();
  ReleaseAllVideos();
  ReleaseAllTextures();
  ClearSurfaceList();
  DestroyAllGlobalViews();
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  device.textureList = nullptr;
  device.polygonBufferReleaser = nullptr;
  device.screenViewRefit = nullptr;
}
