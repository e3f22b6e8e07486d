// Direct drawing of a vertex buffer: screen pictures and debug shapes drawn
// unlit, without depth test, through stage 0 (or one stage per texture).
#include "gfxdevice/renderstates.h"
#include "gfxdevice/vorngraphicsdevice.h"

namespace {

// The first two bits are tested in drawFlags, the next three in textureFlags.
constexpr std::uint32_t kDrawBlended = 0x20;
constexpr std::uint32_t kDrawSpecular = 0x40;
constexpr std::uint32_t kTextureAlphaTest = 0x80;
constexpr std::uint32_t kClampU = 0x400;
constexpr std::uint32_t kClampV = 0x800;
constexpr std::uint32_t kAlphaBlendPair = 0x60005;
constexpr std::int32_t kTriangleList = 4;
constexpr std::int32_t kTriangleFan = 6;

}  // namespace

// Passes the single texture as an array of one, using the address of its own parameter, which is
// valid just for this call. No texture means the untextured path.
void vornGraphicsDevice::DrawVertexBuffer(VertexBuffer* buffer, std::int32_t first, std::int32_t count, Shader* shader,
                                          Surface* texture, std::uint32_t drawFlags, std::uint32_t textureFlags,
                                          std::uint32_t alphaRef, std::int32_t fanCount) {
  DrawVertexBufferTextured(buffer, first, count, shader, texture != nullptr ? &texture : nullptr,
                           texture != nullptr ? 1 : 0, drawFlags, textureFlags, alphaRef, fanCount);
}

void vornGraphicsDevice::DrawVertexBufferTextured(VertexBuffer* buffer, std::int32_t first, std::int32_t count,
                                                  Shader* shader, Surface* const* textures, std::int32_t textureCount,
                                                  std::uint32_t drawFlags, std::uint32_t textureFlags,
                                                  std::uint32_t alphaRef, std::int32_t fanCount) {
  if (buffer == nullptr) return;
  const std::int32_t stageTotal = textures != nullptr ? std::min(textureCount, kStageCount) : 0;
  for (std::int32_t n = 0; n < stageTotal; ++n) {
    // All textures are made resident before any state changes, so a missing one drops the whole
    // draw and leaves the device as it was.
    if (textures[n] == nullptr || MakeTextureResident(textures[n]) == 0) return;
  }
  SetRenderState(renderstate::kZEnable, 0);
  std::uint32_t word = RenderStateCache::kGouraud;
  std::uint32_t blendPair = RenderStateCache::kOpaqueBlendPair;
  if (stageTotal > 0) {
    for (std::int32_t n = 0; n < stageTotal; ++n) {
      stages[n].SetColorPreset(4);
      // Every stage reads the first coordinate set, so all textures share it until the indices are
      // put back at the end.
      stages[n].SetTexCoordIndex(0);
      samplers[n].BindTexture(textures[n]);
      samplers[n].SetAddressU((textureFlags & kClampU) != 0 ? 1 : 0);
      samplers[n].SetAddressV((textureFlags & kClampV) != 0 ? 1 : 0);
    }
    if ((drawFlags & kDrawSpecular) != 0) word |= RenderStateCache::kSpecular;
    if ((textureFlags & kTextureAlphaTest) != 0) {
      stages[0].SetAlphaPreset(3);
      word |= RenderStateCache::kAlphaTest;
    }
  } else {
    stages[0].SetColorPreset(0);
  }
  if ((drawFlags & kDrawBlended) != 0) {
    // Runs after the alpha test branch, so when both flags are set, preset 2 replaces preset 3 on
    // stage 0.
    stages[0].SetAlphaPreset(2);
    blendPair = kAlphaBlendPair;
    word |= RenderStateCache::kBlended;
  }
  SetRenderFlags(word, blendPair, alphaRef);
  // Resets the stage after the last one used: two textures reset stage 2, none resets stage 1
  // because stage 0 was set above. With all stages in use there is none left to reset.
  if (stageTotal < kStageCount) stages[std::max(stageTotal, 1)].SetColorPreset(0);
  VertexProgram* vertexProgram = nullptr;
  // Must come before the streams are bound, since the binding depends on whether the pass has a
  // vertex program with code.
  SetShaderPass(shader, 0, &vertexProgram, nullptr);
  BindGeometryStreams(*buffer, vertexProgram == nullptr || !vertexProgram->HasCode());
  // A positive fanCount is itself the number of triangles, and count is ignored. Otherwise count
  // is in vertices: 7 give 2 triangles and the odd vertex is left out.
  if (fanCount > 0) {
    DrawPrimitive(kTriangleFan, first, fanCount);
  } else {
    DrawPrimitive(kTriangleList, first, count / 3);
  }
  for (std::int32_t n = 0; n < kStageCount; ++n) stages[n].SetTexCoordIndex(n);
  // Depth testing is switched on whatever it was before the call.
  SetRenderState(renderstate::kZEnable, 1);
}
