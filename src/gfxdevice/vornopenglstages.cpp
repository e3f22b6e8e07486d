// The OpenGL device's texture stages and samplers: stage values go to the
// fixed-function emulation's stage block, sampler values to GL sampler
// objects.
#include "foundation/engine/surface.h"
#include "gfxdevice/vornopengl.h"
#include "platform/glcontext.h"

namespace {

using platform::GlSamplerParam;
namespace gs = platform::glsampler;

// Address modes 1 wrap, 2 mirror, 3 clamp.
int AddressEnum(float mode) {
  // The setting arrives as a float because all sampler values share one path; any mode other than
  // 2 or 3 repeats.
  switch (static_cast<int>(mode)) {
    case 2: return gs::kMirroredRepeat;
    case 3: return gs::kClampToEdge;
    default: return gs::kRepeat;
  }
}

// The GL minification filter of a filter (1 point, 2 linear, 3
// anisotropic) and a mip filter (0 none, 1 point, 2 linear).
int MinFilterEnum(std::int32_t filter, std::int32_t mip) {
  // Anisotropic counts as linear here, since its strength is a separate sampler parameter: filter
  // 3 with mip filter 1 gives kLinearMipmapNearest.
  const bool linear = filter >= 2;
  switch (mip) {
    case 1: return linear ? gs::kLinearMipmapNearest : gs::kNearestMipmapNearest;
    case 2: return linear ? gs::kLinearMipmapLinear : gs::kNearestMipmapLinear;
    default: return linear ? gs::kLinear : gs::kNearest;
  }
}

}  // namespace

// Nothing reaches GL here: the value waits in uniforms until FlushFixedFunction builds the block
// for the next draw. A stage out of range is ignored.
void vornOpenGL::SendStageValue(std::int32_t stage, StageValue value, std::uint32_t setting) {
  if (stage < 0 || stage >= kStageCount) return;
  uniforms.stageValues[stage][static_cast<int>(value)] = setting;
  fixedFunctionChanged_ = true;
  ++uniforms.stageSends;
}

void vornOpenGL::SendTexCoordIndex(std::int32_t stage, std::int32_t index) {
  if (stage < 0 || stage >= kStageCount) return;
  uniforms.texCoordIndices[stage] = index;
  fixedFunctionChanged_ = true;
  ++uniforms.stageSends;
}

// GL has a single minification setting for what arrives as two values, so both halves are
// remembered per sampler and combined again when either changes. There are no checks here: callers
// must have tested the context and the sampler index.
void vornOpenGL::SendMinFilter(std::int32_t sampler) {
  gl_->SetSamplerParameter(samplerObjects_[sampler], GlSamplerParam::kMinFilter,
                           static_cast<float>(MinFilterEnum(minFilters_[sampler], mipFilters_[sampler])));
}

void vornOpenGL::SendSamplerValue(std::int32_t sampler, SamplerValue value, float setting) {
  if (!gl_ || sampler < 0 || sampler >= kStageCount || samplerObjects_[sampler] == 0) return;
  const unsigned object = samplerObjects_[sampler];
  switch (value) {
    case SamplerValue::kAddressU:
      gl_->SetSamplerParameter(object, GlSamplerParam::kWrapS, static_cast<float>(AddressEnum(setting)));
      break;
    case SamplerValue::kAddressV:
      gl_->SetSamplerParameter(object, GlSamplerParam::kWrapT, static_cast<float>(AddressEnum(setting)));
      break;
    case SamplerValue::kAddressW:
      gl_->SetSamplerParameter(object, GlSamplerParam::kWrapR, static_cast<float>(AddressEnum(setting)));
      break;
    case SamplerValue::kMipFilter:
      // Stored before the call, because SendMinFilter reads it back together with the last
      // minification filter.
      mipFilters_[sampler] = static_cast<std::int32_t>(setting);
      SendMinFilter(sampler);
      break;
    case SamplerValue::kMipBias: gl_->SetSamplerParameter(object, GlSamplerParam::kLodBias, setting); break;
  }
}

void vornOpenGL::SendSamplerTexture(std::int32_t sampler, Surface* texture) {
  // The emulation block records which stages have a texture, so a texture change must rebuild it.
  fixedFunctionChanged_ = true;
  if (!gl_ || sampler < 0 || sampler >= kStageCount) return;
  const SurfaceObject* video = texture != nullptr ? texture->Object(Surface::kVideoTexture) : nullptr;
  // A null surface, or one without a video texture, unbinds the unit instead of leaving the
  // previous texture there.
  gl_->BindTexture(sampler, video != nullptr ? video->texture : 0);
}

// A negative minFilter or magFilter leaves that filter as it was, so a caller can change one
// alone.
void vornOpenGL::SendTextureFilter(std::int32_t sampler, std::int32_t minFilter, std::int32_t magFilter,
                                   std::int32_t chosenAnisotropy) {
  if (!gl_ || sampler < 0 || sampler >= kStageCount || samplerObjects_[sampler] == 0) return;
  const unsigned object = samplerObjects_[sampler];
  if (minFilter >= 0) {
    minFilters_[sampler] = minFilter;
    SendMinFilter(sampler);
  }
  if (magFilter >= 0) {
    gl_->SetSamplerParameter(object, GlSamplerParam::kMagFilter,
                             static_cast<float>(magFilter >= 2 ? gs::kLinear : gs::kNearest));
  }
  if (Gl()->Info().maxAnisotropy > 0.0f) {
    // GL rejects an anisotropy below 1, so 0 is raised to 1, which turns the effect off.
    gl_->SetSamplerParameter(object, GlSamplerParam::kMaxAnisotropy, static_cast<float>(std::max(chosenAnisotropy, 1)));
  }
}
