/*
 * Turns a mode number into precision-control bits and hands them to RestorePrecision(), which does
 * nothing on this platform.
 */
#include "foundation/base/precisionguard.h"

#include "foundation/engine/rendercontext.h"

void Fpu::SetPrecisionMode(const RenderContext& context, int mode) {
  std::uint16_t bits = static_cast<std::uint16_t>(mode) & kPrecisionMask;
  if (mode == 1) {
    bits = context.savedPrecision;
  } else if (mode == 2) {
    bits = kPrecision53;
  }
  RestorePrecision(bits);
}
