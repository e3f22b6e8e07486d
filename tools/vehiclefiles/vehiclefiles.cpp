// vehiclefiles <vehicles folder>: writes the sample tyre brand and the
// sample cars' definition files from their parameter tables.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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
  for (const CarParams& car : SampleCars()) ok = WriteFile(folder / car.fileName, DefinitionText(car)) && ok;
  return ok ? 0 : 1;
}
