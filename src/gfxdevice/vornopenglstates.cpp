// The OpenGL device's render states: the cache, the render-flag word, fog,
// transforms and the binding cache.
#include <bit>

#include "foundation/engine/scenerecords.h"
#include "gfxdevice/renderstates.h"
#include "gfxdevice/vornopengl.h"
#include "platform/glcontext.h"

using namespace renderstate;

namespace {

// Any value other than the two windings turns culling off.
platform::GlCull CullFromValue(std::uint32_t value) {
  return value == kCullClockwise ? platform::GlCull::kClockwise
         : value == kCullCounterClockwise ? platform::GlCull::kCounterClockwise
                                          : platform::GlCull::kNone;
}

platform::GlBlend BlendFromValue(std::uint32_t value) {
  // Blend values 1 (zero) to 11 (source alpha saturated); unknown reads as one.
  if (value < 1 || value > 11) return platform::GlBlend::kOne;
  // Relies on GlBlend listing its factors in the order of the values: 1 becomes enumerator 0 and
  // 11 becomes 10. Reordering that enum would silently change the blending.
  return static_cast<platform::GlBlend>(value - 1);
}

platform::GlCompare CompareFromValue(std::uint32_t value) {
  // As with the blend factors, 1 to 8 map to enumerators 0 to 7 in order. An unknown value always
  // passes, so it hides nothing.
  if (value < 1 || value > 8) return platform::GlCompare::kAlways;
  return static_cast<platform::GlCompare>(value - 1);
}

std::uint32_t FogColourWord(const ColourValue& colour) {
  // The cast truncates and does not round: 0.5 gives 127, so a grey of 0.5 becomes 0x7F7F7F.
  auto channel = [](float value) { return static_cast<std::uint32_t>(static_cast<int>(value * 255.0f)) & 0xFF; };
  return channel(colour.r) << 16 | channel(colour.g) << 8 | channel(colour.b);
}

}  // namespace

// The way in for state changes: the cache decides whether the value has to be applied. It must be
// stored first, because the blend case in ApplyRenderState reads both factors back from the cache.
void vornOpenGL::SetRenderState(std::uint32_t state, std::uint32_t value) {
  if (renderStates.Store(state, value)) ApplyRenderState(state, value);
}

// States fall into two groups. Those GL still has are set at once; the rest are only noted in
// uniforms, and the ones the emulation block uses reach the shaders with the next
// FlushFixedFunction.
void vornOpenGL::ApplyRenderState(std::uint32_t state, std::uint32_t value) {
  if (!gl_) return;
  fixedFunctionChanged_ = true;
  platform::GlContext& gl = *gl_;
  // GL takes both blend factors in one call, but they arrive as separate states, so the other one
  // is read from the cache. After ForgetAll it may be unknown: when SetDefaultState sends the
  // source factor first, the destination falls back to zero.
  auto blendValue = [this](std::uint32_t which, std::uint32_t fallback) {
    const std::uint32_t cached = renderStates.Value(which);
    return cached == RenderStateCache::kUnknown ? fallback : cached;
  };
  switch (state) {
    case kZEnable: gl.SetEnabled(platform::GlCap::kDepthTest, value != 0); break;
    case kFillMode:
      gl.SetFill(value == 1 ? platform::GlFill::kPoint : value == 2 ? platform::GlFill::kLine : platform::GlFill::kSolid);
      break;
    case kZWriteEnable: gl.SetDepthWrite(value != 0); break;
    case kSourceBlend:
    case kDestinationBlend:
      gl.SetBlend(BlendFromValue(blendValue(kSourceBlend, kBlendOne)),
                  BlendFromValue(blendValue(kDestinationBlend, kBlendZero)));
      break;
    case kCullMode: gl.SetCull(CullFromValue(value)); break;
    case kZFunc: gl.SetDepthCompare(CompareFromValue(value)); break;
    case kDitherEnable: gl.SetEnabled(platform::GlCap::kDither, value != 0); break;
    case kAlphaBlendEnable: gl.SetEnabled(platform::GlCap::kBlend, value != 0); break;
    case kMultisampleAntialias: gl.SetEnabled(platform::GlCap::kMultisample, value != 0); break;
    // The low four bits are the channel switches; higher bits must not reach GL.
    case kColorWriteEnable: gl.SetColorMask(value & 0xF); break;
    // The core profile has no switch for these: they are emulation values.
    case kShadeMode: uniforms.shadeMode = value; break;
    case kAlphaTestEnable: uniforms.alphaTest = value; break;
    case kAlphaRef: uniforms.alphaRef = value; break;
    case kAlphaFunc: uniforms.alphaFunc = value; break;
    case kFogEnable: uniforms.fogEnable = value; break;
    case kSpecularEnable: uniforms.specular = value; break;
    case kFogColor: uniforms.fogColour = value; break;
    case kFogTableMode: uniforms.fogTableMode = value; break;
    // Float states travel as their bit pattern in the 32-bit value, so 1.0 arrives as 0x3F800000.
    // A numeric cast would give a huge number instead.
    case kFogStart: uniforms.fogStart = std::bit_cast<float>(value); break;
    case kFogEnd: uniforms.fogEnd = std::bit_cast<float>(value); break;
    case kFogDensity: uniforms.fogDensity = std::bit_cast<float>(value); break;
    case kFogVertexMode: uniforms.fogVertexMode = value; break;
    case kTextureFactor: uniforms.textureFactor = value; break;
    case kClipping: uniforms.clipping = value; break;
    case kLighting: uniforms.lighting = value; break;
    case kColorVertex: uniforms.colourVertex = value; break;
    case kNormalizeNormals: uniforms.normalizeNormals = value; break;
    // The array's order is diffuse, specular, ambient, emissive, which is not the order in which
    // SetDefaultState sets them.
    case kDiffuseMaterialSource: uniforms.materialSources[0] = value; break;
    case kSpecularMaterialSource: uniforms.materialSources[1] = value; break;
    case kAmbientMaterialSource: uniforms.materialSources[2] = value; break;
    case kEmissiveMaterialSource: uniforms.materialSources[3] = value; break;
    default: break;
  }
}

// Expands the flag word, with its blend pair and alpha reference, into single state changes. Each
// goes through SetRenderState, so the cache also filters what a flag word repeats.
void vornOpenGL::SetRenderFlags(std::uint32_t word, std::uint32_t blendPair, std::uint32_t alphaRef) {
  RenderStatePair pairs[RenderStateCache::kMaxFlagPairs];
  const int count = renderStates.FlagPairs(word, blendPair, alphaRef, pairs);
  for (int n = 0; n < count; ++n) SetRenderState(pairs[n].state, pairs[n].value);
}

void vornOpenGL::SetDepthWrite(bool on) { SetRenderState(kZWriteEnable, on ? 1 : 0); }

void vornOpenGL::SetColorWriteMask(std::uint32_t mask) {
  // The whole mask is remembered, while the state gets only its low four bits: 0x1F is kept as it
  // is and sent as 0xF.
  colourWriteFlags_ = mask;
  SetRenderState(kColorWriteEnable, mask & 0xF);
}

// The comparison is with the default cull mode, not with the mode in force, and the new default is
// also what SetDefaultState applies later.
void vornOpenGL::SetCullMode(std::uint32_t mode) {
  if (mode == renderStates.defaultCull) return;
  renderStates.defaultCull = mode;
  SetRenderState(kCullMode, mode);
}

// Only stores the matrix for the emulation block: 1 is world, 2 view, 4 projection, and any other
// kind leaves all three unchanged. The next draw's flush sends it.
void vornOpenGL::SetTransform(std::int32_t kind, const EngineMatrix& matrix) {
  fixedFunctionChanged_ = true;
  switch (kind) {
    case 1: world = matrix; break;
    case 2: view = matrix; break;
    case 4: projection = matrix; break;
    default: break;
  }
}

// Sends only the fog values that differ from the last ones sent, which fogCache holds. A null
// scene changes nothing, and a scene without fog turns fog off but keeps the cached values, so
// returning to the same fog sends none of them again.
int vornOpenGL::SetFog(const Scene* scene) {
  if (scene == nullptr) return 0;
  if (scene->fogMode == 0) {
    fogCache.active = false;
    SetRenderState(kFogEnable, 0);
    return 0;
  }
  // Fog itself is switched on around the drawing of the scene.
  fogCache.active = true;
  if (!(scene->fogColour == fogCache.colour)) {
    fogCache.colour = scene->fogColour;
    // The top byte is left out of the state; FlushFixedFunction fills in full alpha.
    SetRenderState(kFogColor, FogColourWord(scene->fogColour) & 0x00FFFFFF);
  }
  if (scene->fogIn != fogCache.start) {
    fogCache.start = scene->fogIn;
    SetRenderState(kFogStart, std::bit_cast<std::uint32_t>(scene->fogIn));
  }
  if (scene->fogOut != fogCache.end) {
    fogCache.end = scene->fogOut;
    SetRenderState(kFogEnd, std::bit_cast<std::uint32_t>(scene->fogOut));
  }
  if (scene->fogDensity != fogCache.density) {
    fogCache.density = scene->fogDensity;
    SetRenderState(kFogDensity, std::bit_cast<std::uint32_t>(scene->fogDensity));
  }
  if (scene->fogMode != fogCache.type) {
    // The scene's mode only decides whether this pair is sent; the pair is the same for every mode
    // but 0.
    fogCache.type = scene->fogMode;
    // The shaders compute the fog factor themselves: linear vertex fog.
    SetRenderState(kFogVertexMode, 3);
    SetRenderState(kFogTableMode, 0);
  }
  return 0;
}

// A GL vertex array object keeps its own vertex and index buffer bindings, so changing the layout
// makes the remembered bindings wrong. The streams are forgotten, and BindVertexStream binds them
// again when they are next needed.
void vornOpenGL::UseLayout(unsigned layout) {
  if (layout == boundLayout_) return;
  if (gl_) gl_->BindVertexLayout(layout);
  boundLayout_ = layout;
  // The buffers bound so far belong to the other layout.
  for (std::uint32_t& bound : boundStreams) bound = 0;
  // The index buffer is bound again at once, because BindIndexBuffer would see an unchanged
  // boundIndexBuffer and skip it, leaving the new layout without indices.
  if (boundIndexBuffer != 0 && gl_) gl_->BindIndexBuffer(boundIndexBuffer);
}

void vornOpenGL::BindVertexStream(const VertexStream& stream, std::uint32_t fvf, std::uintptr_t declaration,
                                  bool useFvf) {
  // Only streams 0 to 7 are tracked in boundStreams, so any other number is ignored.
  if (stream.streamNumber < 0 || stream.streamNumber >= 8) return;
  // The layout is compared even when the buffer was bound already: another
  // draw may have left a different one. It goes first, as GL keeps buffer
  // bindings with the layout.
  // A stream without a declaration of its own (world vertices) keeps its
  // FVF layout under a program too: the layouts agree element by element.
  if (useFvf || (declaration == 0 && fvf != 0)) {
    if (fvf != boundFvf) {
      // One of the two keys is cleared whenever the other is set. Otherwise, going from an FVF to
      // a declaration and back to the same FVF would look unchanged and draw with the
      // declaration's layout.
      boundDeclaration = 0;
      boundFvf = fvf;
      UseLayout(FvfLayoutObject(fvf));
    }
  } else if (declaration != boundDeclaration) {
    boundFvf = 0;
    boundDeclaration = declaration;
    UseLayout(static_cast<unsigned>(GetDeclarationObject(declaration)));
  }
  // Looked up after the layout step, as UseLayout zeroes these entries: after a layout change even
  // the same buffer is bound again.
  std::uint32_t& bound = boundStreams[stream.streamNumber];
  if (bound != stream.deviceBuffer) {
    if (gl_) gl_->BindVertexBuffer(stream.streamNumber, stream.deviceBuffer, stream.stride);
    bound = stream.deviceBuffer;
  }
}

// A buffer with any bit of 0xFF000 in its kinds is bound through its first stream alone. Otherwise
// each component has a stream of its own, and all are bound with the first stream's FVF and
// declaration, so they share one layout.
void vornOpenGL::BindGeometryStreams(VertexBuffer& buffer, bool useFvf) {
  const VertexStream& first = buffer.streams[0];
  if ((buffer.kinds & 0xFF000) != 0) {
    const std::uint32_t kind = first.kind;
    // The kind must be exactly one of these five bits; for a first stream of another kind, nothing
    // is bound.
    if (kind == 0x1000 || kind == 0x2000 || kind == 0x4000 || kind == 0x8000 || kind == 0x10000) {
      BindVertexStream(first, first.fvfCode, first.declaration, useFvf);
    }
  } else {
    static constexpr std::uint32_t kComponentOrder[] = {0x1, 0x2, 0x4, 0x10, 0x20};
    for (std::uint32_t component : kComponentOrder) {
      // Kinds 0x13 binds 0x1, 0x2 and 0x10, in that order. A component outside the list, such as
      // 0x8, is passed over.
      if ((buffer.kinds & component) == 0) continue;
      for (const VertexStream& stream : buffer.streams) {
        if (stream.kind == component) BindVertexStream(stream, first.fvfCode, first.declaration, useFvf);
      }
    }
  }
  // Stamped with the count that Present advances for each frame.
  buffer.lastUseFrame = static_cast<std::int32_t>(presentedFrames);
}

// Works before or after the vertex streams: if they change the layout afterwards, UseLayout
// carries this buffer over to the new one.
void vornOpenGL::BindIndexBuffer(IndexBuffer& buffer) {
  if (buffer.deviceBuffer == boundIndexBuffer) return;
  if (gl_) gl_->BindIndexBuffer(buffer.deviceBuffer);
  boundIndexBuffer = buffer.deviceBuffer;
  buffer.lastUseFrame = static_cast<std::int32_t>(presentedFrames);
}
