/*
 * Hands out one upgrade list per folded file name from a map created on the first call. Each
 * record has its own allocation, so the pointers given out stay valid while the map grows.
 */
#include "profile/content/sharedupgradelists.h"

#include <memory>
#include <string>
#include <unordered_map>

#include "profile/content/contenttext.h"
#include "profile/content/upgradelist.h"

namespace {

struct SharedUpgradeList {
  std::string fileName;
  UpgradeList list;
};

// Keyed by the folded file name.
std::unordered_map<std::string, std::unique_ptr<SharedUpgradeList>>& SharedLists() {
  static std::unordered_map<std::string, std::unique_ptr<SharedUpgradeList>> lists;
  return lists;
}

}  // namespace

UpgradeList* SharedUpgradeListFor(std::string_view fileName) {
  auto& lists = SharedLists();
  // The lookup inserts a null record for a new name, which marks a file not read yet. A list that
  // stayed empty after its read is kept and not read again.
  std::unique_ptr<SharedUpgradeList>& record = lists[FoldCase(fileName)];
  if (record == nullptr) {
    record = std::make_unique<SharedUpgradeList>();
    record->fileName = fileName;
    record->list.Read(record->fileName.c_str());
  }
  return &record->list;
}
