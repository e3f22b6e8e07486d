// Texture stages and samplers on the device: a material's stages before a
// section is drawn, the device-wide mip bias and the texture filter.
#include <algorithm>

#include "foundation/engine/reflectionmapper.h"
#include "foundation/engine/scenerecords.h"
#include "foundation/engine/texture.h"
#include "gfxdevice/devicesection.h"
#include "gfxdevice/vorngraphicsdevice.h"

void vornGraphicsDevice::ResetStagesAndSamplers() {
  for (int n = 0; n < kStageCount; ++n) {
    stages[n].Reset(n, this);
    samplers[n].Reset(n, (flags & kMipLinear) != 0, this);
  }
}

namespace {

// What a stage samples: a stage taking a render source samples the mapper's
// current target (none before it has one); an animated stage the frame the
// section's animation counter is at, unless its animation is stopped; any
// other stage its own texture.
Surface* SampledSurface(const Material& material, const TextureStage& stage, const DeviceSection* section) {
  if ((stage.flags & TextureStage::kSamplesRenderSource) != 0)
    return material.renderSource != nullptr ? material.renderSource->surface : nullptr;
  if (stage.frameCount > 1 && stage.textures != nullptr && section != nullptr &&
      (section->flags & DeviceSection::kAnimationStopped) == 0)
    return &stage.textures[stage.FrameAt(section->frameCounter)];
  return stage.surface;
}

}  // namespace

void vornGraphicsDevice::SetMaterialStages(Material* material, DeviceSection* section) {
  if (material == nullptr) return;
  const auto stageTotal = static_cast<std::int32_t>(material->stages.size());
  const std::int32_t first = std::clamp(material->levelFirstCache, 0, stageTotal);
  const std::int32_t end = std::clamp(material->levelEndCache, first, stageTotal);
  std::int32_t n = 0;
  for (std::int32_t i = first; i < end && n < kStageCount; ++i, ++n) {
    const TextureStage& stage = material->stages[static_cast<std::size_t>(i)];
    Surface* sampled = SampledSurface(*material, stage, section);
    if (sampled != nullptr && MakeTextureResident(sampled) > 0) {
      samplers[n].BindTexture(sampled);
    } else if ((stage.flags & TextureStage::kSamplesRenderSource) != 0) {
      // A map not made yet shows nothing rather than an earlier texture.
      samplers[n].BindTexture(nullptr);
    }
    if (currentPixelProgram == nullptr || !currentPixelProgram->HasCode()) {
      stages[n].SetColorPreset(stage.stageStates.colourPreset);
      stages[n].SetAlphaPreset(stage.stageStates.alphaPreset);
      stages[n].SetTexCoordIndex(n);
    }
    SamplerState& sampler = samplers[n];
    sampler.SetMipFilter(stage.switches[0]);
    sampler.SetSamplerMipBias(globalMipBias + stage.mipBias);
    sampler.SetAddressU(stage.samplerValues[0]);
    sampler.SetAddressV(stage.samplerValues[1]);
    sampler.SetAddressW(stage.samplerValues[2]);
  }
  // The fixed-function cascade ends at the first stage not set.
  if (n < kStageCount) stages[n].DisableStage();
}

void vornGraphicsDevice::SetMipBias(float bias) {
  if (!HasHardwareDevice()) return;
  globalMipBias = bias;
  for (int n = 0; n < std::min(samplerCount, kStageCount); ++n) samplers[n].SetSamplerMipBias(globalMipBias);
}

int vornGraphicsDevice::SetTextureFilter(std::int32_t requested, std::int32_t sampler) {
  std::int32_t filter = 2;
  std::int32_t chosen = 1;
  if (requested <= 0) {
    for (SamplerState& record : samplers) record.trilinear = false;
  } else if ((flags & kMipLinear) != 0) {
    if (requested != 1) {
      filter = 3;
      chosen = std::min(requested, static_cast<std::int32_t>(maxAnisotropy));
    }
    for (SamplerState& record : samplers) record.trilinear = true;
  } else {
    chosen = 0;
  }
  const std::int32_t minFilter = (flags & kAnisotropicMin) != 0 ? filter : -1;
  const std::int32_t magFilter = (flags & kAnisotropicMag) != 0 ? filter : -1;
  if (sampler >= 0) {
    SendTextureFilter(sampler, minFilter, magFilter, chosen);
  } else {
    for (int n = 0; n < std::min(samplerCount, kStageCount); ++n) SendTextureFilter(n, minFilter, magFilter, chosen);
  }
  anisotropy = chosen;
  return 0;
}
