/*
 * Turns a connection rate into usable bytes per second, using a factor picked by rate band, and
 * derives from two such figures how often a car's location is sent. Upload and download share one
 * conversion and differ only in their factor table.
 */
#include "net/session/bandwidthrates.h"

#include <algorithm>
#include <cmath>

namespace {

// Bit 21 acts as the sign: 0x1FFFFF stays 2097151, while 0x200000 becomes -2097152.
std::int32_t LowBits(std::int32_t rate) {
  const auto bits = static_cast<std::uint32_t>(rate) & 0x3FFFFFu;
  return (bits & 0x200000u) != 0 ? static_cast<std::int32_t>(bits | 0xFFC00000u) : static_cast<std::int32_t>(bits);
}

std::int32_t Convert(std::int32_t rate, const float (&factor)[4]) {
  const std::int32_t r = LowBits(rate);
  // A download rate of 14 takes the first band: 14 x 128 x 0.7 = 1254.4, rounded to 1254.
  const int band = r < 40 ? 0 : (r <= 78 ? 1 : (r <= 3906 ? 2 : 3));
  return static_cast<std::int32_t>(std::lround(static_cast<float>(r) * 128.0f * factor[band]));
}

constexpr float kUploadFactors[4] = {0.65f, 0.7f, 0.75f, 0.8f};
constexpr float kDownloadFactors[4] = {0.7f, 0.75f, 0.8f, 0.85f};
constexpr float kHostInterval = 0.01f;
constexpr float kLocationBytes = 104.0f;

}  // namespace

std::int32_t UploadBytesPerSecond(std::int32_t rateKbps) { return Convert(rateKbps, kUploadFactors); }

std::int32_t RateToBytesPerSecond(std::int32_t rateKbps) { return Convert(rateKbps, kDownloadFactors); }

float VehicleUpdateIntervalFor(bool host, std::int32_t uploadKbps, std::int32_t hostDownloadKbps,
                               std::int32_t nodeCount) {
  if (host) return kHostInterval;
  const float up = static_cast<float>(UploadBytesPerSecond(uploadKbps)) * 0.7f;
  const float down =
      static_cast<float>(RateToBytesPerSecond(hostDownloadKbps)) * 0.6f / static_cast<float>(std::max(1, nodeCount));
  float rate = std::min(up, down) / kLocationBytes;
  // Only 0.8 of each location per second above 6 counts: 16 becomes 14, so the interval is 1/14 s.
  if (rate > 6.0f) rate = (rate - 6.0f) * 0.8f + 6.0f;
  if (rate < 4.0f) return 0.25f;
  if (rate > 35.0f) return 1.0f / 35.0f;
  return 1.0f / rate;
}
