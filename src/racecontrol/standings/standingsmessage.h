#pragma once
// The standings message (class 3, type 5): the scored count, the leader's
// best lap and that lap's two sector-line times, then the slot id of the car
// at each place. Times travel as signed 24-bit milliseconds, most
// significant byte first, saturated at +-8388.6 s.
#include <array>
#include <cstdint>
#include <span>

struct VehicleMessage;

namespace standingsmessage {
inline constexpr std::int32_t kClass = 3;
inline constexpr std::int32_t kType = 5;
inline constexpr std::int32_t kHeaderBytes = 10;
inline constexpr std::int32_t kMaxPlaces = 104;
inline constexpr std::int32_t kMaxLength = kHeaderBytes + kMaxPlaces;
inline constexpr std::int32_t kDelivery = 2;
inline constexpr std::int32_t kSaturation = 8388600;
// The request to start from the back of the grid (no payload; the header
// names the car).
inline constexpr std::int32_t kBackOfGridType = 28;
}  // namespace standingsmessage

// Seconds to the wire's milliseconds and back.
std::int32_t StandingsMilliseconds(float seconds);
void WriteStandingsTime(VehicleMessage& record, std::size_t offset, float seconds);
float ReadStandingsTime(const VehicleMessage& record, std::size_t offset);

struct StandingsLeaderTimes {
  float bestLap = -1.0f;
  std::array<float, 2> lineTimes{-1.0f, -1.0f};
};

// Raises the message on the local events with the places in order.
void RaiseStandingsMessage(std::int32_t scoredCount, const StandingsLeaderTimes& leader,
                           std::span<const std::uint8_t> places);

// Raises the back-of-grid request for the car of that slot on the local
// events (the authority acts on it in the warm-up).
void RaiseBackOfGridRequest(std::int32_t slotId);
