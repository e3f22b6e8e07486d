#pragma once
// The two lookup textures the device computes itself: a specular power ramp
// and a cube map that turns a direction into its unit vector as a colour.
// Texels are 32-bit ARGB words; each channel is a value of 0..1 in a byte.
#include <cstdint>

#include "foundation/math/vector3.h"

// A channel byte of a value, held to 0..1 and rounded.
std::uint8_t ChannelByte(float value);

// The texel at texture coordinate (u, v): ((x^exponent) - 0.5) * 2 in all four
// channels, x being the first component of (u, v) scaled to unit length.
std::uint32_t SpecularPowerTexel(float u, float v, float exponent);

// The direction through the centre of texel (x, y) of a cube face (0..5: +x,
// -x, +y, -y, +z, -z) of the given size.
Vector3 CubeTexelDirection(int face, int x, int y, int size);

// The unit direction n as ((n + 1) / 2) in red, green and blue, alpha 1.
std::uint32_t NormalisationTexel(const Vector3& direction);

// Fill a locked 32-bit level of width x height pixels (rows pitch bytes apart)
// with the texels above, sampled at texel centres.
void FillSpecularPowerLevel(void* pixels, std::int32_t pitch, std::int32_t width, std::int32_t height, float exponent);
void FillNormalisationFace(void* pixels, std::int32_t pitch, std::int32_t size, int face);
