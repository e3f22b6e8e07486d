#pragma once
// The OpenGL device for benchmarks, in a window of SDL's offscreen driver
// (Mesa's llvmpipe; 320 x 240 unless asked otherwise); Device() is null when
// this machine has no GL 4.5 core there.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/base/link.h"
#include "foundation/engine/engine.h"
#include "foundation/engine/enginestartparams.h"
#include "foundation/engine/videodriver.h"
#include "foundation/engine/videomodeswitch.h"
#include "gfxdevice/vornopengl.h"
#include "platform/sdlwindowsystem.h"

class OffscreenGl {
 public:
  explicit OffscreenGl(int width = 320, int height = 240) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    windows_ = platform::SdlWindowSystem::Open();
    if (!windows_ || !windows_->CreateGameWindow("bench", width, height, true)) return;
    LinkRegistration<HardwareDeviceMaker> link{maker_};
    EngineStartParams params;
    params.flags = EngineStartParams::kNoSystemInfo;
    if (CreateEngine(&engine_, params) != 0) return;
    request_.width = width;
    request_.height = height;
    request_.modeFlags = VideoModeRequest::kWindowed;
    request_.deviceWindow = reinterpret_cast<std::intptr_t>(windows_.get());
    if (SetVideoMode(*engine_, 0, request_) == 0) device_ = dynamic_cast<vornOpenGL*>(CurrentEngineDevice());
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
  // The device again in the same mode, with the shader set of that file.
  bool UseCoreShaders(const std::string& file) {
    if (device_ == nullptr) return false;
    device_->skipShaderFiles = false;
    device_->SetCoreShaderFile(file.c_str());
    return SetVideoMode(*engine_, 0, request_) == 0;
  }

 private:
  OpenGLDeviceMaker maker_;
  std::unique_ptr<platform::SdlWindowSystem> windows_;
  Engine* engine_ = nullptr;
  vornOpenGL* device_ = nullptr;
  VideoModeRequest request_;
};
