#pragma once
// Render: the game's drawing module. Every frame it brings the sky up to
// date, tells the track scene which car the camera sits in, picks the cars
// worth full detail, spins the rotating signs and then draws the scene view
// by view; it also owns the display's gamma ramp and its fades.
#include <array>
#include <cstdint>
#include <vector>

#include "app/services/scene.h"
#include "scene/gammaramp.h"
#include "scene/rotatingscenery.h"

class VidMan;
struct Scene;

class Render final : public RenderService {
 public:
  static constexpr int kMaxCars = 105;

  Render() { BuildGammaRamp(2, ramp_); }
  // The track scene is the one the video manager has loaded.
  explicit Render(const VidMan& vidMan) : vidMan_(&vidMan) { BuildGammaRamp(2, ramp_); }

  // Finds the rotating scenery of the track scene.
  void Init() override;
  // Every car counts as drawn in full detail; the next frame decides anew.
  void Restart() override;
  // Frees the rotating scenery.
  void Post() override;
  // Updates the scene, then draws it.
  void DrawFrame() override;
  // The frame's scene work without drawing.
  void UpdateScene() override;

  // Init over a given scene (null: none).
  void InitWithScene(Scene* scene);
  // Builds the ramp of the kind and hands it to the device.
  void SetGammaRamp(int kind) override;
  // Fades the device's ramp from one kind to another over the seconds; with
  // wait the call returns when the fade is done.
  void FadeGamma(int fromKind, int toKind, float seconds, int wait) override;
  // The cars' full-detail choice for this frame with the given detail factor.
  void UpdateDrawList(double detailFactor);

  std::array<std::uint8_t, kMaxCars> fullDetail{};
  std::int32_t lastVehicleCount = -1;
  std::vector<RotatingInstance> rotating;
  std::int32_t gammaKind = 2;

 private:
  Scene* FindTrackScene() const;

  const VidMan* vidMan_ = nullptr;
  Scene* scene_ = nullptr;
  GammaRamp ramp_{};
};
