/*
 * Works out which engine layers sound at a given speed, and with what gain and pitch. SetLayer
 * stores the limits, Build derives the count and cross-fades from them, and Play reads the result
 * without changing it, so Build has to follow any change of limits or sounds.
 */
#include "vehicle/sounds/soundlayertable.h"

#include <limits>
#include <numbers>

namespace {
constexpr float kRpmToRadians = std::numbers::pi_v<float> / 30.0f;
}

void SoundLayerTable::SetLayer(std::int32_t layer, float minimumRpm, float maximumRpm, float naturalRpm) {
  if (layer < 0 || layer >= kMaxLayers) return;
  Layer& l = layers[static_cast<std::size_t>(layer)];
  l.minimum = minimumRpm * kRpmToRadians;
  l.maximum = maximumRpm * kRpmToRadians;
  l.reciprocalNatural = naturalRpm > 0.0f ? SafeReciprocal(naturalRpm * kRpmToRadians) : 0.0f;
}

void SoundLayerTable::Build(const std::array<bool, kMaxLayers>& hasSound) {
  count = 0;
  while (count < kMaxLayers && hasSound[static_cast<std::size_t>(count)]) ++count;
  for (std::int32_t i = 1; i < count; ++i) {
    Layer& layer = layers[static_cast<std::size_t>(i)];
    const float overlap = layers[static_cast<std::size_t>(i - 1)].maximum - layer.minimum;
    // The reciprocal belongs to the upper layer of each pair; layers that merely touch or leave a
    // gap get 0.
    layer.crossFade = overlap > 0.0f ? SafeReciprocal(overlap) : 0.0f;
  }
  // Without this the engine would fall silent above the last layer's limit.
  if (count > 0) layers[static_cast<std::size_t>(count - 1)].maximum = std::numeric_limits<float>::max();
}

SoundLayerTable::Mix SoundLayerTable::Play(float speed, float gain) const {
  Mix mix{};
  for (std::int32_t i = 0; i < count; ++i) {
    const Layer& layer = layers[static_cast<std::size_t>(i)];
    if (speed < layer.minimum || speed > layer.maximum) continue;
    Voice& voice = mix[static_cast<std::size_t>(i)];
    voice = {true, gain, speed * layer.reciprocalNatural};
    if (i + 1 < count && speed >= layers[static_cast<std::size_t>(i + 1)].minimum) {
      const Layer& next = layers[static_cast<std::size_t>(i + 1)];
      // If the overlap runs from 2000 to 3000 rpm, 2250 rpm gives the next layer 0.25 of the gain
      // and this one 0.75.
      const float share = (speed - next.minimum) * next.crossFade;
      voice.gain = gain * (1.0f - share);
      mix[static_cast<std::size_t>(i + 1)] = {true, gain * share, speed * next.reciprocalNatural};
    }
    break;  // every later layer stays silent
  }
  return mix;
}
