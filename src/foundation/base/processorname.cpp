/*
 * Classifies a processor by scanning a constant table for the first row that fits the vendor,
 * family and model, and takes name, features and speed class from that row. The clock rate affects
 * the class only in rows with a threshold, and again in a separate raising step that the caller
 * applies afterwards. The other functions condense several measured rates into one and word the
 * result. Everything here works on its arguments alone and keeps no state.
 */
#include "foundation/base/processorname.h"

#include <array>
#include <cstdio>
#include <initializer_list>

namespace {

constexpr int kAnyModel = -1;

struct ProcessorRow {
  const char* vendor;
  std::uint32_t family;
  std::array<int, 4> models;  // kAnyModel in the first entry: every model; unused entries 0
  int modelCount;
  const char* name;
  std::uint32_t features;
  std::int32_t speedClass;
  std::int32_t slowClass;           // the class at or below slowUpToMegahertz
  std::uint64_t slowUpToMegahertz;  // 0: the class does not depend on the clock
};

constexpr const char* kIntel = "GenuineIntel";
constexpr const char* kAmd = "AuthenticAMD";
constexpr const char* kCyrix = "CyrixInstead";
constexpr std::uint32_t kBoth = kFeatureMmx | kFeatureSse;

// Rows are tried in order; the first match names the processor.
constexpr ProcessorRow kRows[] = {
    {kIntel, 5, {1, 2}, 2, "Intel Pentium", 0, 0, 0, 0},
    {kIntel, 5, {4}, 1, "Intel Pentium MMX", kFeatureMmx, 0, 0, 0},
    {kIntel, 6, {1}, 1, "Intel Pentium Pro", 0, 0, 0, 0},
    {kIntel, 6, {3, 5}, 2, "Intel Pentium II", kFeatureMmx, 1, 0, 0},
    {kIntel, 6, {6}, 1, "Intel Celeron", kFeatureMmx, 1, 0, 0},
    {kIntel, 6, {7, 8}, 2, "Intel Pentium III", kBoth, 2, 1, 400},
    {kIntel, 6, {9}, 1, "Intel Pentium M", kBoth, 3, 0, 0},
    {kIntel, 15, {kAnyModel}, 1, "Intel Pentium 4", kBoth, 3, 0, 0},
    {kAmd, 5, {0, 1, 2, 3}, 4, "AMD K5 (tm) Processor", 0, 0, 0, 0},
    {kAmd, 5, {6, 7}, 2, "AMD K6 MMX", kFeatureMmx, 0, 0, 0},
    {kAmd, 5, {8}, 1, "AMD K6 3D Processor", kFeatureMmx, 0, 0, 0},
    {kAmd, 5, {9}, 1, "AMD K6 3D+ Processor", kFeatureMmx, 1, 0, 0},
    {kAmd, 6, {1, 2, 4}, 3, "AMD Athlon (tm) Processor", kBoth, 2, 0, 0},
    {kAmd, 6, {3, 7}, 2, "AMD Duron (tm) Processor", kBoth, 2, 0, 0},
    {kAmd, 6, {6}, 1, "AMD Athlon (tm) Processor", kBoth, 3, 2, 1200},
    {kAmd, 6, {8, 10}, 2, "AMD Athlon (tm) Processor", kBoth, 4, 3, 1800},
    {kAmd, 15, {kAnyModel}, 1, "AMD Athlon64 (tm) Processor", kBoth, 5, 0, 0},
    {kCyrix, 4, {4}, 1, "Cyrix MediaGX", 0, 0, 0, 0},
    {kCyrix, 5, {2}, 1, "Cyrix 6x86", 0, 0, 0, 0},
    {kCyrix, 5, {kAnyModel}, 1, "Cyrix MediaGX MMX", kFeatureMmx, 0, 0, 0},
    {kCyrix, 6, {kAnyModel}, 1, "Cyrix 6x86MX", 0, 0, 0, 0},
};

// Only the first modelCount entries are compared, so the zeros that fill unused entries cannot
// match a processor of model 0.
bool MatchesModel(const ProcessorRow& row, int model) {
  for (int i = 0; i < row.modelCount; ++i) {
    if (row.models[static_cast<std::size_t>(i)] == kAnyModel || row.models[static_cast<std::size_t>(i)] == model) return true;
  }
  return false;
}

bool KnownVendor(const std::string& vendor) {
  for (const char* known : {kIntel, kAmd, kCyrix}) {
    if (vendor == known) return true;
  }
  return false;
}

}  // namespace

ProcessorClass ClassifyProcessor(const std::string& vendor, std::uint32_t signature,
                                 std::uint64_t megahertz) {
  // Signature 0x683, for example, splits into type 0, family 6 and model 8, which selects the
  // Pentium III row.
  const std::uint32_t type = (signature >> 12) & 0x3;
  const std::uint32_t family = (signature >> 8) & 0xF;
  const int model = static_cast<int>((signature >> 4) & 0xF);
  ProcessorClass result{"Unknown", 0, 0};
  if (type == 1 || type == 3) return result;  // overdrive and reserved types stay unnamed
  const std::string prefix = type == 2 ? "Dual " : "";
  // An unlisted vendor is shown by its own text, with no features and class 0.
  if (!KnownVendor(vendor)) {
    result.name = prefix + vendor;
    return result;
  }
  // A known vendor without a matching row keeps just this prefix, so the name is then empty or
  // "Dual ", not "Unknown".
  result.name = prefix;
  for (const ProcessorRow& row : kRows) {
    if (vendor != row.vendor || family != row.family || !MatchesModel(row, model)) continue;
    result.name += row.name;
    result.features = row.features;
    // The threshold is inclusive: a Pentium III at 400 MHz gets class 1, at 401 MHz class 2.
    const bool slow = row.slowUpToMegahertz != 0 && megahertz <= row.slowUpToMegahertz;
    result.speedClass = slow ? row.slowClass : row.speedClass;
    break;
  }
  return result;
}

std::int32_t RaiseSpeedClass(std::int32_t speedClass, std::uint64_t megahertz) {
  // Class 5 has to leave first, because at 2000 MHz the 1500 MHz step below would lower it to 4.
  if (speedClass >= 5) return speedClass;
  if (megahertz >= 3000) return 5;
  if (megahertz >= 1500) return 4;
  return speedClass;
}

std::uint64_t SmoothClockRates(std::span<const std::uint64_t> rounds) {
  if (rounds.empty()) return 0;
  std::uint64_t running = rounds[0];
  for (std::size_t i = 1; i < rounds.size(); ++i) {
    const std::uint64_t value = rounds[i];
    // The values are unsigned, so the smaller is subtracted from the larger to avoid wrapping
    // around.
    const std::uint64_t difference = value > running ? value - running : running - value;
    // Rounds of 1000, 1040 and 2000 give 1020: 40 is below 50 and is averaged in, while 980 is far
    // above 51 and is ignored. A running value of 0 stays 0, since no difference is below 0.
    if (static_cast<double>(difference) < 0.05 * static_cast<double>(running)) running = (running + value) / 2;
  }
  return running;
}

std::string ProcessorText(const std::string& name, std::uint64_t megahertz) {
  char text[320];
  if (megahertz < 1000) {
    std::snprintf(text, sizeof text, "%s @ %llu MHz", name.c_str(), static_cast<unsigned long long>(megahertz));
  } else {
    // Adding 50 before the whole-number division rounds to the nearest tenth: 2660 becomes 27 and
    // is shown as 2.70 GHz.
    const double gigahertz = static_cast<double>((megahertz + 50) / 100) * 0.1;
    std::snprintf(text, sizeof text, "%s @ %.2f GHz", name.c_str(), gigahertz);
  }
  return text;
}
