/*
 * Resolves a name by asking several trees in turn and stopping at the first hit. FindNamedNode
 * works out the current race and season anew on each call, so the same name can lead to another
 * node once the scene or the player's season changes.
 */
#include "profile/content/treelookups.h"

#include <string>

#include "foundation/base/link.h"
#include "foundation/datatree/datatree.h"
#include "foundation/text/textutil.h"
#include "profile/content/seasonraces.h"
#include "profile/playerfile/playerfileitems.h"

DataNode* FindNodeInTrees(const char* name, const DataNode* first, const DataNode* second, const DataNode* third,
                          bool useGlobal) {
  for (const DataNode* tree : {first, second, third}) {
    // Lets FindNamedNode pass on a race or season lookup that found nothing.
    if (tree == nullptr) continue;
    if (DataNode* found = tree->FindChild(name)) return found;
  }
  return useGlobal ? dataTree.FindChild(name) : nullptr;
}

DataNode* FindCurrentSeason() {
  std::string season = Linked<PlayerFileItems>().season.value.Text();
  // Just the last dot counts: "a.b.c" becomes "a.b", while ".c" becomes empty and so means no
  // season.
  if (const std::size_t dot = season.rfind('.'); dot != std::string::npos) season.erase(dot);
  if (season.empty()) return nullptr;
  for (DataNode* entry = dataTree.firstChild; entry != nullptr; entry = entry->nextSibling) {
    if (StrIEqual(entry->Name(), "Season") && StrIEqual(entry->value.Text(), season.c_str())) return entry;
  }
  return nullptr;
}

DataNode* FindNamedNode(const char* name) {
  return FindNodeInTrees(name, FindSeasonRace(nullptr), FindCurrentSeason(), nullptr, true);
}
