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

// The twelve edges of a box whose corners 0-3 and 4-7 are its two faces.
constexpr std::uint16_t kBoxEdges[24] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};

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
  static constexpr float kMaterial[4][4] = {{1, 1, 1, 0}, {1, 1, 1, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}};
  std::memcpy(uniforms.materialColours, kMaterial, sizeof kMaterial);
  uniforms.materialPower = 0.0f;
  ResetSamplingState();
  if (CreateDefaultBuffers() != 0) return -1;
  // The engine refits its screen view to the new back buffer.
  if (screenViewRefit) screenViewRefit();
  flags |= kDefaultStateMade;
  return 0;
}

void vornOpenGL::ResetSamplingState() {
  // The screen vertices' layout, its streams and index buffer unbound below.
  UseLayout(FvfLayoutObject(0x10144));
  ResetStagesAndSamplers();
  for (std::int32_t n = 0; n < kStageCount; ++n) {
    // GL is told what the records now say, whatever it held before.
    SendSamplerTexture(n, nullptr);
    for (SamplerValue value : {SamplerValue::kAddressU, SamplerValue::kAddressV, SamplerValue::kAddressW}) {
      SendSamplerValue(n, value, 1.0f);
    }
    SendSamplerValue(n, SamplerValue::kMipFilter, 0.0f);
    // A bias no material sets: the next real bias is always sent.
    samplers[n].mipBias = 100.0f;
    SendTextureFilter(n, 2, 2, 1);
    if (gl_) gl_->BindSampler(n, samplerObjects_[n]);
    if (gl_) gl_->BindVertexBuffer(n, 0, 0);
    boundStreams[n] = 0;
  }
  if (gl_) gl_->BindIndexBuffer(0);
  boundIndexBuffer = 0;
  boundDeclaration = 0;
  boundFvf = 0x10144;
}

int vornOpenGL::CreateDefaultBuffers() {
  // Screen vertices: z and rhw (bytes 8 and 12 of each 32-byte vertex) 1.
  if (CreateVertexBuffer(&screenVertices, 64, VertexBuffer::kScreenVertices, 14) != 0) return -1;
  if (auto* vertices = static_cast<std::uint8_t*>(LockVertexBuffer(screenVertices, 0, 0, 0))) {
    const float one = 1.0f;
    for (int n = 0; n < 64; ++n) {
      std::memcpy(vertices + n * 32 + 8, &one, 4);
      std::memcpy(vertices + n * 32 + 12, &one, 4);
    }
  }
  UnlockVertexBuffer(screenVertices, 0);
  if (CreateVertexBuffer(&worldVertices, 1024, VertexBuffer::kWorldVertices, 14) != 0) return -1;
  LockVertexBuffer(worldVertices, 0, 0, 0);
  UnlockVertexBuffer(worldVertices, 0);
  if (CreateIndexBuffer(&boxIndices, 24, 2) != 0) return -1;
  if (LockIndexBuffer(boxIndices, 0, 0) == 0) {
    std::memcpy(boxIndices->lockedPointer, kBoxEdges, sizeof kBoxEdges);
  }
  UnlockIndexBuffer(boxIndices);
  return 0;
}

void vornOpenGL::ReleaseDefaultState() {
  if ((flags & kDefaultStateMade) == 0) return;
  ReleaseVertexBuffer(screenVertices, 0);
  ReleaseVertexBuffer(worldVertices, 0);
  ReleaseIndexBuffer(boxIndices);
  ResetFogState();
  flags &= ~kDefaultStateMade;
}

int vornOpenGL::ReleaseDeviceResources(bool textures, bool particles, bool defaultState, bool backBufferToo) {
  if (sceneLinks.releaseShadowTargets) sceneLinks.releaseShadowTargets();
  if (particles) ReleaseParticleResources();
  if (backBufferToo) {
    // Queries keep their records and lose their GL objects until made again.
    for (auto& query : queries) ReleaseQuery(*query);
    ReleaseZBuffer(&backBuffer);
    DestroyObject(backBuffer.objects[1]);
    backBuffer.kind &= ~Surface::kVideoSurface;
  }
  if (defaultState) ReleaseDefaultState();
  if (textures) {
    for (Surface* target : renderTargets_) ReleaseVideoTexture(target);
  }
  // The pools' buffers go with the geometry that was in them; no mesh may
  // keep pointing into them, and what is drawn again reserves anew.
  if (sceneLinks.forgetSceneGeometry) sceneLinks.forgetSceneGeometry();
  ReleasePoolObjects(true, true);
  CompactPools(true, true);
  ++releaseCount;
  TRACE(1, "Released the graphics device's resources");
  return 0;
}

int vornOpenGL::RestoreDeviceResources() {
  if (SetDefaultState() != 0) return -1;
  for (Surface* target : std::vector<Surface*>(renderTargets_)) {
    if (target->objects[3] != nullptr) continue;
    if (CreateSurfaceObjects(target, 0) != 0) {
      SetError(kEngineError, "Error restoring render target for texture %s", target->name.c_str());
      return -1;
    }
    const std::int32_t faces = (target->kind & Surface::kCubeTexture) != 0 ? 6 : 1;
    for (std::int32_t face = 0; face < faces; ++face) {
      FillRect(target, 0, 0, target->width, target->height, kOpaqueBlack, face);
    }
  }
  SetTextureFilter(DefaultMipFilter(), -1);
  if (sceneLinks.restoreSceneGeometry) sceneLinks.restoreSceneGeometry();
  RestoreParticleResources();
  ++restoreCount;
  TRACE(1, "Restored the graphics device's resources");
  return 0;
}

void vornOpenGL::SetGammaRamp(const std::uint16_t* ramp) {
  // A window shares the desktop's display, so only full screen takes ramps.
  if (ramp == nullptr || windowed) return;
  std::memcpy(gammaRamp, ramp, sizeof gammaRamp);
  if (gl_) gl_->SetGammaRamp(ramp);  // kept even when the window refuses it
}
