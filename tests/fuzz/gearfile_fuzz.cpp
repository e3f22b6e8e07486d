// A gear file comes with a car's content: any file gives lists sorted from
// the largest ratio, with finite ratios, never a sort over a division by zero.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzzinput.h"
#include "vehicle/gears/gearratios.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  GearRatios ratios;
  ratios.Load(WriteFuzzInput(data, size, "gears.ini"));
  for (int gear = 0; gear < ratios.GearCount(); ++gear) {
    if (ratios.GearFirst(gear) <= 0) __builtin_trap();
    if (!std::isfinite(ratios.OverallRatio(gear, 0))) __builtin_trap();
    if (gear > 0 && static_cast<double>(ratios.GearSecond(gear)) / ratios.GearFirst(gear) >
                        static_cast<double>(ratios.GearSecond(gear - 1)) / ratios.GearFirst(gear - 1)) {
      __builtin_trap();
    }
  }
  for (int final = 0; final < ratios.FinalCount(); ++final) {
    if (!std::isfinite(ratios.FinalRatio(final))) __builtin_trap();
  }
  return 0;
}
