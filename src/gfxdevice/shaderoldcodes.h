#pragma once
// Shader names as the device compares them: upper case, at most 63
// characters, with the short codes older material files give translated to
// the shader names they stand for.
#include <string>
#include <string_view>

std::string TranslateShaderName(std::string_view name);
