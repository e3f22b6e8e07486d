#pragma once
// The telemetry log's integrity scheme, shared by the writer and the tools
// that read a log back: the weights of the check value over every byte after
// the first eight, the mixing of the file checks, the scrambling of the
// embedded setup file and the masking of timing-line crossing times.
#include <array>
#include <cstdint>

namespace datalogformat {

inline constexpr std::int32_t kChannelCount = 57;
inline constexpr std::int32_t kFileCheckCount = 17;
inline constexpr std::int32_t kCheckedFrom = 8;  // the check value and the seed are not counted
inline constexpr float kFormatValue = 0.05f;
inline constexpr std::uint8_t kSampleKind = 0;
inline constexpr std::uint8_t kStatusKind = 4;
inline constexpr std::uint8_t kValueWidth = 4;

// The channel names in sample order.
const std::array<const char*, kChannelCount>& ChannelNames();

// The weight of the byte at position `index` (0 = the first counted byte).
std::uint32_t CheckWeight(const std::array<std::uint8_t, 4>& seed, std::uint64_t index);
// A file check or a header number as written.
std::uint32_t MixCheck(std::uint32_t value, std::int32_t slot);
// Byte `index` of the embedded setup file, scrambled and back.
std::uint8_t ScrambleSetupByte(std::uint8_t byte, std::uint32_t index);
std::uint8_t UnscrambleSetupByte(std::uint8_t byte, std::uint32_t index);
// A crossing time masked with the first four bytes of the latest sample.
std::array<std::uint8_t, 4> MaskTime(float time, const std::array<std::uint8_t, 4>& sampleBytes);
// The event kind byte of timing line 0 (finish), 1 and 2 (sectors).
std::uint8_t EventKind(std::int32_t line);

}  // namespace datalogformat
