/*
 * Does the scene work of a frame, draws it, and keeps the display's gamma ramp. Init binds the
 * track scene and collects its turning scenery; DrawFrame then updates, renders and lets a
 * screenshot be saved, in that order. The full-detail flags carry over between frames, so a car is
 * switched only when its choice changes. Restart makes the next update apply the choice to all
 * cars again, and Post lets go of the scene.
 */
#include "scene/render.h"

#include <algorithm>

#include "app/services/menus.h"
#include "app/services/world.h"
#include "engine/instances/instance.h"
#include "engine/instances/instanceops.h"
#include "engine/scenes/sceneload.h"
#include "engine/scenes/scenerender.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "gfxdevice/vorngraphicsdevice.h"
#include "profile/playerfile/playerfileitems.h"
#include "scene/drawlist.h"
#include "scene/gammaramp.h"
#include "scene/vehicledrawlink.h"
#include "scene/vidman.h"

Scene* Render::FindTrackScene() const {
  if (vidMan_ == nullptr || vidMan_->TrackScene() == nullptr) return nullptr;
  // The video manager's pointer is compared, not followed, so a scene that has left the list
  // counts as none.
  for (Scene* scene : SceneList())
    if (scene == vidMan_->TrackScene()) return scene;
  return nullptr;
}

void Render::Init() {
  TRACE(2, "Entered Render::Init()");
  InitWithScene(FindTrackScene());
}

void Render::InitWithScene(Scene* scene) {
  scene_ = scene;
  // Cleared before the null test, because the entries point at instances of the former scene.
  rotating.clear();
  if (scene_ == nullptr) return;
  // The track's animated textures advance with the session clock (the
  // track effects step them), not with the scene's own timer.
  scene_->flags &= ~Scene::kAdvanceTextureAnimations;
  rotating = FindRotatingScenery(*scene_);
}

void Render::Restart() {
  TRACE(2, "Entered Render::Restart()");
  fullDetail.fill(1);
  // No car count equals -1, so the next UpdateDrawList treats the count as changed.
  lastVehicleCount = -1;
}

void Render::Post() {
  TRACE(2, "Entered Render::Post()");
  rotating.clear();
  scene_ = nullptr;
}

void Render::DrawFrame() {
  UpdateScene();
  if (scene_ != nullptr) RenderScene(*scene_, false);
  // The frame just drawn is the one the screenshot control saves.
  Linked<VidManService>().SaveScreenshot();
}

void Render::UpdateScene() {
  Linked<WeatherService>().UpdateSky();
  VehicleDrawLink& cars = Linked<VehicleDrawLink>();
  const std::int32_t viewed = cars.ViewedCar();
  if (scene_ != nullptr) scene_->viewedCarInstance = viewed >= 0 ? cars.CarInstance(viewed) : nullptr;
  if (scene_ != nullptr && viewed >= 0) cars.UpdateCockpit(viewed);
  UpdateDrawList(Linked<VidManService>().CurrentDetailFactor());
  TurnRotatingScenery(rotating, Linked<VidManService>().FrameTime());
}

void Render::UpdateDrawList(double detailFactor) {
  VehicleDrawLink& link = Linked<VehicleDrawLink>();
  const std::int32_t n = std::min<std::int32_t>(link.CarCount(), kMaxCars);
  const PlayerFileItems& items = Linked<PlayerFileItems>();
  const bool extra = link.ViewShowsExtraCars() || Linked<OptionsService>().monitorMode;
  const int full = FullDetailCount(items.maxVisibleVehicles.value, items.extraVisibleVehicles.value, extra, detailFactor);
  std::vector<DrawListCar> cars;
  cars.reserve(static_cast<std::size_t>(std::max(n, 0)));
  for (std::int32_t k = 0; k < n; ++k) cars.push_back(link.Car(k));
  const std::int32_t viewed = link.ViewedCar();
  // With more cars than full-detail places and no valid viewed car, the flags and the last count
  // stay as they were.
  if (n > full && (viewed < 0 || viewed >= n)) return;
  const std::vector<std::uint8_t> current(fullDetail.begin(), fullDetail.begin() + std::max(n, 0));
  const std::vector<bool> selected =
      ChooseFullDetail(cars, viewed, DrawListForward(link.ViewAngles()), full, current);
  // After a change of count the flags are set to the opposite of the choice, so the loop below
  // switches every car once. A choice of {yes, no} gives {0, 1}, and the loop turns it into {1,
  // 0}, restoring car 0 and reducing car 1.
  if (n != lastVehicleCount)
    for (std::int32_t k = 0; k < n; ++k) fullDetail[static_cast<std::size_t>(k)] = selected[static_cast<std::size_t>(k)] ? 0 : 1;
  for (std::int32_t k = 0; k < n; ++k) {
    const bool on = selected[static_cast<std::size_t>(k)];
    std::uint8_t& flag = fullDetail[static_cast<std::size_t>(k)];
    if ((flag != 0) == on) continue;
    flag = on ? 1 : 0;
    if (on) {
      link.RestoreViewMode(k);
      continue;
    }
    // A car without an instance skips the hiding but is still reduced.
    if (Instance* instance = link.CarInstance(k)) {
      ShowInstance(*instance, 0, 0, 1);
      ShowInstance(*instance, 1, 0, 0);
    }
    link.ReduceCar(k);
  }
  lastVehicleCount = n;
}

// A kind without a ramp leaves the last one built in place.
void Render::SetGammaRamp(int kind) {
  BuildGammaRamp(kind, ramp_);
  CurrentGraphicsDevice().SetGammaRamp(ramp_.data());
  gammaKind = kind;
}

void Render::FadeGamma(int fromKind, int toKind, float seconds, int wait) {
  GammaRamp from = ramp_;
  // from starts as a copy of the current ramp, so an unknown kind fades from what was last built.
  // ramp_ ends as the target.
  BuildGammaRamp(fromKind, from);
  BuildGammaRamp(toKind, ramp_);
  CurrentGraphicsDevice().FadeGammaRamp(from.data(), ramp_.data(), seconds, wait != 0);
  gammaKind = toKind;
}
