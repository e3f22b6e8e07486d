/*
 * Holds the running engine's parts in one file-wide record and brings them up and down in a fixed
 * order. CreateEngine refuses a second engine, then lets EngineStart build the parts, ending with
 * the drawing interface and the driver list. A failed start is undone by the same EngineShutdown
 * that ShutdownEngine calls, so that function has to cope with a half-built engine. The accessors
 * read the record and answer null or 0 while it has no device or context.
 */
#include "foundation/engine/engine.h"

#include <memory>

#include "foundation/base/link.h"
#include "foundation/engine/enginedevice.h"
#include "foundation/engine/engineswitches.h"
#include "foundation/engine/enginestartparams.h"
#include "foundation/engine/enginetimer.h"
#include "foundation/text/lasterror.h"
#include "foundation/engine/rendercontext.h"
#include "foundation/files/searchpaths.h"
#include "foundation/base/systeminfo.h"

namespace {

// A non-null handle marks an engine as running; the other members may still be null during
// start-up or after a partial one.
struct EngineCore {
  Engine* handle = nullptr;
  std::unique_ptr<EngineDevice> device;
  std::unique_ptr<SystemInfo> systemInfo;
  std::unique_ptr<RenderContext> renderContext;
  bool sceneStarted = false;
};

EngineCore core;

void EnumerateVideoDrivers(Engine& engine, EngineDevice& device) {
  const int adapters = device.AdapterCount();
  for (int adapter = 0; adapter < adapters; ++adapter) {
    auto driver = std::make_unique<VideoDriver>();
    driver->adapter = adapter;
    if (!device.InitVideoDriver(adapter, *driver)) {
      // The first adapter that fails ends the listing; drivers already added stay, and start-up
      // still returns 0.
      SetError(kEngineError, "Error initializeing video driver %d", adapter);
      return;
    }
    engine.drivers.Add(std::move(driver));
  }
}

// Releases whatever the start-up created, in the reverse order of its steps.
void EngineShutdown(Engine& engine) {
  // Cleared before the driver list, so that the device does not keep a pointer to a record being
  // dropped.
  if (core.device) core.device->currentDriver = nullptr;
  engine.drivers.Clear();
  // The hooks are told to shut down only if their Start ran, and before the device releases its
  // shaders and interface.
  if (core.sceneStarted) Linked<EngineSceneHooks>().Shutdown();
  core.sceneStarted = false;
  if (core.device) {
    core.device->ReleaseShaders();
    core.device->ReleaseApi();
  }
  ClearSearchPaths();
  core.device.reset();
  // The global pointer is withdrawn before the object behind it is freed.
  SetCurrentSystemInfo(nullptr);
  core.systemInfo.reset();
  core.renderContext.reset();
  FreeEngineTimers();
  core.handle = nullptr;
}

int EngineStart(Engine& engine, const EngineStartParams& params) {
  const std::uint32_t flags = params.flags;
  engineSwitches.ResetForStart();
  // Set before the first step that can fail; EngineShutdown sets it back to null.
  core.handle = &engine;
  core.renderContext = std::make_unique<RenderContext>();
  if ((flags & EngineStartParams::kNoSystemInfo) == 0) {
    core.systemInfo = std::make_unique<SystemInfo>();
    core.systemInfo->Identify();
    SetCurrentSystemInfo(core.systemInfo.get());
  }
  if ((flags & EngineStartParams::kNoTimers) == 0) CreateEngineTimers();

  if ((flags & EngineStartParams::kBaseDevice) != 0) {
    core.device = Linked<BaseDeviceMaker>().Make();
    if (core.device) core.device->flags |= EngineDevice::kNoHardware;
  } else {
    core.device = Linked<HardwareDeviceMaker>().Make();
  }
  if (!core.device) {
    SetError(kEngineError, "Error creating the Direct3D9 object");
    return -1;
  }
  EngineDevice& device = *core.device;

  Linked<EngineSceneHooks>().Start();
  core.sceneStarted = true;
  device.skipShaderFiles = (flags & EngineStartParams::kLoadShaders) == 0;
  if (!params.shaderFolder.empty()) device.SetShaderFolder(params.shaderFolder.c_str());
  if (!params.coreShaderFile.empty()) device.SetCoreShaderFile(params.coreShaderFile.c_str());
  // Comes after the folder and file from params, so this flag overrides both.
  if ((flags & EngineStartParams::kNoShaderTexts) != 0) {
    device.SetShaderFolder("");
    device.SetCoreShaderFile("");
  }
  if ((flags & EngineStartParams::kNoPictureLoading) != 0) engineSwitches.pictureLoading = false;

  const bool half = (flags & EngineStartParams::kHalfDisplay) != 0;
  if (half || (flags & EngineStartParams::kThirdDisplay) != 0) {
    // Half wins if both flags are set: mode 2 with factors 0.5, otherwise mode 3 with 0.3334.
    device.displayMode = half ? 2 : 3;
    device.displayFactors[0] = device.displayFactors[1] = half ? 0.5f : 0.3334f;
    // SetStartValues ignores negatives, so -1 keeps the first two values as they are.
    device.SetStartValues(-1, -1, 16000, 12000);
  } else {
    device.SetStartValues(params.startValues[0], params.startValues[1], params.startValues[2],
                          params.startValues[3]);
  }

  // The limits are set before the drivers are enumerated, since they bound the modes that get
  // listed.
  device.SetModeLimits(device.startValues[0], device.startValues[1], device.startValues[2], device.startValues[3]);
  if (device.CreateApi() != 0) return -1;
  EnumerateVideoDrivers(engine, device);
  return 0;
}

}  // namespace

Engine::Engine() { ClearError(); }

int CreateEngine(Engine** out, const EngineStartParams& params) {
  if (out == nullptr) {
    SetError(kEngineError, "Invalid engine return pointer");
    return -1;
  }
  *out = nullptr;
  if (core.handle != nullptr) {
    SetError(kEngineError, "The engine is already running");
    return -1;
  }
  // The constructor clears the last error, so it runs after the checks above and before any error
  // of the start-up.
  auto engine = std::make_unique<Engine>();
  if (EngineStart(*engine, params) != 0) {
    EngineShutdown(*engine);
    return -1;
  }
  *out = engine.release();  // freed by ShutdownEngine
  return 0;
}

int ShutdownEngine(Engine* engine) {
  // The null test is needed on its own: without a running engine core.handle is null too and would
  // match.
  if (engine == nullptr || engine != core.handle) {
    SetError(kEngineError, "Invalid engine handle");
    return -1;
  }
  EngineShutdown(*engine);
  delete engine;
  return 0;
}

EngineDevice* CurrentEngineDevice() { return core.device.get(); }

RenderContext* CurrentRenderContext() { return core.renderContext.get(); }

void GetEngineDeviceParams(std::intptr_t* first, std::intptr_t* window, std::intptr_t* third) {
  std::intptr_t* outputs[3] = {first, window, third};
  for (int i = 0; i < 3; ++i) {
    if (outputs[i] != nullptr) *outputs[i] = core.device ? core.device->windowValues[i] : 0;
  }
}
