#pragma once
// The device's copy of the render states it last sent, and the render-flag
// word: the draw paths pass a word of flags (alpha test, two-sided,
// Gouraud, specular, blending) with a blend pair and an alpha reference, and
// only what changed since the last word becomes render states.
#include <cstdint>

struct RenderStatePair {
  std::uint32_t state = 0;
  std::uint32_t value = 0;
};

class RenderStateCache {
 public:
  static constexpr int kStateCount = 256;
  static constexpr std::uint32_t kUnknown = 0xFFFFFFFF;
  // Render-flag bits.
  static constexpr std::uint32_t kAlphaTest = 0x1;
  static constexpr std::uint32_t kTwoSided = 0x4;
  static constexpr std::uint32_t kGouraud = 0x100;
  static constexpr std::uint32_t kSpecular = 0x400;
  static constexpr std::uint32_t kBlended = 0x800;
  // Source ONE, destination ZERO.
  static constexpr std::uint32_t kOpaqueBlendPair = 0x00010002;
  static constexpr std::uint32_t kDefaultAlphaRef = 63;
  // No call of SetRenderFlags yields more pairs than this.
  static constexpr int kMaxFlagPairs = 8;

  RenderStateCache() { ForgetAll(); }

  // Every state becomes unknown, so its next set goes through.
  void ForgetAll();
  // Stores the value and answers true when it differs from the cached one;
  // false (nothing to send) when equal or the state number is out of range.
  bool Store(std::uint32_t state, std::uint32_t value);
  std::uint32_t Value(std::uint32_t state) const;

  // The (state, value) pairs a render-flag word sends, in order, into out
  // (room for kMaxFlagPairs); the count. Updates the word, blend-pair and
  // alpha-reference caches, but not the state values (the caller sends the
  // pairs through Store).
  int FlagPairs(std::uint32_t word, std::uint32_t blendPair, std::uint32_t alphaRef, RenderStatePair* out);

  std::uint32_t lastWord = 0;
  std::uint32_t blendPair = kOpaqueBlendPair;
  std::uint32_t alphaRef = kDefaultAlphaRef;
  // The cull mode of a word without the two-sided flag.
  std::uint32_t defaultCull = 2;

 private:
  std::uint32_t values_[kStateCount];
};
