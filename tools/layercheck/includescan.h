#pragma once
// The quoted includes of a source tree that name files of the tree itself.
#include <filesystem>
#include <string>
#include <vector>

struct Include {
  // Both relative to the tree's root, '/' separated.
  std::string file;
  int line = 0;
  std::string header;
};

// Every `#include "..."` of the C++ files under `root`, in path order, whose
// name is found beside the including file or from the root (as the compiler
// looks); includes of files outside the tree are left out.
std::vector<Include> ScanIncludes(const std::filesystem::path& root);
