/*
 * Filters render states so that only changes reach the device. FlagPairs compares a flag word,
 * blend pair and alpha reference with the last ones and lists the states to send; the caller then
 * passes them through Store, which compares again per state.
 */
#include "gfxdevice/renderstatecache.h"

#include "gfxdevice/renderstates.h"

using namespace renderstate;

// Only the values are forgotten; lastWord, blendPair and alphaRef stay, and FlagPairs goes on
// comparing with them.
void RenderStateCache::ForgetAll() {
  for (std::uint32_t& value : values_) value = kUnknown;
}

bool RenderStateCache::Store(std::uint32_t state, std::uint32_t value) {
  if (state >= static_cast<std::uint32_t>(kStateCount) || values_[state] == value) return false;
  values_[state] = value;
  return true;
}

std::uint32_t RenderStateCache::Value(std::uint32_t state) const {
  return state < static_cast<std::uint32_t>(kStateCount) ? values_[state] : kUnknown;
}

int RenderStateCache::FlagPairs(std::uint32_t word, std::uint32_t pair, std::uint32_t reference,
                                RenderStatePair* out) {
  int count = 0;
  auto append = [&](std::uint32_t state, std::uint32_t value) { out[count++] = RenderStatePair{state, value}; };
  // The halves of a pair that differ from the cached pair; the cache takes it.
  auto sendBlendPair = [&](std::uint32_t wanted) {
    if (SourceBlend(wanted) != SourceBlend(blendPair)) append(kSourceBlend, SourceBlend(wanted));
    if (DestinationBlend(wanted) != DestinationBlend(blendPair)) append(kDestinationBlend, DestinationBlend(wanted));
    blendPair = wanted;
  };
  const std::uint32_t changed = word ^ lastWord;
  if (changed != 0) {
    if ((changed & kTwoSided) != 0) append(kCullMode, (word & kTwoSided) != 0 ? kCullNone : defaultCull);
    if ((changed & kSpecular) != 0) append(kSpecularEnable, (word & kSpecular) != 0 ? 1 : 0);
    if ((changed & kAlphaTest) != 0) append(kAlphaTestEnable, (word & kAlphaTest) != 0 ? 1 : 0);
    if ((changed & kBlended) != 0) {
      if ((word & kBlended) != 0) {
        append(kAlphaBlendEnable, 1);
        // From word 0 with the opaque pair cached, word 0x800 with pair 0x00060005 yields three
        // entries: blending on, source 5, destination 6. The cache then holds the pair, so the
        // later check adds nothing twice.
        if (pair != blendPair) sendBlendPair(pair);
      } else {
        append(kAlphaBlendEnable, 0);
        if (blendPair != kOpaqueBlendPair) sendBlendPair(kOpaqueBlendPair);
      }
    }
    if ((changed & kGouraud) != 0 && (word & kGouraud) != 0) append(kShadeMode, 2);
  }
  // A new reference waits while alpha testing is off, and goes out with the first word that has it
  // on.
  if ((word & kAlphaTest) != 0 && reference != alphaRef) {
    append(kAlphaRef, reference);
    alphaRef = reference;
  }
  if ((word & kBlended) != 0 && pair != blendPair) sendBlendPair(pair);
  lastWord = word;
  return count;
}
