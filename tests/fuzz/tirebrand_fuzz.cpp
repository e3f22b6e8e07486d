// Tyre files also arrive from servers: any bytes must give a brand (with
// traced problems), never a crash, and its curves must evaluate to finite
// values.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzzinput.h"
#include "vehicle/tyres/tirebrand.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteFuzzInput(data, size, "input.tbc");
  TireBrand brand;
  brand.Load(path.c_str());
  for (const TireSlipCurve& curve : brand.curves) {
    for (const double slip : {0.0, 0.01, 0.05, 0.1, 0.3, 1.0, 100.0}) {
      if (!std::isfinite(curve.Evaluate(0.08, slip))) std::abort();
    }
  }
  for (std::int32_t i = -1; i <= brand.CompoundCount(); ++i) brand.GetCompound(i);
  return 0;
}
