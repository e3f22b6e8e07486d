// The files a vehicle file names (physics definition, graphics description,
// onboard cameras) are read while the vehicle list is built: any bytes in
// them must read safely. The input stands for all three at once.
#include <cstdint>
#include <string>

#include "samplevehicle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string& folder = SampleVehicleFolder();
  for (const char* companion : {"Arvane/A9GT.hdv", "Arvane/A9GT.gen", "Meridian.cam"})
    WriteWholeFile(folder + companion, bytes);
  ReadSampleVehicle();
  return 0;
}
