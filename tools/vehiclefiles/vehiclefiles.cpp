// vehiclefiles <vehicles folder>: writes the sample tyre brand, the class's
// gear, damage and driver-head files, the shared sound file and the sample cars' definition, engine, default
// setup, sound and multibody model files from their parameter tables, and the
// upgrade and track config files of the cars that have upgrades of their own,
// and each car's setups per sample track and session kind.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/config.h"
#include "tracksetups.h"
#include "vehiclefiletables.h"
#include "vehiclefilewriter.h"

namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "vehiclefiles: cannot write %s\n", path.string().c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vehiclefiles <vehicles folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  bool ok = WriteFile(folder / SampleTireBrand().fileName, TireBrandText(SampleTireBrand()));
  ok = WriteFile(folder / SampleGearFile().fileName, GearFileText(SampleGearFile())) && ok;
  ok = WriteFile(folder / SampleDamageFile().fileName, DamageFileText(SampleDamageFile())) && ok;
  ok = WriteFile(folder / SampleHeadFile().fileName, HeadFileText(SampleHeadFile())) && ok;
  ok = WriteFile(folder / "default.sfx", DefaultSoundFileText()) && ok;
  for (const CarParams& car : SampleCars()) {
    const std::filesystem::path definition = folder / car.fileName;
    ok = WriteFile(definition, DefinitionText(car)) && ok;
    for (const bool restrictor : {false, true}) {
      const std::string name = car.engine.fileName + (restrictor ? "_RP" : "") + ".ini";
      ok = WriteFile(definition.parent_path() / name, EngineText(car, restrictor)) && ok;
    }
    ok = WriteFile(folder / car.setupFile.fileName, SetupFileText(car)) && ok;
    ok = WriteFile(folder / car.sounds.fileName, SoundFileText(car)) && ok;
    ok = WriteFile(definition.parent_path() / (car.modelFile + ".pm"), ModelFileText(car, SampleTireBrand())) && ok;
    if (car.upgrades) {
      ok = WriteFile(folder / UpgradeFileName(car), UpgradeFileText(car)) && ok;
      ok = WriteFile(folder / TrackConfigFileName(car), TrackConfigText()) && ok;
    }
  }
  // The per-track setups read the definitions just written.
  config.VehiclesDir = folder.string() + "/";
  for (const CarParams& car : SampleCars()) {
    const std::vector<TrackSetupFile> setups = TrackSetupFiles(car, config.VehiclesDir);
    if (setups.empty()) {
      std::fprintf(stderr, "vehiclefiles: cannot read %s for its track setups\n", car.fileName.c_str());
      ok = false;
    }
    for (const TrackSetupFile& setup : setups) ok = WriteFile(folder / setup.fileName, setup.text) && ok;
  }
  return ok ? 0 : 1;
}
