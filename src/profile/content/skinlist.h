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
  // Rebuilds the list; each helmet's name is its file name without folder
  // and extension.
  void Scan();
  // Makes n current when it is valid and stores its name as the profile's
  // "Helmet". Returns n.
  std::int32_t Select(std::int32_t n, bool flag) override;
  // The full path of the first helmet whose name equals `name` exactly (case
  // counts); defaultPath when none does.
  const std::string& PathForName(const char* name) const;

  std::vector<std::string> paths;  // the full path of each helmet
  std::string defaultPath;
};

extern SkinList skinList;
