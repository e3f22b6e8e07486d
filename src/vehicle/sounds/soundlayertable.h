#pragma once
// SoundLayerTable: up to five engine sound layers, each sounding over a
// range of engine speed (rad/s) and cross-fading into the next one where
// the ranges overlap. One table serves the coast layers, one the power layers.
#include <array>
#include <cstdint>

// 1 / value, or 0 where that is not a finite number (a zero or a tiny value
// from a file).
inline float SafeReciprocal(float value) {
  const float reciprocal = 1.0f / value;
  return reciprocal - reciprocal == 0.0f ? reciprocal : 0.0f;
}

class SoundLayerTable {
 public:
  static constexpr std::int32_t kMaxLayers = 5;
  struct Layer {
    float minimum = 0.0f;
    float maximum = 0.0f;
    float crossFade = 0.0f;
    float reciprocalNatural = 0.0f;  // 0: no natural speed
  };
  // What one layer does this frame.
  struct Voice {
    bool playing = false;
    float gain = 0.0f;
    float pitch = 0.0f;
  };
  using Mix = std::array<Voice, kMaxLayers>;

  // Sets a layer from rpm values (a natural speed not above 0 means none).
  void SetLayer(std::int32_t layer, float minimumRpm, float maximumRpm, float naturalRpm);
  // Counts the layers from the first while their slot has a sound, works
  // out the cross-fades and opens the last layer's top end.
  void Build(const std::array<bool, kMaxLayers>& hasSound);
  // The layers that sound at speed w with overall gain g.
  Mix Play(float speed, float gain) const;

  std::int32_t count = 0;
  std::array<Layer, kMaxLayers> layers{};
};
