// A packed setup arrives inside a peer's message: any bytes of any length
// unpacked over a sample car's setup must be taken or refused, never read
// past what arrived, and leave every choice inside its count and the
// sliders finite; what was taken packs again.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzzinput.h"
#include "samplesetup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const SampleCarSetup car("Arvane/A9GT.hdv");
  if (size > 419) return 0;  // a message's payload holds no more
  // A copy of exactly the bytes received, so the sanitizer sees any read past them.
  const std::vector<std::uint8_t> received(data, data + size);
  VehicleSetup setup;
  setup.CopyFrom(car.setup);
  const std::int32_t read = setup.Unpack(received.data(), static_cast<std::int32_t>(received.size()));
  Require(read == -1 || (read >= 1 && read <= static_cast<std::int32_t>(size)), "the bytes read lie inside the payload");
  for (int i = 0; i < VehicleSetup::kPackedValueCount; ++i) {
    const GarageValue& value = setup.PackedValue(i);
    Require(value.Setting >= 0 && value.Setting < value.Count, "a choice stays inside its count");
  }
  for (const float slider : setup.basic) Require(std::isfinite(slider), "the sliders stay finite");
  if (read > 0) {
    std::vector<std::uint8_t> again(395);
    Require(setup.Pack(again.data(), 395) > 0, "what was taken packs again");
  }
  return 0;
}
