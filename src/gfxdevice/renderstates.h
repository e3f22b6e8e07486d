#pragma once
// The render-state numbers the device's state cache is indexed by, and the
// values of those states the draw paths use (the numbering and values the
// engine's render-flag handling is written against).
#include <cstdint>

namespace renderstate {

inline constexpr std::uint32_t kZEnable = 7;
inline constexpr std::uint32_t kFillMode = 8;
inline constexpr std::uint32_t kShadeMode = 9;
inline constexpr std::uint32_t kZWriteEnable = 14;
inline constexpr std::uint32_t kAlphaTestEnable = 15;
inline constexpr std::uint32_t kSourceBlend = 19;
inline constexpr std::uint32_t kDestinationBlend = 20;
inline constexpr std::uint32_t kCullMode = 22;
inline constexpr std::uint32_t kZFunc = 23;
inline constexpr std::uint32_t kAlphaRef = 24;
inline constexpr std::uint32_t kAlphaFunc = 25;
inline constexpr std::uint32_t kDitherEnable = 26;
inline constexpr std::uint32_t kAlphaBlendEnable = 27;
inline constexpr std::uint32_t kFogEnable = 28;
inline constexpr std::uint32_t kSpecularEnable = 29;
inline constexpr std::uint32_t kFogColor = 34;
inline constexpr std::uint32_t kFogTableMode = 35;
inline constexpr std::uint32_t kFogStart = 36;
inline constexpr std::uint32_t kFogEnd = 37;
inline constexpr std::uint32_t kFogDensity = 38;
inline constexpr std::uint32_t kTextureFactor = 60;
inline constexpr std::uint32_t kClipping = 136;
inline constexpr std::uint32_t kLighting = 137;
inline constexpr std::uint32_t kFogVertexMode = 140;
inline constexpr std::uint32_t kColorVertex = 141;
inline constexpr std::uint32_t kNormalizeNormals = 143;
inline constexpr std::uint32_t kDiffuseMaterialSource = 145;
inline constexpr std::uint32_t kSpecularMaterialSource = 146;
inline constexpr std::uint32_t kAmbientMaterialSource = 147;
inline constexpr std::uint32_t kEmissiveMaterialSource = 148;
inline constexpr std::uint32_t kMultisampleAntialias = 161;
inline constexpr std::uint32_t kColorWriteEnable = 168;

// Cull values: none, clockwise, counter-clockwise.
inline constexpr std::uint32_t kCullNone = 1;
inline constexpr std::uint32_t kCullClockwise = 2;
inline constexpr std::uint32_t kCullCounterClockwise = 3;
// Blend values.
inline constexpr std::uint32_t kBlendZero = 1;
inline constexpr std::uint32_t kBlendOne = 2;
inline constexpr std::uint32_t kBlendSourceAlpha = 5;
inline constexpr std::uint32_t kBlendInverseSourceAlpha = 6;
// Comparisons 1 (never) to 8 (always).
inline constexpr std::uint32_t kCompareLess = 2;
inline constexpr std::uint32_t kCompareGreaterEqual = 7;

// A blend pair word: the source blend in the low half, the destination in
// the high half (as materials and particle systems pack it).
constexpr std::uint32_t BlendPair(std::uint32_t source, std::uint32_t destination) {
  return (source & 0xFFFF) | (destination << 16);
}
constexpr std::uint32_t SourceBlend(std::uint32_t pair) { return pair & 0xFFFF; }
constexpr std::uint32_t DestinationBlend(std::uint32_t pair) { return pair >> 16; }

}  // namespace renderstate
