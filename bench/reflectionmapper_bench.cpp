// One update of Kestrel Ridge's six-face reflection mapper "WORLDREF" on the
// null device, redrawn every time (it follows a moving instance and has no
// rest between updates), seen from MAINVIEW above the main straight: the
// reflectors the circuit names, and every instance of the scene as
// reflector (aim for both: under 3 ms an update).
#include <benchmark/benchmark.h>

#include "engine/instances/instance.h"
#include "engine/reflections/mapperupdate.h"
#include "engine/reflections/reflectionmappers.h"
#include "engine/scenes/vidmemreport.h"
#include "kestrelridgescene.h"

namespace {

void BM_SixFaceMapperUpdate(benchmark::State& state) {
  const bool everyInstance = state.range(0) != 0;
  KestrelRidgeScene track;
  Scene* scene = track.GetScene();
  if (scene == nullptr) {
    state.SkipWithError("Kestrel Ridge did not load");
    return;
  }
  RestoreSceneBuffers(*scene);
  View* view = track.LookAlongTheStraight(640, 480);
  ReflectionMapper* mapper = FindReflectionMapper("WORLDREF");
  if (view == nullptr || mapper == nullptr || scene->moveableInstances.empty()) {
    state.SkipWithError("Kestrel Ridge has no MAINVIEW, no WORLDREF mapper or no moving instance");
    return;
  }
  UpdateView(*view, kUpdatePose | kUpdateProjection);
  if (everyInstance) {
    for (Instance* instance : scene->staticInstances) AddReflectorInstance(*mapper, instance);
    for (Instance* instance : scene->moveableInstances) AddReflectorInstance(*mapper, instance);
  }
  SetTrackingInstance(*mapper, scene->moveableInstances.front());
  mapper->flags |= ReflectionMapper::kActive;
  mapper->updateRate = 0.0f;
  for (auto _ : state) UpdateMapper(*mapper, *scene, *view);
  state.counters["reflectors"] = static_cast<double>(mapper->reflectors.size());
  state.counters["meshes"] = static_cast<double>(QueueReflectorMeshes(*mapper, *scene, *view));
}
BENCHMARK(BM_SixFaceMapperUpdate)->Arg(0)->Arg(1)->ArgName("every_instance")->Unit(benchmark::kMicrosecond);

}  // namespace
