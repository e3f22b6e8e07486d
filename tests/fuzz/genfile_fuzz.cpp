// A car's graphics description comes with its content, maybe by file
// transfer: any file expands, in every mode, to a finite text without a
// fault, however its tags and upgrade markers are placed.
#include <cstdint>
#include <string>

#include "fuzzinput.h"
#include "profile/content/upgradelist.h"
#include "profile/content/vehicleentry.h"
#include "vehiclegfx/genexpansion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static UpgradeList upgrades = [] {
    UpgradeList list;
    list.types.resize(2);
    list.types[0].name = "Aero";
    list.types[0].levels.resize(70);
    for (UpgradeLevel& level : list.types[0].levels) level.gen.emplace_back("WING", "w");
    list.types[1].name = "Engine";
    list.types[1].levels.resize(2);
    list.types[1].levels[1].gen.emplace_back("1", "<ID>");
    return list;
  }();
  const std::string path = WriteFuzzInput(data, size, "car/car.gen");
  VehicleEntry entry;
  entry.fileName = "GameData\\Vehicles\\Car\\Car.veh";
  entry.graphicsFile = entry.spinnerFile = path;
  entry.genString = "ABC";
  entry.upgradeList = &upgrades;
  UpgradeSelection selection;
  selection.SetLevel("Engine", 1);
  std::string text;
  for (const std::int32_t detail : {-1, 0, 3}) {
    if (!ExpandVehicleGenFile(text, entry, 5, nullptr, &selection, {0, detail, 0})) __builtin_trap();
  }
  if (!ExpandVehicleGenFile(text, entry, 0, path.c_str(), nullptr, {})) __builtin_trap();
  return 0;
}
