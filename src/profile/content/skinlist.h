#pragma once
// SkinList: the driver helmet skins, the pictures directly in the
// configuration's helmets folder (HelmetsDir): all ".dds" ones by name, then
// all ".tga" ones. The choice is the profile's "Helmet".
#include <cstdint>
#include <string>
#include <vector>

#include "profile/content/contentlist.h"

class SkinList final : public ContentList {
 public:
  void RebuildWordIndex() override {}
  // Rescans the helmets; a helmet is named after its file's stem.
  void Scan();
  // For a valid n: selects it and saves its name as the profile's "Helmet".
  // Always returns n.
  std::int32_t Select(std::int32_t n, bool flag) override;
  // Path of the earliest helmet called `name` (case-sensitive), or
  // defaultPath if there is none.
  const std::string& PathForName(const char* name) const;

  std::vector<std::string> paths;  // the full path of each helmet
  std::string defaultPath;
};

extern SkinList skinList;
