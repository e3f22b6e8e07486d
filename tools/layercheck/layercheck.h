#pragma once
// The layer check of a source tree: every quoted include must name a header
// of the including file's own library or of one it links, and every include
// cycle between folders must be one of the accepted ones.
#include <filesystem>
#include <ostream>
#include <vector>

#include "includescan.h"
#include "layermap.h"

struct LayerCheckFiles {
  std::filesystem::path sourceRoot;
  std::filesystem::path layers;
  std::filesystem::path acceptedCycles;
};

// One message for each include of a header whose library the including
// file's library does not reach, and for each file no library builds.
std::vector<std::string> LinkBreaches(const std::vector<Include>& includes, const LayerMap& layers);

// Writes every breach (and notes on accepted cycles that have shrunk) to
// `out`: 0 when there is no breach, 1 when there is one, 2 when a file
// cannot be read.
int RunLayerCheck(const LayerCheckFiles& files, std::ostream& out);

// Writes the tree's folder cycles in the accepted list's form.
void ListFolderCycles(const std::filesystem::path& sourceRoot, std::ostream& out);
