#pragma once
// Tiny routines that many classes and modules share.
#include <cstdint>

// The empty operation: fills life-cycle positions and callbacks that have
// nothing to do.
void DoNothing();
// The operation whose answer is always yes.
bool ReturnTrue();

// Three bytes read as a signed 24-bit big-endian integer (first byte highest),
// in thousandths: 00 03 E8 gives 1.0, FF FF FF gives -0.001. Used for the
// 24-bit fields of received vehicle messages.
float Fixed24ToFloat(const std::uint8_t bytes[3]);
