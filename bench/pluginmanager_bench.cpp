// The plugin manager's frame: eight hardware plugins that want camera data.
// Target (one core): PluginManager::Update below 10 us a frame, the plugins'
// own work (empty here) aside.
#include <benchmark/benchmark.h>

#include <array>

#include "app/services/camera.h"
#include "foundation/base/link.h"
#include "plugins/pluginmanager.h"
#include "plugins/plugintables.h"

namespace {

// Gives a constant pose, 0, 1, 2 for both position and orientation, and reports success so that
// there is a view to pass on.
class StillView : public CamManService {
 public:
  bool ActiveViewPose(float (&position)[3], float (&orientation)[3]) const override {
    for (int n = 0; n < 3; ++n) position[n] = orientation[n] = static_cast<float>(n);
    return true;
  }
};

void BM_UpdateEightCameraPlugins(benchmark::State& state) {
  StillView view;
  LinkRegistration<CamManService> viewLink{view};
  std::array<VeloraPluginObjectInfo, 2> infos{};
  for (std::size_t n = 0; n < infos.size(); ++n) {
    infos[n].tableVersion = kVeloraObjectInfoTableVersion;
    // The unary plus turns each captureless lambda into a plain function pointer, so both arms
    // have the same type.
    infos[n].Version = n == 0 ? +[](const VeloraPluginObjectInfo*) -> std::uint32_t { return 1000; }
                              : +[](const VeloraPluginObjectInfo*) -> std::uint32_t { return 3000; };
  }
  std::array<VeloraHardwareObject, 8> plugins{};
  PluginManager manager;
  for (std::size_t n = 0; n < plugins.size(); ++n) {
    VeloraHardwareObject& plugin = plugins[n];
    plugin.base.tableVersion = kVeloraHardwareTableVersion;
    // Even plugins report version 1000 and odd ones 3000, four of each, so Update meets both
    // kinds. Info casts its argument back to this type, so object must point to one of the infos.
    plugin.base.object = &infos[n % 2];
    plugin.base.Info = [](void* object) -> const VeloraPluginObjectInfo* {
      return static_cast<const VeloraPluginObjectInfo*>(object);
    };
    plugin.WantsCamera = [](void*) -> std::uint8_t { return 1; };
    // Both camera entries share one function, so either call reads the camera data.
    plugin.TakeCamera = plugin.TakeCameraExtended = [](void*, const VeloraCameraInfo* camera) {
      benchmark::DoNotOptimize(camera->position[0]);
    };
    plugin.TakeFrameTime = [](void*, float seconds) { benchmark::DoNotOptimize(seconds); };
    // The manager's list holds plain pointers into the local array, whose elements do not move.
    manager.hardwarePlugins.push_back(&plugin);
  }
  for (auto _ : state) manager.Update();
  // Emptied so that the manager's destructor runs with no plugins listed.
  manager.hardwarePlugins.clear();
}
BENCHMARK(BM_UpdateEightCameraPlugins);

}  // namespace
