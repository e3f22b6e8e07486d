/*
 * Keeps a copy of one texture stage's operations and arguments and sends the device only what
 * differs from it. A preset number selects a table row, and each entry of the row that isn't -1
 * goes through Set, which compares, records and sends. Reset must come first to attach a device;
 * until then values are only recorded. Blend kinds are a separate lookup that gives a pair of
 * preset numbers.
 */
#include "gfxdevice/texturestagecache.h"

#include <utility>

namespace {

// A preset's numbers use the engine's stage codes. Ops: 1 off, 2 pass the
// first argument, 4 multiply, 7 sum, 11 smooth sum, 14 mix by the factor's
// alpha, 24 dot3, 25 multiply then add, 26 interpolate. Argument sources: 0
// vertex colour, 1 previous stage, 2 this stage's texture, 3 constant
// factor, 4 specular; or-ing 0x20 takes that source's alpha. -1 keeps
// whatever the stage had.
struct ColourPreset {
  std::int32_t op, arg1, arg2, arg0;
};
// Row 3 is all -1: choosing it changes the recorded preset number but no value.
constexpr ColourPreset kColourPresets[] = {
    {1, -1, -1, -1},  {2, 2, -1, -1},  {7, 2, 1, -1},   {-1, -1, -1, -1}, {4, 2, 1, -1},  {2, 3, -1, -1},
    {4, 2, 3, -1},    {4, 2, 1, -1},   {26, 2, 1, 3},   {24, 2, 4, -1},   {4, 1, 0, -1},  {4, 1, 2, -1},
    {4, 2, 1, -1},    {25, 2, 4, 1},   {4, 1, 0, -1},   {24, 2, 4, -1},   {25, 2, 2, 0},  {14, 2, 1, -1},
    {26, 1, 2, 0x20}, {11, 2, 1, -1},
};
struct AlphaPreset {
  std::int32_t op, arg1, arg2;
};
// Alpha preset 0 sets nothing.
constexpr AlphaPreset kAlphaPresets[] = {
    {-1, -1, -1}, {4, 2, 3}, {4, 2, 1}, {2, 2, -1}, {2, 3, -1}, {2, 2, -1}, {4, 1, 0}, {2, 1, -1}, {11, 2, 1},
};

// Both numbers are row indexes into the two preset tables above, not operation codes.
struct BlendPresets {
  std::int32_t colour, alpha;
};
// Indexed by blend kind, 0 to 11. Kind 7 gives colour preset 6, texture times constant factor, and
// alpha preset 4, the factor alone.
constexpr BlendPresets kBlendKinds[] = {
    {0, 0}, {1, 3}, {2, 7}, {4, 2}, {0, 0}, {17, 2}, {4, 2}, {6, 4}, {1, 2}, {16, 2}, {2, 2}, {18, 2},
};

constexpr std::int32_t kColourPresetCount = static_cast<std::int32_t>(sizeof kColourPresets / sizeof kColourPresets[0]);
constexpr std::int32_t kAlphaPresetCount = static_cast<std::int32_t>(sizeof kAlphaPresets / sizeof kAlphaPresets[0]);

}  // namespace

void TextureStageCache::Reset(std::int32_t number, StageOutput* device) {
  stage = number;
  device_ = device;
  bound = true;
  for (std::uint32_t& value : values_) value = 0;
  // Forgetting the presets keeps the two calls below from being skipped as already current. They
  // send six values: 4, 2, 1 for colour and the same for alpha.
  colourPreset = alphaPreset = texCoordIndex = -1;
  SetColorPreset(4);
  SetAlphaPreset(2);
}

void TextureStageCache::Set(StageValue value, std::uint32_t setting) {
  std::uint32_t& cached = values_[static_cast<int>(value)];
  if (cached == setting) return;
  // Recorded even when nothing is sent, so Value also answers for an unbound stage.
  cached = setting;
  if (bound && device_ != nullptr) device_->SendStageValue(stage, value, setting);
}

void TextureStageCache::SetColorPreset(std::int32_t preset) {
  // Skipping a repeated number is sound because colour values change only here and in Reset.
  if (preset == -1 || preset == colourPreset) return;
  colourPreset = preset;
  if (preset < 0 || preset >= kColourPresetCount) return;
  const ColourPreset& p = kColourPresets[preset];
  const std::pair<StageValue, std::int32_t> sets[] = {{StageValue::kColorOp, p.op},
                                                      {StageValue::kColorArg1, p.arg1},
                                                      {StageValue::kColorArg2, p.arg2},
                                                      {StageValue::kColorArg0, p.arg0}};
  // Going from preset 4 to 0 sends only the operation, 1; going back sends only the 4, since the
  // arguments were kept.
  for (const auto& [value, setting] : sets)
    if (setting >= 0) Set(value, static_cast<std::uint32_t>(setting));
}

void TextureStageCache::SetAlphaPreset(std::int32_t preset) {
  if (preset == -1 || preset == alphaPreset) return;
  alphaPreset = preset;
  if (preset < 0 || preset >= kAlphaPresetCount) return;
  const AlphaPreset& p = kAlphaPresets[preset];
  const std::pair<StageValue, std::int32_t> sets[] = {
      {StageValue::kAlphaOp, p.op}, {StageValue::kAlphaArg1, p.arg1}, {StageValue::kAlphaArg2, p.arg2}};
  for (const auto& [value, setting] : sets)
    if (setting >= 0) Set(value, static_cast<std::uint32_t>(setting));
}

void TextureStageCache::SetTexCoordIndex(std::int32_t index) {
  if (index == -1 || index == texCoordIndex) return;
  texCoordIndex = index;
  if (bound && device_ != nullptr) device_->SendTexCoordIndex(stage, index);
}

bool BlendKindPresets(std::int32_t blendKind, std::int32_t& colourPreset, std::int32_t& alphaPreset) {
  if (blendKind < 0 || blendKind >= static_cast<std::int32_t>(sizeof kBlendKinds / sizeof kBlendKinds[0])) {
    return false;
  }
  colourPreset = kBlendKinds[blendKind].colour;
  alphaPreset = kBlendKinds[blendKind].alpha;
  return true;
}
