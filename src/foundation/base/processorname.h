#pragma once
// Naming a processor from its vendor text and signature, its speed class, and
// the smoothing and wording of its measured clock rate.
#include <cstdint>
#include <span>
#include <string>

struct ProcessorClass {
  std::string name;
  std::uint32_t features = 0;  // kFeatureMmx | kFeatureSse
  std::int32_t speedClass = 0;
};

constexpr std::uint32_t kFeatureMmx = 0x1;
constexpr std::uint32_t kFeatureSse = 0x2;

// Names the processor of a signature word (type bits 12-13, family 8-11,
// model 4-7); some classes depend on the clock rate in MHz.
ProcessorClass ClassifyProcessor(const std::string& vendor, std::uint32_t signature,
                                 std::uint64_t megahertz);

// Raises a speed class below 5 for fast clocks: 5 from 3000 MHz, 4 from 1500.
std::int32_t RaiseSpeedClass(std::int32_t speedClass, std::uint64_t megahertz);

// One rate from several rounds: each later round that lies within 5 % of the
// running value is averaged into it; others are ignored. 0 for no rounds.
std::uint64_t SmoothClockRates(std::span<const std::uint64_t> rounds);

// "<name> @ <n> MHz" below 1000 MHz, else "<name> @ <x.xx> GHz" with the rate
// rounded to tenths of a gigahertz.
std::string ProcessorText(const std::string& name, std::uint64_t megahertz);
