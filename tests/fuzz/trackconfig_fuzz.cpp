// Track config files lie beside a car's upgrade file: any file gives entries
// (a value or a selection each) whose selections hold levels 0..63 only.
#include <cstdint>
#include <string>

#include "fuzzinput.h"
#include "profile/content/upgradefilereader.h"
#include "profile/content/upgradelist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzInput(data, size, "tracks/trackconfig_fuzz.ini");
  UpgradeList list;
  ReadTrackConfigs(FuzzFolder() + "tracks/", list);
  for (const TrackConfigEntry& entry : list.trackConfigs) {
    for (const UpgradeChoice& choice : entry.upgrades.choices) {
      if (choice.level < 0 || choice.level > UpgradeSelection::kMaxLevel) __builtin_trap();
      if ((choice.owned & 1) == 0) __builtin_trap();
    }
  }
  list.FindTrackConfig("Kestrel Ridge Raceway");
  return 0;
}
