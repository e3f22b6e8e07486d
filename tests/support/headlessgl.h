#pragma once
// A graphics device on real GL without a display: SDL's offscreen driver
// gives a GL 4.5 core context on Mesa's llvmpipe. The fixture opens the
// window system, a 320 x 240 game window and the engine on the OpenGL device
// in a windowed 320 x 240 mode, and reads pixels back. On a machine where
// the offscreen driver offers no GL 4.5 core the tests are skipped, saying
// why.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/base/link.h"
#include "foundation/engine/engine.h"
#include "foundation/engine/enginedevice.h"
#include "foundation/engine/enginestartparams.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/engine/videodriver.h"
#include "foundation/engine/videomodeswitch.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/vornopengl.h"
#include "platform/glcontext.h"
#include "platform/sdlwindowsystem.h"
#include "scopedenvironment.h"

class HeadlessGlTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  void SetUp() override {
    windows_ = platform::SdlWindowSystem::Open();
    if (!windows_) GTEST_SKIP() << "SDL's offscreen video driver cannot be opened here";
    if (!windows_->CreateGameWindow("gl test", kWidth, kHeight, true) || !windows_->HasGlWindow()) {
      GTEST_SKIP() << "SDL's offscreen driver gives no GL window here (Mesa's EGL missing?)";
    }
    EngineStartParams params;
    params.flags = EngineStartParams::kNoSystemInfo;
    if (CreateEngine(&engine_, params) != 0) {
      GTEST_SKIP() << "no OpenGL 4.5 core context on this machine: " << LastErrorText();
    }
    device_ = dynamic_cast<vornOpenGL*>(CurrentEngineDevice());
    ASSERT_NE(device_, nullptr);
    ASSERT_EQ(SetVideoMode(*engine_, 0, Request(kWidth, kHeight)), 0) << LastErrorText();
  }

  void TearDown() override {
    if (engine_ != nullptr) ShutdownEngine(engine_);
    engine_ = nullptr;
    windows_.reset();
  }

  // A windowed request on the fixture's window.
  VideoModeRequest Request(int width, int height) {
    VideoModeRequest request;
    request.width = width;
    request.height = height;
    request.formatCode = 8;
    request.modeFlags = VideoModeRequest::kWindowed;
    request.deviceWindow = request.renderWindow = reinterpret_cast<std::intptr_t>(windows_.get());
    return request;
  }

  // The whole window seen from the origin along +z, 90 degrees vertically,
  // near 1 and far 1000: pixel x = 160 + 120 x / z, pixel y = 120 - 120 y / z.
  static void LookAlongZ(View& view) {
    view.width = kWidth;
    view.height = kHeight;
    view.centreX = kWidth / 2;
    view.centreY = kHeight / 2;
    view.fovVertical = 1.5707964f;
    view.fovHorizontal = 2.0f * std::atan(4.0f / 3.0f);
    view.nearDistance = 1.0f;
    view.farDistance = 1000.0f;
  }

  platform::GlContext& Gl() { return *device_->Gl(); }
  std::uint64_t Calls() { return Gl().CallCount(); }
  // The back buffer's pixels (ARGB, top row first).
  std::vector<std::uint32_t> ReadPixels(int x, int y, int width, int height) {
    return Gl().ReadPixels(x, y, width, height);
  }
  static std::string LastErrorText() { return lastError.errorText; }

  ScopedEnvironment videoDriver_{"SDL_VIDEODRIVER", "offscreen"};
  OpenGLDeviceMaker maker_;
  LinkRegistration<HardwareDeviceMaker> makerLink_{maker_};
  std::unique_ptr<platform::SdlWindowSystem> windows_;
  Engine* engine_ = nullptr;
  vornOpenGL* device_ = nullptr;
};
