#pragma once
// SurfaceStrips: strips laid on the track surface as effects (the dry and
// the wet groove among them), each a chain of segments between two
// sections. The special effects keep them; the plain form drops them.
#include <cstdint>

#include "foundation/math/vector3.h"

// One cross-section of a strip: centre, half-width vector, the fraction of
// the width where the fade starts and ends, and a 32-bit ARGB colour.
struct StripSection {
  Vector3 centre;
  Vector3 half;
  float fadeStart = 0.0f;
  float fadeEnd = 1.0f;
  std::uint32_t colour = 0;
};

struct StripSegment {
  StripSection from;
  StripSection to;
};

class SurfaceStrips {
 public:
  // The groove effects: the dry line's strip and the wet line's.
  static constexpr std::int32_t kDryGroove = 11;
  static constexpr std::int32_t kWetGroove = 12;

  virtual ~SurfaceStrips() = default;
  virtual void ClearStrips(std::int32_t /*effect*/) {}
  virtual void AddStripSegment(std::int32_t /*effect*/, const StripSegment& /*segment*/) {}
};
