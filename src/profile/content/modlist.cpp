/*
 * Builds the mod menu from the files on disk and turns a choice into a mod load. A scan fills
 * names and files in step, so one index serves both, and selection and lookup by file rely on
 * that.
 */
#include "profile/content/modlist.h"

#include "app/config.h"
#include "app/game.h"
#include "foundation/datatree/datatree.h"
#include "foundation/files/filefinder.h"
#include "foundation/text/textutil.h"
#include "foundation/base/trace.h"

ModList modList;

namespace {

// "Mod Name", else "Game Name", else the unknown name.
std::string DisplayName(const DataTree& tree) {
  for (const char* key : {"Mod Name", "Game Name"}) {
    const char* value = tree.GetValue(key);
    // An empty value counts as missing, so the next key gets its turn.
    if (value != nullptr && *value != '\0') return value;
  }
  return ModList::kUnknownName;
}

}  // namespace

void ModList::Scan() {
  FileFinder finder;
  finder.Search("*.SKM", true, config.GamesDir.c_str(), true);
  finder.SetSortMode(FileFinder::kNameAscending);
  names.clear();
  descriptions.clear();
  files.clear();
  order.clear();
  for (bool more = finder.First(); more; more = finder.Next()) {
    const std::string file = finder.GetName();
    // A fresh tree for each file keeps one mod's values from naming the next.
    DataTree tree;
    // The parts are joined as they are, so GamesDir has to end in a separator. The result is not
    // checked: a file giving neither name is still listed, as kUnknownName.
    tree.ReadFile((config.GamesDir + file).c_str(), nullptr);
    order.push_back(static_cast<std::int32_t>(names.size()));
    names.push_back(DisplayName(tree));
    files.push_back(file);
  }
  finder.Reset();
  filterText.clear();
}

std::int32_t ModList::Select(std::int32_t n, bool load) {
  if (n < 0 || n >= Count()) return n;
  current = n;
  const std::string file = files[static_cast<std::size_t>(n)];  // the load scans the list again
  if (load && !file.empty()) game.LoadMod(file.c_str(), "", true);
  return n;
}

void ModList::SelectByFile(const char* file, bool load) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (StrIEqual(files[i].c_str(), file)) {
      Select(static_cast<std::int32_t>(i), load);
      return;
    }
  }
  TRACE(1, "Could not find mod file \"%s\"", file != nullptr ? file : "");
}

const char* ModList::NameForFile(const char* file) const {
  if (file == nullptr) return nullptr;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Unlike SelectByFile, this comparison is case-sensitive.
    if (files[i] == file) return i < names.size() ? names[i].c_str() : "";
  }
  return nullptr;
}
