#pragma once
// Marks code whose intermediates must be computed in double precision, such
// as physics steps and car-state interpolation.
//
// On this platform float and double arithmetic each run in their own
// precision (SSE2; no x87 precision-control field), so double results already
// carry 53 bits and the switch has nothing to do. The calls and the guard stay
// so that the call sites read as what they need.
#include <cfloat>
#include <cstdint>

static_assert(FLT_EVAL_METHOD == 0, "float and double arithmetic must be evaluated in their own precision");

struct RenderContext;

class Fpu {
 public:
  // Values of the precision-control field (mask 0x300).
  static constexpr std::uint16_t kPrecisionMask = 0x300;
  static constexpr std::uint16_t kPrecision24 = 0x000;
  static constexpr std::uint16_t kPrecision53 = 0x200;
  static constexpr std::uint16_t kPrecision64 = 0x300;

  // The precision the arithmetic runs at: 53 bits for doubles.
  static std::uint16_t Precision() { return kPrecision53; }
  // Sets the precision and returns the previous one (kPrecision53 here).
  static std::uint16_t SetPrecision(std::uint16_t /*bits*/) { return kPrecision53; }
  // Restores a precision returned by SetPrecision.
  static void RestorePrecision(std::uint16_t /*bits*/) {}
  // Mode 1: the precision saved by the render context; mode 2: 53 bits; any
  // other value: the precision bits themselves.
  static void SetPrecisionMode(const RenderContext& context, int mode);
};

// Holds 53-bit precision for its scope and restores the previous precision
// when it ends. Empty on this platform.
class PrecisionGuard {
 public:
  [[nodiscard]] PrecisionGuard() {}
  ~PrecisionGuard() {}
  PrecisionGuard(const PrecisionGuard&) = delete;
  PrecisionGuard& operator=(const PrecisionGuard&) = delete;
};
