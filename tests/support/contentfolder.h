#pragma once
// The build's sample content folder: the hand-made files of content/ and the
// files the content tools make, assembled in the build folder. An absolute
// path ending in '/'. Tests and benchmarks copy from it or read it in place;
// they never write into it.
#include <string>

inline std::string ContentFolder() { return VELORA_CONTENT_DIR; }
