#pragma once
// The source tree's sample content folder (content/), as the build names it:
// an absolute path ending in '/'. Tests and benchmarks copy from it or read
// it in place; they never write into it.
#include <string>

inline std::string ContentFolder() { return VELORA_CONTENT_DIR; }
