// An upgrade file comes with a car's content, maybe by file transfer: any
// file gives a list the packing, scoring and class naming walk safely, or an
// empty list.
#include <cstdint>
#include <string>

#include "fuzzinput.h"
#include "profile/content/upgradefilereader.h"
#include "profile/content/upgradelist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteFuzzInput(data, size, "car/upgrades.ini");
  UpgradeList::SetReader(&ReadUpgradeFile);
  UpgradeList list;
  list.Read(path.c_str());
  UpgradeSelection selection;
  for (const UpgradeType& type : list.types) {
    if (type.levels.empty()) __builtin_trap();
    selection.SetLevel(type.name.c_str(), static_cast<std::int32_t>(type.levels.size()) - 1);
  }
  std::uint8_t bytes[8];
  list.PackSelection(bytes, sizeof bytes, selection);
  UpgradeSelection back;
  list.UnpackSelection(bytes, sizeof bytes, back);
  list.ScoreSelection(selection);
  selection.GetClassName(&list);
  for (const UpgradeClass& upgradeClass : list.classes) upgradeClass.aiSelection.GetClassName(&list);
  for (std::size_t i = 1; i < list.classes.size(); ++i) {
    if (list.classes[i].MaxScoreForClass < list.classes[i - 1].MaxScoreForClass) __builtin_trap();
  }
  return 0;
}
