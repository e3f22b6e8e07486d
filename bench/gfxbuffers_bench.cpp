// Buffer reservations and material stages on the device. Targets: one
// AllocStaticVertices or AllocDynamicVertices call (16 vertices, with the
// dynamic one's unlock) costs well under a microsecond on the null device;
// SetMaterialStages for the material set just before issues no GL call
// ("glCalls" must read 0) and costs under 100 ns.
#include <benchmark/benchmark.h>

#include "foundation/engine/scenerecords.h"
#include "offscreengl.h"
#include "platform/glcontext.h"

namespace {

// The two reservation loops are handed as template arguments to wrappers that supply the device,
// so the same loop runs on a plain vornGraphicsDevice and on the one OffscreenGl provides. Each
// loop destroys the buffer pools before it returns, while its device still exists. The material
// benchmark needs the GL device, since it compares that device's own counters before and after its
// loop.
constexpr std::int32_t kVertices = 16;

void RunStatic(benchmark::State& state, vornGraphicsDevice& device) {
  VertexBuffer* buffer = nullptr;
  std::int32_t start = 0;
  for (auto _ : state) {
    if (device.AllocStaticVertices(nullptr, 32768, kVertices, VertexBuffer::kWorldVertices, &buffer, &start, 0,
                                   false) != 0) {
      // SkipWithError only marks the run as failed; without the break this pass would go on to
      // read a buffer that may still be null.
      state.SkipWithError("reservation failed");
      break;
    }
    // Starts afresh, untimed, when another 16 vertices would not fit: with a capacity of 32768
    // that is at 32768 used, after 2048 reservations.
    if (buffer->used + kVertices > buffer->capacity) {
      state.PauseTiming();
      device.DestroyBufferPools();
      state.ResumeTiming();
    }
  }
  device.DestroyBufferPools();
  state.SetItemsProcessed(state.iterations());
}

void RunDynamic(benchmark::State& state, vornGraphicsDevice& device) {
  VertexBuffer* buffer = nullptr;
  std::int32_t start = 0;
  for (auto _ : state) {
    if (device.AllocDynamicVertices(nullptr, 2048, kVertices, VertexBuffer::kScreenVertices, &buffer, &start, false) !=
        0) {
      state.SkipWithError("reservation failed");
      break;
    }
    // Unlike RunStatic, this loop never checks for a full buffer; whatever the device does then
    // counts in the measured time.
    device.UnlockVertexBuffer(buffer, 0);
  }
  device.DestroyBufferPools();
  state.SetItemsProcessed(state.iterations());
}

template <void (*Run)(benchmark::State&, vornGraphicsDevice&)>
void OnNullDevice(benchmark::State& state) {
  vornGraphicsDevice device;
  Run(state, device);
}

template <void (*Run)(benchmark::State&, vornGraphicsDevice&)>
void OnGl(benchmark::State& state) {
  OffscreenGl gl;
  // Run takes a reference, so a null device must stop here.
  if (gl.DeviceOrSkip(state) == nullptr) return;
  Run(state, *gl.Device());
}

BENCHMARK(OnNullDevice<RunStatic>)->Name("AllocStaticVertices/null");
BENCHMARK(OnGl<RunStatic>)->Name("AllocStaticVertices/gl");
BENCHMARK(OnNullDevice<RunDynamic>)->Name("AllocDynamicVertices/null");
BENCHMARK(OnGl<RunDynamic>)->Name("AllocDynamicVertices/gl");

void SetMaterialStagesRepeated(benchmark::State& state) {
  OffscreenGl gl;
  vornOpenGL* device = gl.DeviceOrSkip(state);
  if (device == nullptr) return;
  Surface texture;
  texture.kind = Surface::kVideoTexture;
  texture.width = texture.height = 64;
  texture.formatCode = 8;
  device->CreateSurfaceObjects(&texture, 0);
  Material material;
  material.stages.resize(3);
  for (TextureStage& stage : material.stages) {
    stage.stageStates.colourPreset = 4;
    stage.stageStates.alphaPreset = 2;
    stage.switches[0] = 1;
    stage.surface = &texture;
  }
  material.levelEndCache = 3;
  // Untimed first call, made before the counters are read, so that the loop only repeats a
  // material already set.
  device->SetMaterialStages(&material, nullptr);
  const std::uint64_t calls = device->Gl()->CallCount();
  const std::uint64_t sends = device->uniforms.stageSends;
  for (auto _ : state) device->SetMaterialStages(&material, nullptr);
  // A total over all iterations, not a figure per call: one GL call in each of 1000 iterations
  // would read 1000.
  state.counters["glCalls"] = static_cast<double>(device->Gl()->CallCount() - calls);
  state.counters["stageSends"] = static_cast<double>(device->uniforms.stageSends - sends);
  device->ReleaseSurfaceObjects(&texture);
}
BENCHMARK(SetMaterialStagesRepeated);

}  // namespace
