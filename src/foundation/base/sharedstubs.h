#pragma once
// Small helpers used all over the code base.
#include <cstdint>

// A no-op, for callback and life-cycle slots that need a function but no work.
void DoNothing();
// The operation whose answer is always yes.
bool ReturnTrue();

// Decodes a signed big-endian 24-bit value (most significant byte first)
// in thousandths: 00 03 E8 gives 1.0, FF FF FF gives -0.001. Used for the
// 24-bit fields of received vehicle messages.
float Fixed24ToFloat(const std::uint8_t bytes[3]);
