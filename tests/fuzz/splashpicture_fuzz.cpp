// The splash picture is a file of the installation that a user may replace:
// checking its headers must never crash or overflow, whatever its bytes.
#include <cstdint>
#include <string>

#include "fuzzinput.h"
#include "platform/headlesswindowsystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteFuzzInput(data, size, "splash.bmp");
  platform::HeadlessWindowSystem windows;
  windows.ShowSplash(path);
  windows.HideSplash();
  return 0;
}
