/*
 * Defines the log's byte rules: the channel names, the check arithmetic, the masking of setup
 * bytes and event times, and the event kinds. DataLog calls these while writing. Both maskings are
 * exclusive-ors, so applying them again with the same index or sample bytes restores the value.
 */
#include "vehiclegfx/datalogformat.h"

#include <cstring>

namespace datalogformat {

// Built once, on the first call: 18 car names, 4 x 9 wheel names and 3 more make 57. kChannelCount
// must equal that, or the array would overrun or end in null names.
const std::array<const char*, kChannelCount>& ChannelNames() {
  static const std::array<const char*, kChannelCount> names = [] {
    static constexpr const char* kCar[] = {
        "Elapsed Time (s)", "Pos X (m)",   "Pos Y (m)",           "Pos Z (m)",        "Yaw (rads)",
        "Lat Accel (m/s)",  "Vert Accel (m/s)", "Long Accel (m/s)", "Engine RPM",      "Clutch RPM",
        "Unfiltered Throttle", "Throttle", "Unfiltered Brake",    "Brake",            "Unfiltered Steering",
        "Steering",         "Unfiltered Clutch", "Clutch"};
    static constexpr const char* kWheel[] = {
        "Wheelspin (rads/s)", "Suspension Deflection (m)", "Undertray Ride Height (m)", "Tire Left Temp (K)",
        "Tire Center Temp (K)", "Tire Right Temp (K)", "Tire Pressure (kPa)", "Tire Wear", "Corner Weight"};
    static constexpr const char* kPrefixes[] = {"FL ", "FR ", "RL ", "RR "};
    // The wheel names live as long as the program: built once.
    static std::array<std::array<char, 40>, 36> wheelNames{};
    std::array<const char*, kChannelCount> all{};
    std::size_t n = 0;
    for (const char* name : kCar) all[n++] = name;
    for (std::size_t w = 0; w < 4; ++w) {
      for (std::size_t k = 0; k < 9; ++k) {
        // Prefix, name and ending zero must fit in 40 characters; the longest now takes 29.
        std::array<char, 40>& text = wheelNames[w * 9 + k];
        std::strcpy(text.data(), kPrefixes[w]);
        std::strcat(text.data(), kWheel[k]);
        all[n++] = text.data();
      }
    }
    for (const char* name : {"Gear", "Water Temperature", "Oil Temperature"}) all[n++] = name;
    return all;
  }();
  return names;
}

std::uint32_t CheckWeight(const std::array<std::uint8_t, 4>& seed, std::uint64_t index) {
  // Runs from 1 to 263 and repeats every 32 bytes. Index 9 uses seed[1] and adds 1 + 2.
  return 1u + seed[index & 3u] + static_cast<std::uint32_t>((index >> 2) & 0x7u);
}

std::uint32_t MixCheck(std::uint32_t value, std::int32_t slot) {
  // The slot alters the starting value, so equal inputs in different slots give different results.
  std::uint32_t x = value ^ (0x6a09e667u + static_cast<std::uint32_t>(slot) * 0x9e3779b9u);
  x ^= x >> 16;
  x *= 0x85ebca6bu;
  x ^= x >> 13;
  x *= 0xc2b2ae35u;
  x ^= x >> 16;
  return x;
}

std::uint8_t ScrambleSetupByte(std::uint8_t byte, std::uint32_t index) {
  // The mask starts at 0xa7 and repeats after 256 bytes; index 1 uses 0xc6.
  return static_cast<std::uint8_t>(byte ^ static_cast<std::uint8_t>(0xa7u + index * 31u));
}

std::uint8_t UnscrambleSetupByte(std::uint8_t byte, std::uint32_t index) { return ScrambleSetupByte(byte, index); }

std::array<std::uint8_t, 4> MaskTime(float time, const std::array<std::uint8_t, 4>& sampleBytes) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &time, sizeof bits);
  std::array<std::uint8_t, 4> out{};
  // Takes the time's bits low byte first, whatever the machine's byte order.
  for (std::size_t b = 0; b < 4; ++b) out[b] = static_cast<std::uint8_t>((bits >> (8 * b)) ^ sampleBytes[b]);
  return out;
}

std::uint8_t EventKind(std::int32_t line) {
  switch (line) {
    // The finish is 3 because the sectors keep their own numbers, 1 and 2.
    case 0: return 3;
    case 1: return 1;
    case 2: return 2;
    default: return 255;
  }
}

}  // namespace datalogformat
