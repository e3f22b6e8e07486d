#pragma once
// The OpenGL device for benchmarks, in a 320 x 240 window of SDL's offscreen
// driver (Mesa's llvmpipe); Device() is null when this machine has no GL 4.5
// core there.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "foundation/base/link.h"
#include "foundation/engine/engine.h"
#include "foundation/engine/enginestartparams.h"
#include "foundation/engine/videodriver.h"
#include "foundation/engine/videomodeswitch.h"
#include "gfxdevice/vornopengl.h"
#include "platform/sdlwindowsystem.h"

class OffscreenGl {
 public:
  OffscreenGl() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    windows_ = platform::SdlWindowSystem::Open();
    if (!windows_ || !windows_->CreateGameWindow("bench", 320, 240, true)) return;
    LinkRegistration<HardwareDeviceMaker> link{maker_};
    EngineStartParams params;
    params.flags = EngineStartParams::kNoSystemInfo;
    if (CreateEngine(&engine_, params) != 0) return;
    VideoModeRequest request;
    request.width = 320;
    request.height = 240;
    request.modeFlags = VideoModeRequest::kWindowed;
    request.deviceWindow = reinterpret_cast<std::intptr_t>(windows_.get());
    if (SetVideoMode(*engine_, 0, request) == 0) device_ = dynamic_cast<vornOpenGL*>(CurrentEngineDevice());
  }
  ~OffscreenGl() {
    if (engine_ != nullptr) ShutdownEngine(engine_);
  }
  vornOpenGL* Device() { return device_; }
  // The device, or null with the benchmark marked skipped.
  vornOpenGL* DeviceOrSkip(benchmark::State& state) {
    if (device_ == nullptr) state.SkipWithError("no OpenGL 4.5 core on SDL's offscreen driver");
    return device_;
  }

 private:
  OpenGLDeviceMaker maker_;
  std::unique_ptr<platform::SdlWindowSystem> windows_;
  Engine* engine_ = nullptr;
  vornOpenGL* device_ = nullptr;
};
