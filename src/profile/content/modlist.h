#pragma once
// ModList: the installed mods, the "*.SKM" files below the configuration's
// mods folder (GamesDir), each shown by its display name. Choosing one loads
// that mod.
#include <cstdint>
#include <string>
#include <vector>

#include "profile/content/contentlist.h"

class ModList final : public ContentList {
 public:
  static constexpr const char* kUnknownName = "Unknown Mod Name";

  void RebuildWordIndex() override {}
  // Rebuilds the list: every mod file below the mods folder, sub-folders
  // included, by name in ascending byte order; its display name is its "Mod
  // Name", else its "Game Name", else kUnknownName.
  void Scan();
  // Makes item n current (when it exists) and, with load, loads its mod
  // (saving the career of the previous one). Returns n.
  std::int32_t Select(std::int32_t n, bool load) override;
  // Selects the earliest item with that file (case-insensitive); logs a
  // trace line if none matches.
  void SelectByFile(const char* file, bool load);
  // Display name for the earliest item with exactly that file; null if none.
  const char* NameForFile(const char* file) const;

  // The mod file of each item, as found below the mods folder ("sub\a.skm").
  std::vector<std::string> files;
};

extern ModList modList;
