// The OpenGL device's presentation: Present with loss and reset, the
// default state and the release and restore around a reset.
#include <cstring>

#include "foundation/base/trace.h"
#include "foundation/text/lasterror.h"
#include "gfxdevice/renderstates.h"
#include "gfxdevice/vornopengl.h"
#include "platform/glcontext.h"

using namespace renderstate;

namespace {

constexpr std::int32_t kWarning = -2;

}  // namespace

int vornOpenGL::Present(std::uint32_t /*flags*/) {
  if (!created_) return 0;
  EndScene(false);
  // GL never refuses a frame as still drawing, so a present either shows
  // the frame or finds the device lost.
  if (gl_->Present()) {
    lastResult = 0;
    lastPresentShown = true;
  } else {
    lastResult = kDeviceLost;
    deviceLost = true;
    if (gl_->CanReset()) {
      ReleaseDeviceResources(true, true, true, true);
      renderStates.ForgetAll();
      switch (gl_->Reset()) {
        case platform::GlResetResult::kReset:
          if (SetupHWDevice() != 0) return -1;
          RestoreDeviceResources();
          justReset = true;
          deviceLost = false;
          return -2;
        case platform::GlResetResult::kLost:
          if (gl_->CanReset()) SetError(kWarning, "Cannot reset device ;( - error 0x%X", kDeviceNotReset);
          return -1;
        case platform::GlResetResult::kFailed:
          SetError(kWarning, "Device lost ;o - error 0x%X", kInvalidCall);
          return -1;
      }
    }
  }
  justReset = false;
  AdvanceGammaFade();
  ++presentedFrames;
  return 0;
}

int vornOpenGL::SetDefaultState() {
  if ((flags & kDefaultStateMade) != 0) return 0;
  renderStates.ForgetAll();
  SetRenderState(kFillMode, 3);
  SetRenderState(kCullMode, renderStates.defaultCull);
  SetRenderState(kDitherEnable, 1);
  SetRenderState(kFogEnable, 0);
  SetRenderState(kClipping, 1);
  clippingOn_ = true;
  SetRenderState(kNormalizeNormals, 0);
  SetRenderState(kZEnable, zEnableValue_);
  SetRenderState(kZFunc, kCompareLess);
  SetDepthWrite(true);
  SetRenderState(kTextureFactor, textureFactor_);
  SetRenderState(kAlphaTestEnable, 0);
  SetRenderState(kAlphaFunc, kCompareGreaterEqual);
  SetRenderState(kAlphaRef, RenderStateCache::kDefaultAlphaRef);
  renderStates.alphaRef = RenderStateCache::kDefaultAlphaRef;
  SetRenderState(kSpecularEnable, 0);
  SetRenderState(kAlphaBlendEnable, 0);
  SetRenderState(kSourceBlend, kBlendOne);
  SetRenderState(kDestinationBlend, kBlendZero);
  SetRenderState(kShadeMode, 2);
  renderStates.blendPair = RenderStateCache::kOpaqueBlendPair;
  const EngineMatrix identity;
  SetTransform(2, identity);
  SetTransform(4, identity);
  world = identity;
  SetRenderFlags(RenderStateCache::kGouraud, renderStates.blendPair, renderStates.alphaRef);
  SetRenderState(kColorVertex, 0);
  SetRenderState(kDiffuseMaterialSource, 1);
  SetRenderState(kAmbientMaterialSource, 1);
  SetRenderState(kSpecularMaterialSource, 2);
  SetRenderState(kEmissiveMaterialSource, 0);
  SetRenderState(kLighting, 0);
  // The screen view covers the whole back buffer.
  screenView = View{};
  screenView.width = backBuffer.width;
  screenView.height = backBuffer.height;
  flags |= kDefaultStateMade;
  return 0;
}

void vornOpenGL::ReleaseDefaultState() {
  if ((flags & kDefaultStateMade) == 0) return;
  ResetFogState();
  flags &= ~kDefaultStateMade;
}

int vornOpenGL::ReleaseDeviceResources(bool /*textures*/, bool /*particles*/, bool defaultState, bool backBufferToo) {
  if (backBufferToo) backBuffer.kind &= ~Surface::kVideoSurface;
  if (defaultState) ReleaseDefaultState();
  ++releaseCount;
  TRACE(1, "Released the graphics device's resources");
  return 0;
}

int vornOpenGL::RestoreDeviceResources() {
  SetDefaultState();
  ++restoreCount;
  TRACE(1, "Restored the graphics device's resources");
  return 0;
}

void vornOpenGL::SetGammaRamp(const std::uint16_t* ramp) {
  if (ramp != nullptr) std::memcpy(gammaRamp, ramp, sizeof gammaRamp);
}
