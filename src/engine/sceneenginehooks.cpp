/*
 * Connects the scene engine to the graphics device by filling in the device's function pointers,
 * through which particles are drawn, buffers released and restored and overlay text written. Start
 * needs a current device and installs the links. Shutdown frees the engine's objects first, while
 * the links are still in place, and then clears every link that Start set.
 */
#include "engine/sceneenginehooks.h"

#include "engine/fonts/fontops.h"
#include "engine/lights/meshlightlinks.h"
#include "engine/particles/particlebuffers.h"
#include "engine/particles/particledraw.h"
#include "engine/particles/particlesystem.h"
#include "engine/polygons/polygonops.h"
#include "engine/shadows/shadowpass.h"
#include "engine/projectors/projectorlinks.h"
#include "engine/surfaces/surfaceops.h"
#include "engine/textures/texturelist.h"
#include "engine/reflections/reflectionmappers.h"
#include "engine/scenes/sceneload.h"
#include "engine/scenes/vidmemreport.h"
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
  // The device gets the address of the list and not a copy, so it sees textures added later;
  // Shutdown nulls it again.
  device.textureList = &EngineTextureList().Frames();
  device.polygonBufferReleaser = ReleaseAllPolygonBuffers;
  device.particleBufferReleaser = ReleaseAllParticleBuffers;
  device.particleBufferRestorer = RestoreAllParticleBuffers;
  // The cast holds only for records that are ParticleSystem objects; a bare ParticleSystemRecord
  // must not reach this link.
  device.sceneLinks.drawParticleSystem = [](ParticleSystemRecord& system, Scene& scene, View& view) {
    DrawParticleSystem(static_cast<ParticleSystem&>(system), scene, view);
  };
  device.screenViewRefit = RefitScreenView;
  RegisterShadowDrawLinks(device.sceneLinks);
  RegisterProjectorLinks(&device.sceneLinks);
  RegisterMeshLightLinks(device.sceneLinks);
  // Whoever makes the device let go of its buffers (a lost device, lower
  // texture detail, a new session), every loaded scene follows.
  device.sceneLinks.forgetSceneGeometry = [] {
    for (Scene* scene : SceneList()) ForgetSceneBuffers(*scene);
  };
  device.sceneLinks.restoreSceneGeometry = [] {
    for (Scene* scene : SceneList()) RestoreSceneBuffers(*scene);
  };
  RefitScreenView();
  device.debugTextDrawer = [](const std::string& text, std::uint32_t colour, std::int32_t x, std::int32_t y) {
    // Asked for on each call; without the font the text is dropped quietly.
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
  // The mapper targets are entries of the texture list and are taken out of it one by one, so they
  // go before that list is released.
  ReleaseAllMapperTargets();
  ReleaseAllTextures();
  ClearSurfaceList();
  DestroyAllGlobalViews();
  vornGraphicsDevice& device = CurrentGraphicsDevice();
  device.textureList = nullptr;
  device.polygonBufferReleaser = nullptr;
  device.particleBufferReleaser = nullptr;
  device.particleBufferRestorer = nullptr;
  device.screenViewRefit = nullptr;
  device.sceneLinks = SceneDrawLinks{};
  device.debugTextDrawer = nullptr;
}
