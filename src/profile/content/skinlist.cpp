/*
 * Fills parallel vectors of helmet names, descriptions and paths from two file searches, then
 * turns a chosen index into a profile setting and a name into a picture path. Index n must mean
 * the same helmet in each of them, so Scan appends to them together.
 */
#include "profile/content/skinlist.h"

#include "app/config.h"
#include "foundation/files/filefinder.h"
#include "profile/content/contenttext.h"
#include "profile/playerfile/playerfile.h"

SkinList skinList;

void SkinList::Scan() {
  names.clear();
  descriptions.clear();
  order.clear();
  paths.clear();
  FileFinder finder;
  for (const char* pattern : {"*.dds", "*.tga"}) {
    finder.Search(pattern, false, config.HelmetsDir.c_str(), true);
    finder.SetSortMode(FileFinder::kNameAscending);
    for (bool more = finder.First(); more; more = finder.Next()) {
      const std::string name = finder.GetName();
      // Taken before the name is appended, so the size is the new helmet's own index: 0 for the
      // first, 1 for the second.
      order.push_back(static_cast<std::int32_t>(names.size()));
      paths.push_back(config.HelmetsDir + name);
      names.emplace_back(FileStem(name));
      descriptions.emplace_back();
    }
  }
  finder.Reset();
  filterText.clear();
}

std::int32_t SkinList::Select(std::int32_t n, bool /*flag*/) {
  // An index out of range goes back unchanged, with the selection and the profile untouched.
  if (n < 0 || n >= Count()) return n;
  current = n;
  if (profile != nullptr) profile->helmet.Set(names[static_cast<std::size_t>(n)]);
  return n;
}

const std::string& SkinList::PathForName(const char* name) const {
  if (name != nullptr) {
    for (std::size_t i = 0; i < names.size() && i < paths.size(); ++i) {
      if (names[i] == name) return paths[i];
    }
  }
  return defaultPath;
}
