// The car presentation's per-frame calls: each car's drawing for the frame,
// its view mode and the engine values it shows, and the renderer's switch
// of a car between full and reduced detail.
#include "app/services/camera.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "profile/playerfile/controllerfile.h"
#include "profile/playerfile/playerfileitems.h"
#include "profile/playerfile/playerinputlinks.h"
#include "scene/vidman.h"
#include "vehicle/car/vehicleparts.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/playercar/hdvehicle.h"
#include "vehicle/links/weatherlink.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/carpresentation.h"
#include "vehiclegfx/cockpitdisplaylink.h"
#include "vehiclegfx/vehiclegraphics.h"

namespace {

VehicleGraphics::FrameView FrameViewOf(const Slot& slot, const Vector3& carPosition) {
  VehicleGraphics::FrameView view;
  const CamManService& cameras = Linked<CamManService>();
  float camera[3];
  // When there is no camera position, the distance keeps the default of FrameView.
  if (cameras.CurrentCameraPosition(camera)) {
    const float dx = carPosition.x - camera[0];
    const float dz = carPosition.z - camera[2];
    // Height is left out, and the square root is not taken: 3 across and 4 along give 25, so
    // limits compared with this must be squared too.
    view.cameraDistanceSquared = dx * dx + dz * dz;
  }
  view.farCarsFrozen = cameras.SkipsFarCars();
  view.viewedCar = cameras.ViewedSlotId() == slot.Id();
  view.localPlayer = slot.ControlKind() == 0;
  view.frameTime = static_cast<float>(Linked<VidManService>().FrameTime());
  const ReplayService& replay = Linked<ReplayService>();
  // During playback the effects follow the replay's time; in its other states the session clock
  // runs them.
  view.time = replay.GetState() == ReplayService::kPlaying ? replay.GetTime() : Linked<VidManService>().SessionClock();
  VehicleWeather& weather = Linked<VehicleWeather>();
  // The mean of the two wetness values: 0.2 on the path and 0.6 off it give 0.4.
  view.rain = 0.5f * (weather.PathWetness() + weather.OffPathWetness());
  return view;
}

// The driving-aids page's settings: automatic reversing, then the player's
// car's aids.
cockpitaids::AidSettings AidSettingsOf(const Slot* player) {
  // Starts zeroed, so without a player the aids read as 0 and only automatic reversing is filled
  // in.
  cockpitaids::AidSettings settings{};
  settings[0] = Linked<PlayerInputLinks>().Controller().autoReverse.value;
  if (player == nullptr) return settings;
  VehicleParts& parts = Linked<VehicleParts>();
  for (std::size_t aid = 1; aid < settings.size(); ++aid) {
    // Entry 0 is taken by automatic reversing, so the aid numbers are shifted by one: entry 1
    // shows aid 0.
    settings[aid] = parts.PlayerAidLevel(player->vehicle, static_cast<std::int32_t>(aid - 1));
  }
  return settings;
}

}  // namespace

void CarPresentation::SetDrawState(Slot& slot, const CarDrawState& state) {
  // The camera distance is measured from the position in the drawing state, which is the one being
  // drawn, not from the slot's vehicle.
  if (VehicleGraphics* graphics = Loaded(slot)) graphics->Update(state, FrameViewOf(slot, state.position));
}

void CarPresentation::ResetGraphics(Slot& slot) {
  if (VehicleGraphics* graphics = Loaded(slot)) graphics->Reset();
}

void CarPresentation::SetViewMode(Slot& slot, std::int32_t mode) {
  if (VehicleGraphics* graphics = Loaded(slot)) graphics->SetViewMode(mode, false);
}

std::int32_t CarPresentation::ViewMode(const Slot& slot) {
  const VehicleGraphics* graphics = Loaded(slot);
  return graphics != nullptr ? graphics->viewMode : 0;
}

void CarPresentation::SetEngineValues(Slot& slot, float a, float b, float c) {
  if (VehicleGraphics* graphics = Loaded(slot)) graphics->bodyEffectLevels = {a, b, c};
}

// Takes a position in the active list, not a slot id, and checks its range before asking DynMan.
// Null covers a bad position, an empty slot and a car without loaded graphics.
VehicleGraphics* CarPresentation::ActiveCar(std::int32_t n) {
  const Slot* slot = n >= 0 && n < CarCount() ? Linked<DynMan>().Active(n) : nullptr;
  return slot != nullptr ? Loaded(*slot) : nullptr;
}

void CarPresentation::RestoreViewMode(std::int32_t n) {
  // The mode itself stays the same: the stored one is passed back, with true where SetViewMode
  // passes false.
  if (VehicleGraphics* graphics = ActiveCar(n)) graphics->SetViewMode(graphics->viewMode, true);
}

void CarPresentation::ReduceCar(std::int32_t n) {
  if (VehicleGraphics* graphics = ActiveCar(n)) graphics->Reduce();
}

void CarPresentation::UpdateCockpit(std::int32_t n) {
  constexpr std::int32_t kOwnCockpit = 1;
  VehicleGraphics* graphics = ActiveCar(n);
  if (graphics == nullptr || graphics->viewMode != kOwnCockpit || !graphics->cockpitDisplays.loaded) return;
  // Needs no null test, because ActiveCar found graphics only by way of this same slot.
  Slot& slot = *Linked<DynMan>().Active(n);
  Vehicle& car = slot.vehicle;
  const PlayerFileItems& items = Linked<PlayerFileItems>();
  CockpitFrame frame;
  frame.gauges.speed = car.Speed();
  frame.gauges.engineSpeed = car.engineSpeed;
  frame.gauges.viewedIsPlayer = slot.IsPlayerVehicle();
  frame.gear = car.gear;
  // Speed and the other measurements have separate settings, so a display can mix the two systems.
  frame.kph = items.speedUnits.value != 0;
  frame.english = items.measurementUnits.value == 1;
  frame.place = slot.entry.place;
  frame.laps = slot.entry.completedLaps;
  // Follows SetTachometerMax when the tachometer is relative; otherwise it is the range given by
  // the cockpit's description.
  frame.revLimitRpm = graphics->cockpitDisplays.gaugeMax[CockpitInfo::kTachometer];
  frame.gameTime = vidMan_.clock;
  // The engine's temperatures come from the full physics model, which only
  // the driver's own car runs; it overheats once its oil is well past the
  // temperature the engine's life is rated at.
  if (const HDVehicle* model = Linked<VehicleParts>().PlayerPhysics(car)) {
    frame.gauges.waterTemperature = static_cast<float>(model->waterTemperature);
    frame.gauges.oilTemperature = static_cast<float>(model->oilTemperature);
    // With a rated temperature of 380 and a scale of 5, the warning starts above 395.
    frame.overheating = model->oilTemperature > model->engine.lifetimeOil + 3.0 * model->engine.lifetimeOilScale;
    for (std::size_t w = 0; w < 4; ++w) {
      const auto& tread = model->wheels[w].treadTemperature;
      // The mean of the three tread readings: 350, 356 and 362 show as 356.
      frame.tyreTemperatures[w] = static_cast<float>((tread[0] + tread[1] + tread[2]) / 3.0);
    }
  }
  frame.aidSettings = AidSettingsOf(Linked<DynMan>().PlayerSlot());
  frame.fuelLitres = car.fuel;
  // A capacity of 0 would divide by zero, so the fraction then keeps its default. 30 of 100 litres
  // give 0.3.
  if (car.upkeep.fuelCapacity > 0.0f) frame.gauges.fuelFraction = car.fuel / car.upkeep.fuelCapacity;
  CockpitDisplayLink& link = Linked<CockpitDisplayLink>();
  // The page is put in the frame before the link receives it to fill in the race values.
  frame.page = link.UpdatePage();
  link.FillRaceValues(slot, frame);
  Cockpit::SetPower(slot.ControlKind(), car.engineSpeed > 0.0f, frame);
  // Comes last because the displays read the finished frame; values not filled above, such as
  // temperatures for a car without the full model, stay at their defaults.
  graphics->cockpitDisplays.UpdateDisplays(frame);
}
