// The cameras' per-frame work: the swingman following a car that weaves
// through bends, one frame at a time; and the manager's trackside frame
// (choosing the camera nearest to the car among 128 tracking and 128 static
// cameras of 4 activation areas each, then moving and placing it), which
// must stay under 20 microseconds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "camera/definitions/localcam.h"
#include "camera/groups/tracksidegroup.h"
#include "camera/tracksidechoice.h"
#include "foundation/engine/scenerecords.h"

namespace {

void BM_SwingmanUpdate(benchmark::State& state) {
  LocalCam swingman;
  swingman.name = "SWINGMAN";
  swingman.orientationRate = {2.0f, 2.0f, 2.0f};
  swingman.radiusLimits[1] = 10.0f;
  swingman.SetRadius(5.0f);
  swingman.positionOffset = {0.0f, 1.2f, 0.0f};
  swingman.SetOrientationOffset(-0.2f, 0.0f, 0.0f);
  swingman.Activate();
  constexpr float kFrame = 1.0f / 60.0f;
  float time = 0.0f;
  for (auto _ : state) {
    time += kFrame;
    const Vector3 anchor{std::sin(time) * 200.0f, 0.5f, std::cos(time) * 200.0f};
    const Vector3 angles{0.02f * std::sin(time * 3.0f), time, 0.05f * std::sin(time * 2.0f)};
    swingman.Update(anchor, angles, {40.0f, 0.0f, 0.0f}, kFrame, kFrame);
    benchmark::DoNotOptimize(swingman.position);
  }
}
BENCHMARK(BM_SwingmanUpdate);

// Cameras every 20 m around a circle of 5 km, each wanted in 4 places.
template <class Camera>
void AddCameras(std::vector<std::unique_ptr<Camera>>& list, float phase) {
  constexpr int kCameras = 128;
  constexpr int kAreas = 4;
  constexpr float kRadius = 800.0f;
  for (int i = 0; i < kCameras; ++i) {
    auto camera = std::make_unique<Camera>();
    const float a = (static_cast<float>(i) + phase) / kCameras * 6.2831853f;
    camera->position = {-std::sin(a) * (kRadius + 15.0f), -6.0f, -std::cos(a) * (kRadius + 15.0f)};
    camera->groups = 1 << (i % 4);
    for (int k = 0; k < kAreas; ++k) {
      const float b = a + static_cast<float>(k) * 0.01f;
      camera->activationAreas.push_back({{-std::sin(b) * kRadius, 0.0f, -std::cos(b) * kRadius}, 60.0f, 3600.0f});
    }
    list.push_back(std::move(camera));
  }
}

void BM_TracksideFrame(benchmark::State& state) {
  TracksideCameraGroup group;
  View mainView;
  group.mainView = &mainView;
  AddCameras(group.tracking, 0.0f);
  AddCameras(group.statics, 0.5f);
  group.current = group.tracking.front().get();
  group.groupMask = 15;
  SpectatorCycling spectator;
  constexpr float kFrame = 1.0f / 60.0f;
  float time = 0.0f;
  for (auto _ : state) {
    time += kFrame;
    CameraFrame frame;
    frame.realDt = frame.scaledDt = kFrame;
    frame.hasVehicle = true;
    frame.vehiclePosition = {std::sin(time * 0.05f) * 800.0f, 0.0f, std::cos(time * 0.05f) * 800.0f};
    frame.trackingTarget = frame.vehiclePosition;
    ChooseTracksideCamera(group, frame.vehiclePosition, spectator);
    ViewPlacement placement;
    group.Update(frame, placement);
    benchmark::DoNotOptimize(placement);
  }
}
BENCHMARK(BM_TracksideFrame);

}  // namespace
