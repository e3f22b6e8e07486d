/*
 * Keeps a copy of one sampler's settings and forwards changes to the StageOutput given to Reset.
 * The setters update the copy first and send afterwards, so without a device the copy still
 * changes but nothing goes out.
 */
#include "gfxdevice/samplerstate.h"

#include "foundation/engine/surface.h"

namespace {

// Address kinds 0 wrap, 1 clamp, 2 mirror as the device's address modes.
constexpr std::int32_t kAddressModes[] = {1, 3, 2};

}  // namespace

void SamplerState::Reset(std::int32_t number, bool trilinearAllowed, StageOutput* device) {
  sampler = number;
  device_ = device;
  bound = true;
  texture = nullptr;
  mipFilter = addressU = addressV = addressW = 0;
  mipBias = 0.0f;
  trilinear = trilinearAllowed;
  mapKind = 1;
  blendKind = 4;
}

void SamplerState::Send(SamplerValue value, float setting) {
  if (bound && device_ != nullptr) device_->SendSamplerValue(sampler, value, setting);
}

// Kind 1 is sent as mode 3. An unlisted kind such as 5 is cached without being sent, so a later
// return to the former kind counts as a change.
void SamplerState::SetAddress(std::int32_t& cached, SamplerValue value, std::int32_t kind) {
  if (kind == -1 || kind == cached) return;
  cached = kind;
  if (kind >= 0 && kind <= 2) Send(value, static_cast<float>(kAddressModes[kind]));
}

void SamplerState::SetMipFilter(std::int32_t kind) {
  if (kind == -1 || kind == mipFilter) return;
  mipFilter = kind;
  if (kind == 0) Send(SamplerValue::kMipFilter, 0.0f);
  if (kind == 1) Send(SamplerValue::kMipFilter, trilinear ? 2.0f : 1.0f);
}

void SamplerState::SetSamplerMipBias(float bias) {
  if (bias == -1.0f || bias == mipBias) return;
  mipBias = bias;
  Send(SamplerValue::kMipBias, bias);
}

void SamplerState::BindTexture(Surface* newTexture) {
  if (newTexture == texture) return;
  texture = newTexture;
  // The texture records its sampler even when nothing is sent; the texture being replaced is not
  // touched.
  if (newTexture != nullptr) newTexture->boundSampler = sampler;
  if (bound && device_ != nullptr) device_->SendSamplerTexture(sampler, newTexture);
}
