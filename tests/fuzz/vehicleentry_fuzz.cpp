// Vehicle files (".veh") come with mods and over file transfer: any bytes
// must read safely, and no name in them may reach a file outside the
// installation's vehicles folder.
#include <cstdint>
#include <string>

#include "samplevehicle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteWholeFile(SampleVehicleFolder() + "Arvane/A9GT.veh",
                 std::string_view(reinterpret_cast<const char*>(data), size));
  ReadSampleVehicle();
  return 0;
}
