#pragma once
// The GLSL of the fixed-function emulation: programs without code draw
// through these. World vertices are transformed by the block's world, view
// and projection; screen vertices arrive in pixels. The pixel program runs
// the eight texture stages, the specular sum, the alpha test and fog.
#include <string>

std::string FixedFunctionWorldVertexSource();
std::string FixedFunctionScreenVertexSource();
std::string FixedFunctionPixelSource();
