#pragma once
// Include lines of shader texts: a line starting with "#include" (any case),
// a blank and a file name, quoted or not, stands for the whole text of that
// file, found along the engine's search paths and archives. Included texts
// are not searched for further includes. The device's register header
// (shaderregisters.h) is found by its name without a file.
#include <string>
#include <string_view>

// Whether a file name read from a shader text stays inside the folders it
// is looked up in (no absolute path, "..", drive or device name): others
// are never opened.
bool IsShaderSourceName(std::string_view name);

// Replaces the include lines of the text: 0, or -1 with the name of the file
// that could not be opened (the text then stays as it was).
int ExpandIncludeLines(std::string& text, std::string& failedName);
